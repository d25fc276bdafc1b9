#pragma once
namespace engine {
class TypeRegistry;
}
// The production buildings' component types: farm plots and the farming panels.
void RegisterProductionTypes(engine::TypeRegistry& registry);
