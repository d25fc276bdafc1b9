#include "ui/screen_fit.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace {
// How far [low, high] must move to lie within [0, size].
// How far [low, high] must move to lie within [from, to].
float ShiftInto(float low, float high, float from, float to) {
  if (high - low >= to - from) return (from + to - (high - low)) / 2 - low;
  if (low < from) return from - low;
  if (high > to) return to - high;
  return 0;
}

// Moves `rect`, measured at its full size, into [x0, x1] x [y0, y1] of the screen.
void MoveInto(engine::RectTransform& rect, float x0, float y0, float x1, float y1) {
  engine::Transform& t = rect.gameObject->transform;
  const engine::Vector3 scale = t.localScale;
  t.localScale = engine::Vector3::one();
  const engine::Rect r = rect.GetScreenRect();
  const engine::Vector2 shift{ShiftInto(r.x, r.xMax(), x0, x1), ShiftInto(r.y, r.yMax(), y0, y1)};
  if (shift.x != 0 || shift.y != 0) rect.SetScreenPosition(rect.GetScreenPosition() + shift);
  t.localScale = scale;
}
}  // namespace

void KeepOnScreen(engine::RectTransform& rect) {
  const auto& screen = rect.world().Get<engine::Screen>();
  MoveInto(rect, 0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height));
}

void KeepInside(engine::RectTransform& rect, const engine::RectTransform& area) {
  const auto& screen = rect.world().Get<engine::Screen>();
  const engine::Rect a = area.GetScreenRect();
  MoveInto(rect, std::max(0.0f, a.x), std::max(0.0f, a.y),
           std::min(static_cast<float>(screen.width), a.xMax()),
           std::min(static_cast<float>(screen.height), a.yMax()));
}
