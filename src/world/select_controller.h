#pragma once
// Taps on the world choose buildings: the tapped building type hears Choose(), the one chosen
// before hears Leave(false) (another building was chosen in the same tap) or Leave(true) (the
// tap hit empty ground). While the camera pans the chosen one hears CutFocus() every frame.
// A touch is a tap when it ends within `threshold` pixels of where it began and has moved for
// less than a second.
#include "platform/asset_refs.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"

class SelectableObject;

class SelectController : public engine::Component {
 public:
  SEABED_COMPONENT(SelectController)
  static void Describe(engine::Fields<SelectController>& f);

  float threshold = 20;
  float maxTapSeconds = 1.0f;
  engine::LayerMask mask;
  engine::Ref<engine::Camera> cam;
  engine::Vector2 fingerDown{};
  float cooldown = 0;
  float time = 0;
  int panFingerId = -1;
  engine::Ref<SelectableObject> selectedObj;

  void ClearSelect();

  void Awake() override;
  void Update() override;

 private:
  void Tap(engine::Vector2 pointer);
};
