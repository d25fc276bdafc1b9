/*
 * Copies the camera's direction by looking at a point just ahead of the object along the camera's
 * forward, so the camera's position plays no part.
 */
#include "ambient/look_at_camera.h"

#include "world/camera_controller.h"

void LookAtCamera::Start() {
  cam = CameraController::MainCamera(world());
}

void LookAtCamera::LateUpdate() {
  if (!cam) cam = CameraController::MainCamera(world());  // the one found first may have gone
  if (!cam) return;
  const engine::Transform& view = cam->transform();
  transform().LookAt(transform().position() + view.forward(), view.up());
}
