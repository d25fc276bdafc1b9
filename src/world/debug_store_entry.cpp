/*
 * Purchase sends a ray through the middle of the view and hands the point it meets to Buy, which
 * asks the drag controller to hold a ghost there and opens the placement panel only if one was
 * made.
 */
#include "world/debug_store_entry.h"

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/physics/physics.h"
#include "platform/world.h"
#include "world/camera_controller.h"
#include "world/drag_controller.h"

void DebugStoreEntry::Describe(engine::Fields<DebugStoreEntry>& f) {
  f.add("itemName", &DebugStoreEntry::itemName);
  f.add("price", &DebugStoreEntry::price);
  f.add("needPopulation", &DebugStoreEntry::needPopulation);
  f.add("addedPopulation", &DebugStoreEntry::addedPopulation);
  f.add("ghost", &DebugStoreEntry::ghost);
  f.method("Purchase", &DebugStoreEntry::Purchase);
}

void DebugStoreEntry::Purchase() {
  // With no main camera, or a ray that meets nothing, the request goes out for the world origin.
  engine::Vector3 at{};
  if (const engine::Camera* camera = CameraController::MainCamera(world())) {
    if (auto hit = world().Get<engine::Physics>().Raycast(camera->ViewportPointToRay({0.5f, 0.5f})))
      at = hit->point;
  }
  Buy(at);
}

void DebugStoreEntry::Buy(engine::Vector3 position) {
  DragController* drag = world().Service<DragController>();
  if (drag && drag->HoldNewGhost(ghost, position, this, false)) DragController::ShowPlacementPanel(world());
}
