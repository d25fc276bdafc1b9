#pragma once
// The rectangle of a user-interface widget, laid out inside its parent's rectangle (or the
// canvas): anchors mark a part of the parent, the pivot is the point the widget is placed,
// scaled and turned about, and anchoredPosition/sizeDelta move and grow it relative to the
// anchors. The object's Transform still carries localScale and localRotation (about the pivot);
// its localPosition is not used, the anchors place the widget. To move a widget under another
// parent where it is on the screen, reparent it without keeping the world position and then
// SetScreenPosition to where it was.
//
// Canvas units: for a screen-space canvas they are reference pixels (the canvas scales them to
// the window), for a world-space canvas world units before the canvas object's own transform.
#include <array>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class RectTransform;
template <>
inline constexpr uint16_t kComponentKind<RectTransform> = ComponentKinds::kRectTransform;

class RectTransform : public Component {
 public:
  SEABED_COMPONENT(RectTransform)
  RectTransform() { MarkKind(ComponentKinds::kRectTransform); }
  static void Describe(Fields<RectTransform>& f);

  enum class Axis { Horizontal, Vertical };

  // Fractions of the parent's rectangle; equal anchors pin a point, different ones stretch.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // Fraction of this rectangle that sits on the anchor point: (0, 0) bottom left, (1, 1) top right.
  Vector2 pivot{0.5f, 0.5f};
  // The pivot's offset from the anchors' reference point, in canvas units.
  Vector2 anchoredPosition{};
  // The size beyond the anchors' span: the size itself for pinned anchors, the inset (negative)
  // or outset for stretched ones.
  Vector2 sizeDelta{100, 100};

  // This rectangle in its own space (origin at the pivot), in canvas units.
  Rect rect() const;
  // Bounds in screen pixels (origin bottom left, y up) after scale and rotation; what taps, the
  // runner and the renderer use. Empty when the widget cannot be placed (a world-space canvas
  // without a camera).
  Rect GetScreenRect() const;
  // The corners in screen pixels: lower left, lower right, upper right, upper left.
  std::array<Vector2, 4> GetScreenCorners() const;
  // Where the pivot is on the screen, and moving the widget so that it is at a screen point
  // (dragged copies follow the finger, pop-ups open where an entry was tapped).
  Vector2 GetScreenPosition() const;
  void SetScreenPosition(Vector2 screen);
  // A screen point in this rectangle's own space; false when the widget is squashed to nothing
  // or cannot be placed.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // Resizes along one axis keeping the anchors (the size counts the anchors' span).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Fills the parent exactly.
  void Stretch();
};

}  // namespace engine
