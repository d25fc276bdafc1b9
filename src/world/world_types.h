#pragma once
namespace engine {
class TypeRegistry;
}

// The world's component types: grid, camera rig, placeable objects and their registry,
// selection and dragging, construction sites and their panels.
void RegisterWorldTypes(engine::TypeRegistry& registry);
