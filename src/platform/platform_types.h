#pragma once
namespace engine {
class TypeRegistry;
// Registers every component type of the engine layer (cameras, widgets, colliders, ...).
void RegisterPlatformTypes(TypeRegistry& registry);
}  // namespace engine
