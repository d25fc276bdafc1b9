/*
 * Answers where a rectangle lies on the screen, and moves or resizes it by writing its layout
 * fields. The queries ask PlaceObject for a new placement, a local rectangle with its transform to
 * the screen, so nothing is cached here and a changed field shows in the next query.
 * SetScreenPosition and SetSizeWithCurrentAnchors also need the surrounding rectangle, which
 * ParentPlacement supplies.
 */
#include "platform/ui/rect_transform.h"

#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_scene.h"
#include "platform/world.h"

namespace engine {

void RectTransform::Describe(Fields<RectTransform>& f) {
  f.add("anchorMin", &RectTransform::anchorMin);
  f.add("anchorMax", &RectTransform::anchorMax);
  f.add("pivot", &RectTransform::pivot);
  f.add("anchoredPosition", &RectTransform::anchoredPosition);
  f.add("sizeDelta", &RectTransform::sizeDelta);
  // Computed at each read from the current layout, not a stored field.
  f.property("screenRect", [](const RectTransform& r) {
    const Rect s = r.GetScreenRect();
    return std::vector<float>{s.x, s.y, s.width, s.height};
  });
}

namespace {
// The placement of the rectangle this one is laid out in; false for the outermost canvas, whose
// rectangle the canvas drives.
bool ParentPlacement(const RectTransform& rt, UiPlacement& out) {
  const Canvas* canvas = rt.GetComponent<Canvas>();
  // A nested canvas is laid out by its parent like other widgets, so only the outermost one stops
  // here.
  if (canvas && canvas->isRootCanvas()) return false;
  const GameObject* parent = rt.gameObject->parent();
  if (parent) {
    out = PlaceObject(*parent);
  } else {
    // An object with neither a parent nor a canvas of its own is laid out in the whole window, in
    // pixels.
    const Screen& screen = rt.world().Get<Screen>();
    out.local = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    out.valid = true;
  }
  return true;
}
}  // namespace

Rect RectTransform::rect() const {
  return PlaceObject(*gameObject).local;
}

Rect RectTransform::GetScreenRect() const {
  return ScreenBounds(PlaceObject(*gameObject));
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
  const UiPlacement p = PlaceObject(*gameObject);
  const Rect& r = p.local;
  // The corners go round the rectangle from (xMin, yMin), each mapped on its own, so a rotated
  // rectangle keeps its true shape.
  return {p.toScreen.Apply({r.xMin(), r.yMin()}), p.toScreen.Apply({r.xMax(), r.yMin()}),
          p.toScreen.Apply({r.xMax(), r.yMax()}), p.toScreen.Apply({r.xMin(), r.yMax()})};
}

Vector2 RectTransform::GetScreenPosition() const {
  // The local origin is the pivot, so this is where the pivot lies on the screen.
  return PlaceObject(*gameObject).toScreen.Apply({0, 0});
}

void RectTransform::SetScreenPosition(Vector2 screen) {
  UiPlacement parent;
  if (!ParentPlacement(*this, parent)) return;
  Affine2 inverse;
  // A transform that cannot be inverted, such as one with zero scale, leaves the position as it
  // was.
  if (!parent.valid || !parent.toScreen.Invert(inverse)) return;
  // The pivot moves in the parent's space by as much as the screen point asks for.
  const Vector2 wanted = inverse.Apply(screen);
  const Vector2 now = inverse.Apply(GetScreenPosition());
  // Only the difference is added, so the anchors need not be known: under a parent scale of 2,
  // going from screen x 100 to 140 adds 20 units.
  anchoredPosition += wanted - now;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
  const UiPlacement p = PlaceObject(*gameObject);
  Affine2 inverse;
  if (!p.valid || !p.toScreen.Invert(inverse)) return false;
  local = inverse.Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  // The engine:: is needed because this method's own name hides the free function.
  return engine::ContainsScreenPoint(PlaceObject(*gameObject), screen);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  // The size is the parent's size times the anchor span plus sizeDelta, solved here for sizeDelta.
  // With anchors at 0.25 and 0.75, a parent 800 wide and a wanted width of 500, sizeDelta.x
  // becomes 500 - 800 * 0.5 = 100.
  const float span = i == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y;
  float parentSize = 0;
  UiPlacement parent;
  // With the anchors together the parent's size has no effect, so its placement is not computed.
  // For the outermost canvas parentSize stays 0 and sizeDelta becomes the size itself.
  if (span != 0 && ParentPlacement(*this, parent))
    parentSize = i == 0 ? parent.local.width : parent.local.height;
  (i == 0 ? sizeDelta.x : sizeDelta.y) = size - parentSize * span;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  sizeDelta = {};
}

}  // namespace engine
