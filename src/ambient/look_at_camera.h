#pragma once
// A billboard: every frame its object is turned to face the way the main camera faces, with the
// camera's up as its up, so a picture in its plane is always seen square on.
#include "platform/camera.h"
#include "platform/component.h"

class LookAtCamera : public engine::Component {
 public:
  SEABED_COMPONENT(LookAtCamera)

  engine::Ref<engine::Camera> cam;  // the main camera, found before the first frame

  void Start() override;
  // After the frame's updates, so a camera turned in them is followed in the same frame.
  void LateUpdate() override;
};
