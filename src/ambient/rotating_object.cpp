/*
 * Turns an object at a rate that can change while it runs. Start derives the axis vector, and
 * FixedUpdate applies angle about it. SetSpeed writes angle directly or through the tween kept in
 * speedTween_, so FixedUpdate simply reads the current value.
 */
#include "ambient/rotating_object.h"

#include "platform/world.h"

void RotatingObject::Describe(engine::Fields<RotatingObject>& f) {
  f.add("angle", &RotatingObject::angle);
  f.add("axis", &RotatingObject::axis);
  f.add("axisDirection", &RotatingObject::axisDirection);
  f.method("SetSpeed", &RotatingObject::SetSpeedTo);
}

void RotatingObject::Speed::Describe(engine::StructFields<Speed>& f) {
  f.add("speed", &Speed::speed);
  f.add("duration", &Speed::duration);
}

engine::Vector3 RotatingObject::Direction(Axis axis) {
  switch (axis) {
    case Axis::LEFT:
      return {-1, 0, 0};
    case Axis::RIGHT:
      return {1, 0, 0};
    case Axis::UP:
      return {0, 1, 0};
    case Axis::DOWN:
      return {0, -1, 0};
    case Axis::FORWARD:
      return {0, 0, 1};
    case Axis::BACK:
      return {0, 0, -1};
  }
  // Reached only when axis holds a number outside the enum; it then turns about forward, the
  // field's default.
  return {0, 0, 1};
}

void RotatingObject::Start() {
  // Replaces any axisDirection set before; changing axis afterwards has no effect on the rotation.
  axisDirection = Direction(axis);
}

void RotatingObject::FixedUpdate() {
  transform().Rotate(axisDirection, angle);
}

void RotatingObject::SetSpeed(float speed, float duration) {
  // A new speed replaces one still being reached, so two tweens never pull at the angle.
  if (speedTween_) speedTween_->Kill();
  speedTween_ = nullptr;
  // Negative durations also take this path. A speed of 0 here leaves the component enabled, unlike
  // a tween that ends at 0.
  if (duration <= 0) {
    angle = speed;
    return;
  }
  // The tween belongs to this component and ends silently with it.
  speedTween_ = world().tweens.To<float>(
      this, [this] { return angle; }, [this](float v) { angle = v; }, speed, duration);
  speedTween_->OnComplete([this, speed] {
    // Sets the exact target, so the test against 0 does not rest on the tween's last rounded
    // value.
    angle = speed;
    if (angle == 0) SetEnabled(false);
  });
}
