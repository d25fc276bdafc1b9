/*
 * Scrolls a content rectangle behind a viewport and stacks child widgets into lists or grids.
 * Scrolling works in the viewport's own space: Measure maps the content there, a step is worked
 * out from the two rectangles, and ShiftContent converts it for the content's anchoredPosition. No
 * scroll offset is stored; the position is read back from the rectangles. Layout takes two passes,
 * FitSize to size the object from its children and then Arrange to place them.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_scene.h"

namespace engine {

template <>
struct EnumNames<LayoutGroup::Kind> {
  static constexpr std::array<const char*, 3> names{"Vertical", "Horizontal", "Grid"};
};

void RectOffset::Describe(StructFields<RectOffset>& f) {
  f.add("left", &RectOffset::left);
  f.add("right", &RectOffset::right);
  f.add("top", &RectOffset::top);
  f.add("bottom", &RectOffset::bottom);
}

void ScrollRect::Describe(Fields<ScrollRect>& f) {
  f.add("content", &ScrollRect::content);
  f.add("viewport", &ScrollRect::viewport);
  f.add("horizontal", &ScrollRect::horizontal);
  f.add("vertical", &ScrollRect::vertical);
  f.add("scrollSensitivity", &ScrollRect::scrollSensitivity);
  f.property("normalizedPosition", [](const ScrollRect& s) { return s.normalizedPosition(); });
  f.method("SetNormalizedPosition", &ScrollRect::SetNormalizedPosition);
}

void LayoutGroup::Describe(Fields<LayoutGroup>& f) {
  f.add("kind", &LayoutGroup::kind);
  f.add("padding", &LayoutGroup::padding);
  f.add("spacing", &LayoutGroup::spacing);
  f.add("cellSize", &LayoutGroup::cellSize);
  f.add("constraintCount", &LayoutGroup::constraintCount);
  f.add("expandChildren", &LayoutGroup::expandChildren);
  f.add("fitContent", &LayoutGroup::fitContent);
}

// Scrolling -------------------------------------------------------------------------------------

namespace {

constexpr float kFits = 1e-3f;

struct ScrollGeometry {
  UiPlacement view;
  Rect viewRect;     // the viewport in its own space
  Rect contentRect;  // the content's bounds in the viewport's space
};

// Goes through screen pixels because the content need not share the viewport's scale or turn. On
// false, g may be half filled.
bool Measure(const ScrollRect& scroll, ScrollGeometry& g) {
  const RectTransform* view = scroll.ViewRect();
  const RectTransform* content = scroll.content.get();
  if (!view || !content) return false;
  g.view = PlaceObject(*view->gameObject);
  const UiPlacement c = PlaceObject(*content->gameObject);
  Affine2 toView;
  if (!g.view.valid || !c.valid || !g.view.toScreen.Invert(toView)) return false;
  g.viewRect = g.view.local;
  g.contentRect = (toView * c.toScreen).MapBounds(c.local);
  return true;
}

// Moves the content's anchored position by a step given in the viewport's space.
void ShiftContent(RectTransform& content, const UiPlacement& view, Vector2 viewDelta) {
  // anchoredPosition counts in the parent's units, so the step goes from viewport to pixels to
  // parent. With 2 pixels per viewport unit and 4 per parent unit, a step of 10 becomes 20 pixels
  // and then 5.
  Vector2 delta = view.toScreen.ApplyVector(viewDelta);
  if (const GameObject* parent = content.gameObject->parent()) {
    Affine2 fromScreen;
    if (!PlaceObject(*parent).toScreen.Invert(fromScreen)) return;
    delta = fromScreen.ApplyVector(delta);
  }
  content.anchoredPosition += delta;
}

// The step that brings the content's edges back inside limits: no gap at the left or top, and
// no gap at the right or bottom while the content is larger than the viewport.
Vector2 Correction(const Rect& view, const Rect& content) {
  Vector2 d{};
  // Being larger than the view keeps the clamp's lower bound below its upper one, as std::clamp
  // requires. For a view from 0 to 100 and content 300 wide, xMin may run from -200 to 0, so
  // content at 20 gets a step of -20.
  if (content.width - view.width > kFits) {
    d.x = std::clamp(content.xMin(), view.xMax() - content.width, view.xMin()) - content.xMin();
  } else {
    d.x = view.xMin() - content.xMin();
  }
  if (content.height - view.height > kFits) {
    d.y = std::clamp(content.yMin(), view.yMin() - (content.height - view.height), view.yMin()) -
          content.yMin();
  } else {
    // y points up, so content that fits is held by its top edge, yMax.
    d.y = view.yMax() - content.yMax();
  }
  return d;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

Vector2 ScrollRect::normalizedPosition() const {
  ScrollGeometry g;
  if (!Measure(*this, g)) return {0, 1};
  const float hiddenX = g.contentRect.width - g.viewRect.width;
  const float hiddenY = g.contentRect.height - g.viewRect.height;
  const float x = hiddenX > kFits ? (g.viewRect.xMin() - g.contentRect.xMin()) / hiddenX : 0.0f;
  const float y = hiddenY > kFits ? (g.viewRect.yMin() - g.contentRect.yMin()) / hiddenY : 1.0f;
  return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  RectTransform* c = content.get();
  ScrollGeometry g;
  if (!c || !Measure(*this, g)) return;
  const float hiddenX = g.contentRect.width - g.viewRect.width;
  const float hiddenY = g.contentRect.height - g.viewRect.height;
  Vector2 d;
  // Solves normalizedPosition for the content's edge: 0.25 of 200 hidden units puts xMin 50 left
  // of the view's. An axis that fits ignores the request.
  d.x = hiddenX > kFits ? g.viewRect.xMin() - Mathf::Clamp01(position.x) * hiddenX - g.contentRect.xMin()
                        : g.viewRect.xMin() - g.contentRect.xMin();
  d.y = hiddenY > kFits ? g.viewRect.yMin() - Mathf::Clamp01(position.y) * hiddenY - g.contentRect.yMin()
                        : g.viewRect.yMax() - g.contentRect.yMax();
  ShiftContent(*c, g.view, d);
  // Measured again after the shift, so listeners get the position reached, not the one asked for.
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::ScrollToShow(const RectTransform& item) {
  RectTransform* c = content.get();
  ScrollGeometry g;
  if (!c || !Measure(*this, g)) return;
  const UiPlacement placed = PlaceObject(*item.gameObject);
  Affine2 toView;
  if (!placed.valid || !g.view.toScreen.Invert(toView)) return;
  const Rect shown = (toView * placed.toScreen).MapBounds(placed.local);
  Vector2 d{};
  if (vertical) {
    d.y = g.viewRect.yMax() - shown.yMax();
  } else if (horizontal) {
    d.x = g.viewRect.xMin() - shown.xMin();
  }
  // The correction must see the content where the step would leave it. With a view from 0 to 100,
  // content from -200 to 100 and an item top at -150, the step of 250 would lift the bottom to 50,
  // so 50 is taken back.
  Rect moved = g.contentRect;
  moved.x += d.x;
  moved.y += d.y;
  ShiftContent(*c, g.view, d + Correction(g.viewRect, moved));
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  RectTransform* c = content.get();
  RectTransform* view = ViewRect();
  // Measures from the press point, so travel made before this call counts too. If the viewport
  // cannot be placed, dragging_ is false and OnDrag does nothing.
  dragging_ = c && view && view->ScreenPointToLocalPoint(data.pressPosition, dragStartPointer_);
  if (dragging_) dragStartContent_ = c->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  RectTransform* c = content.get();
  RectTransform* view = ViewRect();
  Vector2 now;
  if (!dragging_ || !c || !view || !view->ScreenPointToLocalPoint(data.position, now)) return;
  // From where the drag started, so the content stays under the finger and edge stops do not drift.
  c->anchoredPosition = dragStartContent_;
  Vector2 moved = now - dragStartPointer_;
  if (!horizontal) moved.x = 0;
  if (!vertical) moved.y = 0;
  // moved is the whole travel since the press, applied to the restored start: pointer offsets of
  // 30 and then 50 leave the content at 50, not 80.
  MoveContent(moved);
}

void ScrollRect::OnScroll(const PointerEventData& data) {
  const float step = data.scrollDelta.y * scrollSensitivity;
  // A positive wheel delta moves the content down and reveals its top: 1 at sensitivity 80 is a
  // step of -80. With both axes enabled, only the vertical one moves.
  if (vertical) {
    MoveContent({0, -step});
  } else if (horizontal) {
    MoveContent({step, 0});
  }
}

void ScrollRect::MoveContent(Vector2 viewportDelta) {
  RectTransform* c = content.get();
  ScrollGeometry g;
  if (!c || !Measure(*this, g)) return;
  Rect moved = g.contentRect;
  moved.x += viewportDelta.x;
  moved.y += viewportDelta.y;
  Vector2 d = viewportDelta + Correction(g.viewRect, moved);
  // Cleared after the correction, which can hold a step for a locked axis too, such as pulling
  // fitting content left.
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  ShiftContent(*c, g.view, d);
  onValueChanged.Invoke(normalizedPosition());
}

// Layout -------------------------------------------------------------------------------------------

namespace {

// Both layout passes use this list, so a skipped child takes neither room nor a gap.
std::vector<RectTransform*> LaidOutChildren(const GameObject& object) {
  std::vector<RectTransform*> out;
  for (GameObject* child : object.children()) {
    if (!child->activeSelf() || child->IsDestroying()) continue;
    if (RectTransform* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

int Columns(const LayoutGroup& g, float width) {
  if (g.constraintCount > 0) return g.constraintCount;
  const float step = g.cellSize.x + g.spacing.x;
  if (step <= 0) return 1;
  // n columns have n - 1 gaps, so one spacing is added back: width 320 without padding, cells of
  // 100 and spacing 10 give 330 / 110 = 3. The small addend absorbs rounding just under a whole
  // number; the minimum of 1 keeps callers from dividing by zero.
  const float room = width - g.padding.left - g.padding.right + g.spacing.x;
  return std::max(1, static_cast<int>(std::floor(room / step + 1e-4f)));
}

// Puts a child's top left corner at (x, y) measured from the parent's top left, y downwards.
void PlaceTopLeft(RectTransform& child, float x, float y) {
  // With both anchors on one point, sizeDelta is the child's actual size, which the offset relies
  // on. A 100 by 40 child with a centred pivot, put at (10, 20), gets (60, -40).
  child.anchorMin = child.anchorMax = {0, 1};
  const Vector2 s = child.sizeDelta;
  child.anchoredPosition = {x + child.pivot.x * s.x, -(y + (1 - child.pivot.y) * s.y)};
}

}  // namespace

void LayoutGroup::FitSize(const Rect& parentRect) {
  RectTransform* own = GetComponent<RectTransform>();
  if (!fitContent || !own) return;
  const std::vector<RectTransform*> children = LaidOutChildren(*gameObject);
  const int n = static_cast<int>(children.size());
  auto gaps = [n](float gap) { return n > 0 ? gap * static_cast<float>(n - 1) : 0.0f; };
  switch (kind) {
    case Kind::Vertical: {
      float total = padding.top + padding.bottom + gaps(spacing.y);
      for (const RectTransform* c : children)
        total += c->sizeDelta.y;
      // Size is the anchors' span plus sizeDelta, so the span comes off: a total of 500 in a
      // parent 200 high gives 300 when stretched, 500 when pinned.
      own->sizeDelta.y = total - parentRect.height * (own->anchorMax.y - own->anchorMin.y);
      break;
    }
    case Kind::Horizontal: {
      float total = padding.left + padding.right + gaps(spacing.x);
      for (const RectTransform* c : children)
        total += c->sizeDelta.x;
      own->sizeDelta.x = total - parentRect.width * (own->anchorMax.x - own->anchorMin.x);
      break;
    }
    case Kind::Grid: {
      // Only the height is fitted, so the width is taken as it stands. It has to equal the ownRect
      // width given to Arrange, or the column counts could differ.
      const float width = parentRect.width * (own->anchorMax.x - own->anchorMin.x) + own->sizeDelta.x;
      const int columns = Columns(*this, width);
      // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
      const int rows = (n + columns - 1) / columns;
      const float total = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                          (rows > 0 ? spacing.y * static_cast<float>(rows - 1) : 0.0f);
      own->sizeDelta.y = total - parentRect.height * (own->anchorMax.y - own->anchorMin.y);
      break;
    }
  }
}

void LayoutGroup::Arrange(const Rect& ownRect) {
  const std::vector<RectTransform*> children = LaidOutChildren(*gameObject);
  switch (kind) {
    case Kind::Vertical: {
      float y = padding.top;
      for (RectTransform* c : children) {
        // Set before PlaceTopLeft, which reads sizeDelta to offset the pivot.
        if (expandChildren) c->sizeDelta.x = ownRect.width - padding.left - padding.right;
        PlaceTopLeft(*c, padding.left, y);
        y += c->sizeDelta.y + spacing.y;
      }
      break;
    }
    case Kind::Horizontal: {
      float x = padding.left;
      for (RectTransform* c : children) {
        if (expandChildren) c->sizeDelta.y = ownRect.height - padding.top - padding.bottom;
        PlaceTopLeft(*c, x, padding.top);
        x += c->sizeDelta.x + spacing.x;
      }
      break;
    }
    case Kind::Grid: {
      const int columns = Columns(*this, ownRect.width);
      for (size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        children[i]->sizeDelta = cellSize;
        PlaceTopLeft(*children[i], padding.left + static_cast<float>(col) * (cellSize.x + spacing.x),
                     padding.top + static_cast<float>(row) * (cellSize.y + spacing.y));
      }
      break;
    }
  }
}

}  // namespace engine
