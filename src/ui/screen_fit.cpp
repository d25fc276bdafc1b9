#include "ui/screen_fit.h"

#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace {
// How far [low, high] must move to lie within [0, size].
float ShiftInto(float low, float high, float size) {
  if (high - low >= size) return (size - (high - low)) / 2 - low;
  if (low < 0) return -low;
  if (high > size) return size - high;
  return 0;
}
}  // namespace

void KeepOnScreen(engine::RectTransform& rect) {
  engine::Transform& t = rect.gameObject->transform;
  const engine::Vector3 scale = t.localScale;
  t.localScale = engine::Vector3::one();
  const engine::Rect r = rect.GetScreenRect();
  const auto& screen = rect.world().Get<engine::Screen>();
  const engine::Vector2 shift{ShiftInto(r.x, r.xMax(), static_cast<float>(screen.width)),
                              ShiftInto(r.y, r.yMax(), static_cast<float>(screen.height))};
  if (shift.x != 0 || shift.y != 0) rect.SetScreenPosition(rect.GetScreenPosition() + shift);
  t.localScale = scale;
}
