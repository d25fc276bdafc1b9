/*
 * Turns a single finger's touch into a tap and keeps track of the chosen building. The camera is
 * asked first, since a pan, a zoom, a pause or a locked camera ends the update early. After that
 * the touch's phases gather its starting point and moving time, and its end decides whether Tap
 * casts a ray into the world. The outcome is held in selectedObj, which ClearSelect can also empty
 * from outside.
 */
#include "world/select_controller.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/world.h"
#include "world/camera_controller.h"
#include "world/selectable_object.h"
#include "world/world_touch.h"

void SelectController::Describe(engine::Fields<SelectController>& f) {
  f.add("threshold", &SelectController::threshold);
  f.add("maxTapSeconds", &SelectController::maxTapSeconds);
  f.add("mask", &SelectController::mask);
  f.add("cam", &SelectController::cam);
  f.property("selectedObj", [](const SelectController& s) { return s.selectedObj; });
  f.method("ClearSelect", &SelectController::ClearSelect);
}

void SelectController::Awake() {
  world().SetService(this);
}

void SelectController::ClearSelect() {
  if (SelectableObject* selected = selectedObj.get()) {
    selected->Leave(true);
  }
  selectedObj = nullptr;
}

void SelectController::Update() {
  if (const CameraController* camera = world().Service<CameraController>()) {
    if (camera->Panning()) {
      if (SelectableObject* selected = selectedObj.get()) selected->CutFocus();
      return;
    }
    if (camera->Zooming() || !camera->move || camera->pause) return;
  }
  const engine::Touch* finger = WorldTouch::Single(world());
  if (!finger) return;
  const engine::Touch& touch = *finger;
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      cooldown = world().clock.deltaTime;
      fingerDown = touch.position;
      panFingerId = touch.fingerId;
      break;
    case engine::TouchPhase::Moved:
      // Time grows by the length of the frame in which the touch began, once per Moved frame: at
      // 0.02 s, 10 such frames count as 0.2 s. A finger held still adds nothing.
      if (touch.fingerId == panFingerId) time += cooldown;
      break;
    case engine::TouchPhase::Ended:
      if (time < maxTapSeconds && engine::Vector2::Distance(touch.position, fingerDown) < threshold)
        Tap(touch.position);
      cooldown = 0;
      time = 0;
      break;
    default:
      break;
  }
}

void SelectController::Tap(engine::Vector2 pointer) {
  const engine::Camera* camera = cam ? cam.get() : CameraController::MainCamera(world());
  if (!camera) return;
  const auto hit = world().Get<engine::Physics>().Raycast(camera->ScreenPointToRay(pointer),
                                                          engine::Physics::kInfinity, mask);
  SelectableObject* tapped = hit ? hit->gameObject->GetComponent<SelectableObject>() : nullptr;

  // The tutorial lets taps reach only what it points at.
  if (tapped && !GameHooks::Of(world()).tutorialAllows(TutorialAct::Tap, tapped->PlacedName())) return;
  if (tapped) {
    // Tapping the chosen building again sends it Leave(false) and then Choose().
    if (SelectableObject* previous = selectedObj.get()) previous->Leave(false);
    selectedObj = tapped;
    tapped->Choose();
  } else if (!hit) {
    // Reached when the ray hits nothing; a hit on an object without a SelectableObject leaves the
    // selection as it was.
    if (SelectableObject* previous = selectedObj.get()) previous->Leave(true);
    selectedObj = nullptr;
  }
}
