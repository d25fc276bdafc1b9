/*
 * Turns the camera's size into a factor and passes it to the subclass's Apply.
 */
#include "ambient/zoom_stabilizer.h"

#include "platform/fields.h"
#include "world/camera_controller.h"

float ZoomStabilizer::Factor() const {
  if (!cam) return 1;
  // With multiplier 5 and limit (0.5, 2), size 8 gives 1.6, while size 20 gives 4 and is held at
  // 2.
  return engine::Mathf::Clamp(cam->orthographicSize / multiplier, limit.x, limit.y);
}

void ZoomStabilizer::Stabilize() {
  if (!cam) cam = CameraController::MainCamera(world());  // the one found first may have gone
  if (!cam) return;
  appliedSize_ = cam->orthographicSize;
  Apply(Factor());
}

void ZoomStabilizer::Awake() {
  cam = CameraController::MainCamera(world());
}

void ZoomStabilizer::OnEnable() {
  Stabilize();
}

void ZoomStabilizer::LateUpdate() {
  // A missing camera also leads to Stabilize, so the search repeats each frame until one is found.
  if (!cam || cam->orthographicSize != appliedSize_) Stabilize();
}
