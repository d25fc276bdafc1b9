#pragma once
namespace engine {
class TypeRegistry;
}
// Registers every component type of the game, subsystem by subsystem, after the platform's.
void RegisterGameTypes(engine::TypeRegistry& registry);
