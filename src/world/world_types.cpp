/*
 * Makes the world's components, panels and camera actions known to the game in three steps:
 * component types go into the registry passed in, panels into the global ScreenRegistry together
 * with how they close, and camera actions into GameHooks. The last two steps do not use the
 * registry argument; they fill tables shared by the whole program. Other code can then close a
 * panel or steer the camera through those tables.
 */
#include "world/world_types.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "ui/screen_registry.h"
#include "world/build.h"
#include "world/building_system.h"
#include "world/building_ui.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/cell.h"
#include "world/construction.h"
#include "world/construction_ui.h"
#include "world/cursor_ui.h"
#include "world/debug_store_entry.h"
#include "world/drag_controller.h"
#include "world/grid_controller.h"
#include "world/placeable_object.h"
#include "world/placement_controller.h"
#include "world/select_build.h"
#include "world/select_controller.h"
#include "world/selectable_object.h"
#include "world/storage.h"

void RegisterWorldTypes(engine::TypeRegistry& registry) {
  registry.Register<SelectableObject>();
  registry.Register<Storage>();
  registry.Register<BuildingSystem>();
  registry.Register<Cell>();
  registry.Register<GridController>();
  registry.Register<CameraController>();
  registry.Register<Builds>();
  registry.Register<PlaceableObject>();
  registry.Register<Build>();
  registry.Register<Construction>();
  registry.Register<SelectBuild>();
  registry.Register<SelectController>();
  registry.Register<DragController>();
  registry.Register<PlacementController>();
  registry.Register<BuildingUI>();
  registry.Register<ConstructionUI>();
  registry.Register<CursorUI>();
  registry.Register<DebugStoreEntry>();

  // The edit and placement panels, and the drop indicator under the cursor.
  ScreenRegistry& screens = ScreenRegistry::Global();
  // The cursor closes with a group apart from that of the two panels below, and by ClearPanel
  // rather than Hide.
  screens.Add<CursorUI>().ClosesWith(ScreenGroup::Cursor, [](CursorUI& cursor) { cursor.ClearPanel(); });
  // This panel and the next share the Interactions group, so closing that group reaches both.
  screens.Add<ConstructionUI>("Construction", ScreenOpening::ClosesFarming)
      .HoldsBuildingTaps()
      .ClosesWith(ScreenGroup::Interactions, [](ConstructionUI& panel) { panel.Hide(); });
  screens.Add<BuildingUI>("Building", ScreenOpening::ClosesFarmingAndBars)
      .HoldsBuildingTaps()
      .ClosesWith(ScreenGroup::Interactions, [](BuildingUI& panel) { panel.Hide(); });

  // The screens pause and release the camera through the hooks, whether or not a rig is there.
  GameHooks::Answer<CameraController>(&GameHooks::setCameraPause,
                                      [](CameraController& rig, bool paused) { rig.pause = paused; });
  GameHooks::Answer<CameraController>(
      &GameHooks::focusCamera,
      [](CameraController& camera, engine::Vector3 at) { camera.FocusTarget(at, 0.5f); });
  // SelectController::Update reads both flags: with pause set or move cleared it returns before it
  // looks at touches, so these hooks also decide whether buildings can be tapped.
  GameHooks::Answer<CameraController>(&GameHooks::setCameraMove,
                                      [](CameraController& rig, bool move) { rig.move = move; });
}
