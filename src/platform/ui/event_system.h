#pragma once
// Pointer events for the widgets. Each frame, right after the input service has read the
// touches, the event system finds for every touch the top-most raycast target under it and
// tells the handlers:
//   pointer down   - to the first object from the hit upwards with a down handler
//   begin drag     - once the touch has moved pixelDragThreshold from where it went down, to
//   drag, end drag   the first object from the hit upwards with a drag handler
//   pointer up     - to the object that took the press, wherever the touch is released
//   click          - when the release is over the pressed object and no drag began
//   scroll         - a turn of the mouse wheel, to the first object from the hit under the
//                    pointer upwards with a scroll handler (a scroll view): it does not reach
//                    the world behind as a pinch
// Top-most: overlay canvases above world-space ones, higher sortingOrder above lower, then
// later in the hierarchy (later siblings, children) above earlier. Inactive objects, disabled
// canvases and graphics, and groups that do not block raycasts are not hit.
// Components take events by implementing the handler interfaces below.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class GameObject;
class World;

struct PointerEventData {
  int fingerId = 0;
  Vector2 position{};
  Vector2 delta{};        // since the last event of this touch
  Vector2 scrollDelta{};  // scroll: notches of the wheel in y (positive: turned away from the player)
  Vector2 pressPosition{};
  Ref<GameObject> pointerCurrentRaycast;  // the raycast target under the touch now
  Ref<GameObject> pointerPress;           // the object that took the press
  Ref<GameObject> pointerDrag;            // the object the drag goes to
  bool dragging = false;
  bool eligibleForClick = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& data) = 0;
};

class EventSystem {
 public:
  explicit EventSystem(World& world);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  float pixelDragThreshold = 10;

  // The top-most raycast target at a screen point, or null.
  GameObject* Raycast(Vector2 screen) const;
  // Whether that touch is over a raycast target. For a touch handled this frame the answer is
  // the one its events were sent with, even if a handler has since closed the widget, so a tap
  // on a closing panel does not also reach the world behind it.
  bool IsPointerOverGameObject(int fingerId) const;
  // The first touch, or the mouse pointer when no finger is down.
  bool IsPointerOverGameObject() const;

  // One frame of events; the world's before-update hook calls it after the input service.
  void Process();

 private:
  struct Pointer {
    int fingerId = 0;
    bool tracked = false;  // its press was seen (a touch that began before we ran is not)
    Ref<GameObject> hit;
    PointerEventData data;
  };
  Pointer* Find(int fingerId);
  const Pointer* Find(int fingerId) const;
  void Press(Pointer& p);
  void Move(Pointer& p);
  void Release(Pointer& p, bool canClick);
  // A wheel turn at a screen point: true when a scroll handler under it took it.
  bool Scroll(float notches, Vector2 position);

  World& world_;
  std::vector<Pointer> pointers_;
};

}  // namespace engine
