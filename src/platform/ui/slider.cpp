/*
 * Holds a number within a range and shows it by stretching a fill rectangle. The setters and Awake
 * pass through Apply, which limits the number, stores it, updates the fill and then reports a
 * change. fillRect and direction are plain fields, so assigning either shows only at the next
 * Apply.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/fields.h"
#include "platform/ui/rect_transform.h"

namespace engine {

template <>
struct EnumNames<Slider::Direction> {
  static constexpr std::array<const char*, 4> names{"LeftToRight", "RightToLeft", "BottomToTop",
                                                    "TopToBottom"};
};

void Slider::Describe(Fields<Slider>& f) {
  f.add("fillRect", &Slider::fillRect);
  f.add("direction", &Slider::direction);
  f.accessor(
      "minValue", [](const Slider& s) { return s.minValue(); }, [](Slider& s, float v) { s.SetMinValue(v); });
  f.accessor(
      "maxValue", [](const Slider& s) { return s.maxValue(); }, [](Slider& s, float v) { s.SetMaxValue(v); });
  f.accessor(
      "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
      [](Slider& s, bool v) { s.SetWholeNumbers(v); });
  f.accessor(
      "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); });
  f.property("normalizedValue", [](const Slider& s) { return s.normalizedValue(); });
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Apply(value_, true);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Apply(value_, true);
}

void Slider::SetValue(float v) {
  Apply(v, true);
}

void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Apply(value_, true);
}

float Slider::normalizedValue() const {
  const float range = max_ - min_;
  if (std::fabs(range) < 1e-6f) return 0;
  return Mathf::Clamp01((value_ - min_) / range);
}

void Slider::SetNormalizedValue(float t) {
  // For a range of 10 to 20, t = 0.25 gives 12.5, which wholeNumbers turns into 13.
  SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(t)));
}

void Slider::Awake() {
  // Brings the starting value into range and sets the fill without telling listeners.
  Apply(value_, false);
}

void Slider::Apply(float v, bool notify) {
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  if (wholeNumbers_) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, since the range may have moved: 5 fills half of 0 to 10
  // but a quarter of 0 to 20. Coming before the event, it lets listeners find the fill up to date.
  UpdateFill();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateFill() const {
  RectTransform* fill = fillRect.get();
  if (!fill) return;
  const float t = normalizedValue();
  // Only the anchors along the direction change; at t = 0.3, RightToLeft spans 0.7 to 1.
  switch (direction) {
    case Direction::LeftToRight:
      fill->anchorMin.x = 0;
      fill->anchorMax.x = t;
      break;
    case Direction::RightToLeft:
      fill->anchorMin.x = 1 - t;
      fill->anchorMax.x = 1;
      break;
    case Direction::BottomToTop:
      fill->anchorMin.y = 0;
      fill->anchorMax.y = t;
      break;
    case Direction::TopToBottom:
      fill->anchorMin.y = 1 - t;
      fill->anchorMax.y = 1;
      break;
  }
}

}  // namespace engine
