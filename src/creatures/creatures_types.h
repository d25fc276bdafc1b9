#pragma once
// The creatures: creature centers and their panel, the creatures' behaviour, the registry of
// free-roaming creatures with the Hopling, and the attribute-driven looks.
namespace engine {
class TypeRegistry;
}

void RegisterCreaturesTypes(engine::TypeRegistry& registry);
