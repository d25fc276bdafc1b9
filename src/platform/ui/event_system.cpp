/*
 * Turns touches and wheel turns into calls on widget handlers. The constructor hooks into the
 * input service and the world's before-update; from then on Process raycasts each touch once a
 * frame and passes it to Press, Move or Release. Press has to come first for a touch, because it
 * picks the press and drag targets that the other two read from the touch's entry in pointers_.
 * Targets are found by walking up from the hit object, and handlers get copies of the event data,
 * so what they do cannot change it halfway.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_scene.h"
#include "platform/world.h"

namespace engine {

namespace {

// One enabled graphic that takes raycasts is enough; an object without graphics, such as a bare
// container, is never hit itself.
bool IsRaycastTarget(const GameObject& object) {
  for (const Graphic* g : object.GetComponents<Graphic>()) {
    if (g->raycastTarget && g->enabled()) return true;
  }
  return false;
}

bool Handles(const Component& c) {
  return c.isActiveAndEnabled();
}

// The first object from `from` upwards with a live component implementing one of I.
template <class... I>
GameObject* HandlerFor(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      // One of the listed interfaces is enough, so the drag search also accepts an object that
      // only implements IEndDragHandler.
      if (Handles(*c) && (... || (dynamic_cast<I*>(c.get()) != nullptr))) return o;
    }
  }
  return nullptr;
}

// Calls every live handler I on that object; returns whether there was one.
template <class I, class F>
bool Execute(GameObject* object, F call) {
  if (!object) return false;
  // The handlers are collected before the first call, since a call may add or remove components
  // and upset a loop over components(). The life token tells whether the raw pointer still has a
  // component behind it.
  std::vector<std::pair<Component*, std::weak_ptr<const void>>> handlers;
  for (const auto& c : object->components()) {
    if (Handles(*c) && dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get(), c->LifeToken());
  }
  for (auto& [c, life] : handlers) {
    // A handler may destroy or switch off the next one.
    if (!life.expired() && Handles(*c)) call(*dynamic_cast<I*>(c));
  }
  return !handlers.empty();
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
  // Touches are read by the input service's hook; ours must run after it in the same frame.
  // Both are services of the one world and go with it, as the hooks do.
  world.Get<Input>().takeWheel = [this](float notches, Vector2 position) {
    return Scroll(notches, position);
  };
  world.beforeUpdate.Add([this] { Process(); });
}

// The wheel needs no press, so it raycasts for itself and leaves pointers_ alone.
bool EventSystem::Scroll(float notches, Vector2 position) {
  GameObject* hit = Raycast(position);
  GameObject* target = HandlerFor<IScrollHandler>(hit);
  if (!target) return false;
  PointerEventData data;
  data.fingerId = Input::kMouseFinger;
  data.position = data.pressPosition = position;
  data.scrollDelta = {0, notches};
  data.pointerCurrentRaycast = hit;
  Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
  return true;
}

GameObject* EventSystem::Raycast(Vector2 screen) const {
  // The scene is collected anew on each call, so a widget that a handler has just closed or moved
  // is seen in its new state.
  const UiScene scene = CollectUi(world_);
  // What is drawn last lies on top, hence the walk from the back: with a panel drawn before its
  // button, the button is tested first.
  for (auto it = scene.drawOrder.rbegin(); it != scene.drawOrder.rend(); ++it) {
    const UiNode& n = scene.nodes[*it];
    if (!n.blocksRaycasts || !IsRaycastTarget(*n.object)) continue;
    // The clip is compared in screen space, so the part of a widget outside its clip rectangle
    // cannot be hit.
    if (n.clipped && !n.clip.Contains(screen)) continue;
    if (ContainsScreenPoint(n.place, screen)) return n.object;
  }
  return nullptr;
}

EventSystem::Pointer* EventSystem::Find(int fingerId) {
  for (Pointer& p : pointers_) {
    if (p.fingerId == fingerId) return &p;
  }
  return nullptr;
}

const EventSystem::Pointer* EventSystem::Find(int fingerId) const {
  return const_cast<EventSystem*>(this)->Find(fingerId);
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  if (const Pointer* p = Find(fingerId)) return p->hit.get() != nullptr;
  // A touch without an entry, for instance one asked about before Process has run this frame, is
  // raycast on the spot; an id that is not among the touches gives false.
  for (const Touch& t : world_.Get<Input>().touches()) {
    if (t.fingerId == fingerId) return Raycast(t.position) != nullptr;
  }
  return false;
}

bool EventSystem::IsPointerOverGameObject() const {
  const Input& input = world_.Get<Input>();
  if (input.touchCount() > 0) return IsPointerOverGameObject(input.GetTouch(0).fingerId);
  return Raycast(input.pointerPosition()) != nullptr;
}

void EventSystem::Process() {
  // A copy, so that the loop runs over one fixed list whatever the handlers do.
  const std::vector<Touch> touches = world_.Get<Input>().touches();
  // Touches that are gone (ended last frame) leave no state behind.
  std::erase_if(pointers_, [&](const Pointer& p) {
    return std::none_of(touches.begin(), touches.end(),
                        [&](const Touch& t) { return t.fingerId == p.fingerId; });
  });
  for (const Touch& t : touches) {
    // Looked up again for each touch, because push_back may move the entries and leave an older
    // pointer dangling.
    Pointer* p = Find(t.fingerId);
    if (!p) {
      pointers_.push_back(Pointer{});
      p = &pointers_.back();
      p->fingerId = t.fingerId;
    }
    // Each touch sees the widgets as earlier handlers of this frame left them.
    p->hit = Raycast(t.position);
    if (t.phase == TouchPhase::Began) {
      p->tracked = true;
      // A fresh start, so a finger id that is used again inherits no targets or drag from its last
      // touch.
      p->data = PointerEventData{};
      p->data.fingerId = t.fingerId;
      p->data.position = p->data.pressPosition = t.position;
      p->data.pointerCurrentRaycast = p->hit;
      Press(*p);
      continue;
    }
    // An untracked touch has its hit refreshed for IsPointerOverGameObject but sends no events.
    if (!p->tracked) continue;
    // Must come before the position is overwritten: from (100, 50) to (104, 50) gives (4, 0).
    p->data.delta = t.position - p->data.position;
    p->data.position = t.position;
    p->data.pointerCurrentRaycast = p->hit;
    switch (t.phase) {
      case TouchPhase::Moved:
        Move(*p);
        break;
      case TouchPhase::Ended:
        // The last stretch counts too: with a drag target, a touch that first travels 15 pixels in
        // its final frame passes the threshold of 10 and ends as a drag, not a click.
        Move(*p);
        Release(*p, true);
        break;
      case TouchPhase::Canceled:
        // A cancelled touch still sends pointer up and end drag, so handlers can put their state
        // back, but no click.
        Release(*p, false);
        break;
      default:
        break;
    }
  }
}

void EventSystem::Press(Pointer& p) {
  PointerEventData& data = p.data;
  data.eligibleForClick = true;
  data.dragging = false;
  GameObject* hit = p.hit.get();
  GameObject* press = HandlerFor<IPointerDownHandler>(hit);
  // Without a down handler the click handler takes the press, so a plain clickable still clicks.
  if (!press) press = HandlerFor<IPointerClickHandler>(hit);
  data.pointerPress = press;
  // Kept apart from the press target: a button inside a scroll view takes the press while the view
  // gets the drag.
  data.pointerDrag = HandlerFor<IBeginDragHandler, IDragHandler, IEndDragHandler>(hit);
  const PointerEventData copy = data;
  Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(copy); });
}

void EventSystem::Move(Pointer& p) {
  PointerEventData& data = p.data;
  GameObject* drag = data.pointerDrag.get();
  // Without a drag target the touch stays eligible for a click however far it moves.
  if (!drag || data.delta == Vector2{}) return;
  if (!data.dragging) {
    // Measured from the press position, not from the last frame, so slow movement adds up: three
    // steps of 4 pixels in one direction make 12 and start the drag.
    if (Vector2::Distance(data.position, data.pressPosition) < pixelDragThreshold) return;
    data.dragging = true;
    data.eligibleForClick = false;
    const PointerEventData begin = data;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
    // The press turns into the drag: a pressed object that is not the dragged one hears it end.
    GameObject* press = data.pointerPress.get();
    if (press && press != drag) {
      const PointerEventData up = data;
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
      // Cleared so that Release does not send a second pointer up.
      data.pointerPress = nullptr;
    }
  }
  // Read again, since the begin and up handlers may have destroyed the dragged object. The first
  // OnDrag follows OnBeginDrag in the same frame.
  if ((drag = data.pointerDrag.get())) {
    const PointerEventData step = data;
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(step); });
  }
}

void EventSystem::Release(Pointer& p, bool canClick) {
  // The entry is reset before any handler runs; from here on only this copy is used.
  const PointerEventData data = p.data;
  p.data.pointerPress = nullptr;
  p.data.pointerDrag = nullptr;
  p.data.dragging = false;
  p.data.eligibleForClick = false;
  p.tracked = false;
  GameObject* press = data.pointerPress.get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The release may land on another child, as long as the nearest click handler above it is the
  // pressed object: pressing a button's label and releasing on its icon still clicks.
  if (canClick && press && data.eligibleForClick &&
      HandlerFor<IPointerClickHandler>(data.pointerCurrentRaycast.get()) == press) {
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging) {
    if (GameObject* drag = data.pointerDrag.get()) {
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
  }
}

}  // namespace engine
