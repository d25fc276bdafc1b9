/*
 * Keeps a list of enabled cameras in each world and converts points between pixels, viewport
 * fractions and world space for an orthographic view. OnEnable and OnDisable maintain the list,
 * which main() searches. The screen conversions go through the viewport ones, and those share the
 * half extents built from orthographicSize and aspect().
 */
#include "platform/camera.h"

#include <algorithm>
#include <vector>

#include "platform/input.h"
#include "platform/world.h"

namespace engine {

namespace {
// Enabled cameras of a world, in the order they were enabled.
struct CameraList {
  std::vector<Camera*> cameras;
};
}  // namespace

Camera* Camera::main() {
  World* world = World::Current();
  if (!world) return nullptr;
  CameraList* list = world->Find<CameraList>();
  if (!list) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : list->cameras) {
    // The list is in enabling order, so the earliest enabled camera wins among several marked
    // isMain.
    if (!c->isActiveAndEnabled()) continue;
    if (c->isMain) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  auto& list = world().Get<CameraList>().cameras;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
  if (CameraList* list = world().Find<CameraList>()) std::erase(list->cameras, this);
}

float Camera::aspect() const {
  const Screen& screen = world().Get<Screen>();
  return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  const Screen& screen = world().Get<Screen>();
  // A screen of size zero divides by 1 instead of 0.
  return {p.x / static_cast<float>(std::max(1, screen.width)),
          p.y / static_cast<float>(std::max(1, screen.height)), p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  const Screen& screen = world().Get<Screen>();
  return {v.x * static_cast<float>(screen.width), v.y * static_cast<float>(screen.height), v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 local = transform().rotation().Inverse() * (world - transform().position());
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect();
  // With orthographicSize 5 and an aspect of 2 the half width is 10, so a point 5 units right of
  // the camera gives 0.5 + 5 / 20 = 0.75.
  return {0.5f + local.x / (2 * halfWidth), 0.5f + local.y / (2 * halfHeight), local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect();
  const Vector3 local{(v.x - 0.5f) * 2 * halfWidth, (v.y - 0.5f) * 2 * halfHeight, v.z};
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  Ray ray;
  // The near plane is at -1000 by default, so the ray starts 1000 units behind the camera.
  ray.origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  ray.direction = transform().forward();
  return ray;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  const Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
