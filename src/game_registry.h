#pragma once
namespace engine {
class TypeRegistry;
}
// Registers every component type of the game: the platform's, then each subsystem's.
void RegisterGameTypes(engine::TypeRegistry& registry);
// Each subsystem's registration (Register<Name>Types), in the order of the subsystem list in
// src/CMakeLists.txt, which writes this function.
void RegisterSubsystems(engine::TypeRegistry& registry);
