#pragma once
// Orthographic cameras and their conversions between screen pixels (origin bottom left),
// viewport fractions (0..1) and the world. The camera looks along its forward axis; the screen's
// x runs along its right axis and y along its up axis.
#include "platform/component.h"
#include "platform/math.h"

namespace engine {

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera;
template <>
inline constexpr uint16_t kComponentKind<Camera> = ComponentKinds::kCamera;

class Camera : public Component {
 public:
  Camera() { MarkKind(ComponentKinds::kCamera); }
  SEABED_COMPONENT(Camera)
  template <class F>
  static void Describe(F& f) {
    f.add("orthographicSize", &Camera::orthographicSize);
    f.add("depth", &Camera::depth);
    f.add("nearClipPlane", &Camera::nearClipPlane);
    f.add("farClipPlane", &Camera::farClipPlane);
    f.add("backgroundColor", &Camera::backgroundColor);
    f.add("clearBackground", &Camera::clearBackground);
    f.add("cullingMask", &Camera::cullingMask);
    f.add("isMain", &Camera::isMain);
  }

  float orthographicSize = 5;  // half the view's height in world units
  float depth = 0;             // cameras draw in increasing depth
  float nearClipPlane = -1000;
  float farClipPlane = 1000;
  Color backgroundColor{0.05f, 0.2f, 0.35f, 1};
  bool clearBackground = true;
  int cullingMask = ~0;
  bool isMain = false;  // the main camera of the scene (there is one)

  // The camera the game treats as main: the enabled one marked isMain, else the first enabled.
  static Camera* main();

  float aspect() const;  // screen width / height
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // z of the result: distance along the view direction from the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // A point on the plane through the camera, moved z along the view direction.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // A ray from the near plane through the screen point along the view direction.
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ViewportPointToRay(Vector2 viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
