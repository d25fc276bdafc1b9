/*
 * Gives the UI tests a stage to act on: builders put canvases and widgets into a world, listener
 * components append the events they hear to one shared log, and a fixture ties both to a world of
 * its own. Touches are fed to the world's input and followed by a frame, so a test builds,
 * attaches listeners, touches, runs a frame and then reads the log.
 */
#pragma once
// A world with a 1000 x 800 screen and helpers to build widgets and touch them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace uitest {

using namespace engine;

// Writes every pointer event it hears as "<object>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Note writes through this pointer without a check, so it must be set before the first event
  // arrives; Listen does that.
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(name() + ":" + what); }
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
  void OnBeginDrag(const PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(const PointerEventData&) override { Note("drag"); }
  void OnEndDrag(const PointerEventData&) override { Note("endDrag"); }
};

// Hears presses and clicks only, as a button does: drags pass it by to a handler above.
class Tapper : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(name() + ":" + what); }
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
};

inline GameObject* MakeCanvas(World& world, const std::string& name, int sortingOrder = 0,
                              GameObject* parent = nullptr) {
  GameObject* o = world.CreateObject(name, parent);
  o->AddComponent<RectTransform>();
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return o;
}

// A widget pinned to its parent's bottom left corner at `r` (parent units), with an image.
inline GameObject* MakeWidget(World& world, GameObject* parent, const std::string& name, Rect r,
                              bool withImage = true) {
  GameObject* o = world.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  // With both anchors on one point the parent's size drops out: sizeDelta is the size itself and
  // anchoredPosition the offset of the pivot, so `r` goes in unchanged.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
  if (withImage) o->AddComponent<Image>();
  return o;
}

template <class R>
R* Listen(GameObject* o, std::vector<std::string>& log) {
  auto* r = o->AddComponent<R>();
  // The component keeps only the address, so the log must stay in place while events can still
  // arrive.
  r->log = &log;
  return r;
}

inline void Tap(World& world, Vector2 p, int finger = 1) {
  Input& input = world.Get<Input>();
  input.FingerDown(finger, p);
  // The press gets a frame of its own before the release, and both happen at the same point so
  // that no drag comes between them.
  world.RunFrame(1.0 / 60);
  input.FingerUp(finger, p);
  world.RunFrame(1.0 / 60);
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() { world.Get<Screen>().Resize(1000, 800); }

  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, GameObject* parent = nullptr) {
    return uitest::MakeCanvas(world, name, sortingOrder, parent);
  }
  GameObject* MakeWidget(GameObject* parent, const std::string& name, Rect r, bool withImage = true) {
    return uitest::MakeWidget(world, parent, name, r, withImage);
  }
  Recorder* Record(GameObject* o) { return Listen<Recorder>(o, log); }
  Tapper* RecordTaps(GameObject* o) { return Listen<Tapper>(o, log); }

  void Frame() { world.RunFrame(1.0 / 60); }
  void Tap(Vector2 p, int finger = 1) { uitest::Tap(world, p, finger); }
  // Empties the log as it hands it over, so the next check sees only later events.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  World world;
  // Members are initialised in the order of declaration, so `world` has to stay above this
  // reference.
  Input& input = world.Get<Input>();
  std::vector<std::string> log;
};

}  // namespace uitest
