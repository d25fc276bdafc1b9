#pragma once
namespace engine {
class TypeRegistry;
}
// The production buildings' component types: farm plots and the farming panels, houses, the
// energy hub and the bakery with their panels, and the houses' answer to the zeppelin.
void RegisterProductionTypes(engine::TypeRegistry& registry);
