#pragma once
// A bar showing a value between a minimum and a maximum (experience, storage fill, reward
// progress). The value always stays in its range: setting it, or moving the range past it,
// clamps it. The fill rectangle's anchors follow the value along the slider's direction.
#include "platform/component.h"
#include "platform/event.h"

namespace engine {

class RectTransform;

class Slider : public Component {
 public:
  SEABED_COMPONENT(Slider)
  static void Describe(Fields<Slider>& f);

  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Direction direction = Direction::LeftToRight;
  Event<float> onValueChanged;  // the new value, after clamping

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetValue(float v);
  void SetWholeNumbers(bool v);
  // Where the value sits in the range, 0..1 (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Awake() override;

 private:
  void Apply(float v, bool notify);
  void UpdateFill() const;
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace engine
