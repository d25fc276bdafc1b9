/*
 * Turns single-finger touches into moves of the object being edited. Update reads the touch phase:
 * a press records where the finger landed and its offset to the object under it, movement over an
 * object starts a drag, and the release ends the drag or counts as a short tap. Drags and taps
 * both end in CheckDragToObject, which adds the stored offset to the ground point under the
 * pointer and snaps the sum to the grid. SetSelectObject has to supply an object first, since
 * Update does nothing without one.
 */
#include "world/placement_controller.h"

#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/event_system.h"
#include "platform/world.h"
#include "ui/ui_controller.h"
#include "world/building_system.h"
#include "world/camera_controller.h"
#include "world/construction_ui.h"
#include "world/drag_controller.h"
#include "world/grid_controller.h"
#include "world/placeable_object.h"

void PlacementController::Describe(engine::Fields<PlacementController>& f) {
  f.add("threshold", &PlacementController::threshold);
  f.add("maxTapSeconds", &PlacementController::maxTapSeconds);
  f.add("mask", &PlacementController::mask);
  f.add("objectMask", &PlacementController::objectMask);
  f.add("grid", &PlacementController::grid);
  f.add("cam", &PlacementController::cam);
  f.add("dragController", &PlacementController::dragController);
  f.property("selectedObj", [](const PlacementController& p) { return p.selectedObj; });
  f.property("dragging", [](const PlacementController& p) { return p.dragging; });
  f.property("offset", [](const PlacementController& p) { return p.offset; });
}

engine::Camera* PlacementController::Camera() const {
  // The assigned camera wins over the main one. Either may be absent, so both callers test the
  // result for null.
  return cam ? cam.get() : CameraController::MainCamera(world());
}

PlaceableObject* PlacementController::HitObject(engine::Vector2 screen) const {
  const engine::Camera* camera = Camera();
  if (!camera) return nullptr;
  const auto hit = world().Get<engine::Physics>().Raycast(camera->ScreenPointToRay(screen),
                                                          engine::Physics::kInfinity, objectMask);
  return hit ? hit->gameObject->GetComponent<PlaceableObject>() : nullptr;
}

namespace {
// Without a building system this gives the origin. CheckDragToObject returns before moving
// anything in that case, so the origin is not used as a target.
engine::Vector3 GroundPoint(const engine::World& world) {
  const BuildingSystem* grid = world.Service<BuildingSystem>();
  return grid ? grid->GetMouseWorldPosition() : engine::Vector3{};
}
}  // namespace

void PlacementController::SetSelectObject(PlaceableObject* obj) {
  selectedObj = obj;
  // Object minus ground point, so adding it back keeps the grabbed spot under the finger: an
  // object at x 10 grabbed at x 9 gives 1, and a finger at x 14 then aims for x 15 before
  // snapping.
  if (obj) offset = obj->transform().position() - GroundPoint(world());
}

void PlacementController::ClearSelectObject() {
  selectedObj = nullptr;
}

void PlacementController::Update() {
  CameraController* camera = world().Service<CameraController>();
  if (camera && (camera->Panning() || camera->Zooming())) return;
  if (!selectedObj) return;
  const engine::Input& input = world().Get<engine::Input>();
  if (input.touchCount() != 1) return;
  const engine::Touch& touch = input.GetTouch(0);

  // Handled before the UI test below, so a finger lifted over a button still ends the drag and
  // gives the camera its movement back.
  if (touch.phase == engine::TouchPhase::Ended) {
    dragging = false;
    if (camera) camera->move = true;
    if (time < maxTapSeconds && engine::Vector2::Distance(touch.position, fingerDown) < threshold)
      CheckDragToObject();
    cooldown = 0;
    time = 0;
    return;
  }
  if (world().Get<engine::EventSystem>().IsPointerOverGameObject(touch.fingerId)) return;

  if (touch.phase == engine::TouchPhase::Began) {
    cooldown = world().clock.deltaTime;
    fingerDown = touch.position;
    // Only the finger that pressed may drag. If a second finger stays down after the first lifts,
    // its id differs and its movement is ignored.
    panFingerId = touch.fingerId;
    if (PlaceableObject* hit = HitObject(touch.position)) {
      PlaceableObject* held = selectedObj.get();
      const UIController* ui = UIController::Of(world());
      const auto* panel = ui ? ui->Screen<ConstructionUI>() : nullptr;
      const bool placing = panel && panel->isShow();
      // Another object under the finger: the held one is put down (saved) and the edit moves on.
      if (!placing && !held->notRelease && hit != held && !hit->Unlock && dragController) {
        dragController->DragObject(false, false, true, true);
        dragController->selectedObj = hit;
        dragController->SelectObject(hit);
      }
      offset = hit->transform().position() - GroundPoint(world());
    }
  } else if (touch.phase == engine::TouchPhase::Moved && touch.fingerId == panFingerId) {
    // Adds the frame time stored at the press once for each frame with movement: at 0.02 s, 14
    // such frames make 0.28, still a tap under the default 0.3.
    time += cooldown;
    // An object must be under the finger only to start the drag; dragging then stays set until the
    // release.
    if (HitObject(touch.position)) {
      if (camera) camera->move = false;
      dragging = true;
    }
  }
  if (dragging && touch.fingerId == panFingerId) CheckDragToObject();
}

void PlacementController::CheckDragToObject() {
  inputPosition = world().Get<engine::Input>().pointerPosition();
  // Runs before the ray is built, so the ray starts from the camera as this call leaves it.
  if (CameraController* camera = world().Service<CameraController>()) camera->MovePosition();
  const engine::Camera* camera = Camera();
  if (!camera || !selectedObj) return;
  const auto hit = world().Get<engine::Physics>().Raycast(camera->ScreenPointToRay(inputPosition),
                                                          engine::Physics::kInfinity, mask);
  // The hit only decides whether the object may move; the target itself comes from GroundPoint.
  // With nothing of the mask under the pointer the object keeps its place.
  if (!hit) return;
  BuildingSystem* buildingSystem = world().Service<BuildingSystem>();
  if (!buildingSystem) return;
  selectedObj->transform().SetPosition(buildingSystem->SnapCoordinateToGrid(GroundPoint(world()) + offset));
}
