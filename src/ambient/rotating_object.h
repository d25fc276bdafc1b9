#pragma once
// Turns its object by `angle` degrees every physics step about one of the axes of its own
// frame. SetSpeed changes the angle at once or over a while; slowed to 0 over a while, the
// component disables itself, and the object stands still until it is enabled again.
#include <array>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/tween.h"

class RotatingObject : public engine::Component {
 public:
  SEABED_COMPONENT(RotatingObject)
  static void Describe(engine::Fields<RotatingObject>& f);

  enum class Axis { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, FORWARD = 4, BACK = 5 };
  static engine::Vector3 Direction(Axis axis);

  float angle = 0;  // degrees per physics step
  Axis axis = Axis::FORWARD;
  engine::Vector3 axisDirection{0, 0, 1};

  // With duration 0 the angle becomes `speed` at once; otherwise it is tweened there.
  void SetSpeed(float speed, float duration);
  // SetSpeed with its two values in one, for content and the scenario runner.
  struct Speed {
    float speed = 0;
    float duration = 0;
    static void Describe(engine::StructFields<Speed>& f);
  };
  void SetSpeedTo(Speed s) { SetSpeed(s.speed, s.duration); }

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::TweenPtr speedTween_;
};

template <>
struct engine::EnumNames<RotatingObject::Axis> {
  static constexpr std::array<const char*, 6> names{"LEFT", "RIGHT", "UP", "DOWN", "FORWARD", "BACK"};
};
