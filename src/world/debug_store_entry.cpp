#include "world/debug_store_entry.h"

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/physics/physics.h"
#include "platform/world.h"
#include "ui/ui_controller.h"
#include "world/build.h"
#include "world/building_system.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/construction_ui.h"
#include "world/drag_controller.h"
#include "world/placeable_object.h"

void DebugStoreEntry::Describe(engine::Fields<DebugStoreEntry>& f) {
  f.add("itemName", &DebugStoreEntry::itemName);
  f.add("price", &DebugStoreEntry::price);
  f.add("needPopulation", &DebugStoreEntry::needPopulation);
  f.add("addedPopulation", &DebugStoreEntry::addedPopulation);
  f.add("ghost", &DebugStoreEntry::ghost);
  f.method("Purchase", &DebugStoreEntry::Purchase);
}

void DebugStoreEntry::Purchase() {
  engine::Vector3 at{};
  if (const engine::Camera* camera = CameraController::MainCamera()) {
    if (auto hit = world().Get<engine::Physics>().Raycast(camera->ViewportPointToRay({0.5f, 0.5f})))
      at = hit->point;
  }
  Buy(at);
}

void DebugStoreEntry::Buy(engine::Vector3 position) {
  Builds* registry = Builds::Instance;
  DragController* drag = DragController::Instance;
  if (!registry || !drag || drag->Dragging()) return;
  if (BuildingSystem* grid = BuildingSystem::Instance) position = grid->SnapCoordinateToGrid(position);
  PlaceableObject* made = registry->Create(ghost, position, engine::Quaternion::identity());
  if (!made) return;
  if (Build* build = made->GetComponent<Build>()) build->SetItem(this, false);
  drag->selectedObj = made;
  drag->SelectObject(made);
  if (UIController* ui = UIController::Current()) {
    if (auto* panel = dynamic_cast<ConstructionUI*>(ui->ConstructionUI.get())) panel->Show();
  }
}
