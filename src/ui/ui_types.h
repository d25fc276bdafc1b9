#pragma once
namespace engine {
class TypeRegistry;
}
// Registers the screens, the HUD and its panels, the pickups.
void RegisterUiTypes(engine::TypeRegistry& registry);
