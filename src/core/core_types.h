#pragma once
namespace engine {
class TypeRegistry;
}
// Registers the component types of the game's core (managers, timers, inventory, ...).
void RegisterCoreTypes(engine::TypeRegistry& registry);
