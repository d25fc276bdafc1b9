#pragma once
// Scrolling lists. A ScrollRect shows its content rectangle through a viewport (itself when not
// set), clips what lies outside, and moves the content with a drag or the mouse wheel, never
// past its edges.
// A LayoutGroup stacks the active children of its object (a vertical or horizontal list, or a
// grid of cells) and can size its object to fit them, which is what a scrolled content needs.
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ui/event_system.h"

namespace engine {

class RectTransform;
template <class S>
class StructFields;

class ScrollRect;
template <>
inline constexpr uint16_t kComponentKind<ScrollRect> = ComponentKinds::kScrollRect;

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  SEABED_COMPONENT(ScrollRect)
  ScrollRect() { MarkKind(ComponentKinds::kScrollRect); }
  static void Describe(Fields<ScrollRect>& f);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  // How far one notch of the wheel moves the content, in the viewport's units: along the list
  // when it scrolls vertically, else across.
  float scrollSensitivity = 80;
  Event<Vector2> onValueChanged;  // the normalized position after a move

  // (0, 0): content's left and bottom edges at the viewport's; (1, 1): right and top edges.
  // An axis on which the content fits the viewport reads 0 horizontally and 1 vertically.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  // Scrolls so that `item` (a widget inside the content) starts at the viewport's top, or at its
  // left edge when the list scrolls only across, as far as the content's edges allow.
  void ScrollToShow(const RectTransform& item);

  RectTransform* ViewRect() const;

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData&) override {}
  // Turned away from the player the wheel goes towards the list's top (or its start).
  void OnScroll(const PointerEventData& data) override;

 private:
  // Moves the content by a step in the viewport's space, kept inside the edges.
  void MoveContent(Vector2 viewportDelta);
  Vector2 dragStartPointer_{};  // in the viewport's space
  Vector2 dragStartContent_{};  // content's anchoredPosition
  bool dragging_ = false;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void Describe(StructFields<RectOffset>& f);
};

class LayoutGroup;
template <>
inline constexpr uint16_t kComponentKind<LayoutGroup> = ComponentKinds::kLayoutGroup;

class LayoutGroup : public Component {
 public:
  LayoutGroup() { MarkKind(ComponentKinds::kLayoutGroup); }
  SEABED_COMPONENT(LayoutGroup)
  static void Describe(Fields<LayoutGroup>& f);

  enum class Kind { Vertical, Horizontal, Grid };

  Kind kind = Kind::Vertical;
  RectOffset padding;
  Vector2 spacing{};            // x between columns, y between rows
  Vector2 cellSize{100, 100};   // grid cells
  int constraintCount = 0;      // grid columns; 0 fits as many as the width holds
  bool expandChildren = false;  // lists: children take the full width (vertical) or height
  bool fitContent = false;      // grow or shrink this object along the list to hold the children

  // Places the children from the top left; called by the layout before anything reads them.
  // `parentRect` is the rectangle this object is laid out in, `ownRect` its own after fitting.
  void FitSize(const Rect& parentRect);
  void Arrange(const Rect& ownRect);
};

}  // namespace engine
