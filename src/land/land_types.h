#pragma once
// The land around the starting area: land fields and their expansion, obstacles and their
// spawner, and the panels of both.
namespace engine {
class TypeRegistry;
}

void RegisterLandTypes(engine::TypeRegistry& registry);
