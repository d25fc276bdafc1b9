#pragma once
namespace engine {
class TypeRegistry;
}
// Registers the world's types: the buildings' base and the buildings.
void RegisterWorldTypes(engine::TypeRegistry& registry);
