#pragma once
namespace engine {
class TypeRegistry;
}

// The world's component types: the buildings' base, the grid, the camera rig, placeable objects
// and their registry, selection and dragging, construction sites and their panels, the storage.
void RegisterWorldTypes(engine::TypeRegistry& registry);
