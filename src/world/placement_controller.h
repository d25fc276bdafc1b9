#pragma once
// Moves the object in edit mode with the finger: a drag that starts on an object carries the
// held object along from cell centre to cell centre, keeping the finger's first offset to it;
// a short tap on the ground moves it to the tapped cell; a press on another object puts the held
// one down (saved) and switches the edit to that one.
#include "platform/asset_refs.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"

class DragController;
class GridController;
class PlaceableObject;

class PlacementController : public engine::Component {
 public:
  SEABED_COMPONENT(PlacementController)
  static void Describe(engine::Fields<PlacementController>& f);

  float threshold = 20;
  float maxTapSeconds = 0.3f;
  engine::LayerMask mask;
  engine::LayerMask objectMask;
  engine::Ref<GridController> grid;
  engine::Ref<engine::Camera> cam;
  engine::Ref<PlaceableObject> selectedObj;
  engine::Vector2 inputPosition{};
  engine::Vector2 fingerDown{};
  engine::Vector3 offset{};
  engine::Ref<DragController> dragController;
  int panFingerId = -1;
  float cooldown = 0;
  float time = 0;
  bool dragging = false;

  void SetSelectObject(PlaceableObject* obj);
  void ClearSelectObject();
  void CheckDragToObject();

  void Update() override;

 private:
  engine::Camera* Camera() const;
  PlaceableObject* HitObject(engine::Vector2 screen) const;
};
