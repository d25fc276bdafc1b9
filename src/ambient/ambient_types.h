#pragma once
namespace engine {
class TypeRegistry;
}
// Registers the ambient effects' component types.
void RegisterAmbientTypes(engine::TypeRegistry& registry);
