#include "platform/input.h"

#include <algorithm>

#include "platform/world.h"

namespace engine {

namespace {
struct KeyNameEntry {
  Key key;
  const char* name;
};
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Space, "Space"},   {Key::R, "R"},         {Key::Escape, "Escape"},
    {Key::Return, "Return"}, {Key::Tab, "Tab"},     {Key::Backspace, "Backspace"},
    {Key::Left, "Left"},     {Key::Right, "Right"}, {Key::Up, "Up"},
    {Key::Down, "Down"},     {Key::Plus, "Plus"},   {Key::Minus, "Minus"},
    {Key::M, "M"},           {Key::F1, "F1"}};
}  // namespace

Key KeyFromName(const std::string& name) {
  for (const auto& e : kKeyNames) {
    if (name == e.name) return e.key;
  }
  return Key::None;
}

const char* KeyName(Key key) {
  for (const auto& e : kKeyNames) {
    if (key == e.key) return e.name;
  }
  return "None";
}

Input::Input(World& world) {
  // Input is read by everything that runs after it, so it is the first hook of the frame.
  world.beforeUpdate.Add([this] { BeginFrame(); });
}

bool Input::GetKeyDown(Key key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}
bool Input::GetKey(Key key) const {
  return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

Vector2 Input::pointerPosition() const {
  return touches_.empty() ? mousePosition_ : touches_.front().position;
}

void Input::FingerDown(int fingerId, Vector2 position) {
  pending_.push_back({fingerId, EventKind::Down, position});
}
void Input::FingerMove(int fingerId, Vector2 position) {
  pending_.push_back({fingerId, EventKind::Move, position});
}
void Input::FingerUp(int fingerId, Vector2 position) {
  pending_.push_back({fingerId, EventKind::Up, position});
}
void Input::FingerCancel(int fingerId) {
  pending_.push_back({fingerId, EventKind::Cancel, {}});
}

void Input::MouseMove(Vector2 position) {
  mousePosition_ = position;
  const bool held = std::any_of(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.fingerId == kMouseFinger; }) ||
                    std::any_of(pending_.begin(), pending_.end(),
                                [](const Pending& p) { return p.fingerId == kMouseFinger; });
  if (held) FingerMove(kMouseFinger, position);
}

void Input::MouseWheel(float notches, Vector2 position) {
  // Queued as the pinch's first finger, so a turn waits behind a pinch still under way.
  pending_.push_back({kPinchFingerA, EventKind::Wheel, position, notches});
}

void Input::KeyDown(Key key) {
  pendingKeys_.push_back(key);
}

void Input::KeyUp(Key key) {
  std::erase(keysHeld_, key);
}

bool Input::HasPendingEvents() const {
  return !pending_.empty() || !pendingKeys_.empty();
}

void Input::BeginFrame() {
  // Touches that ended last frame are gone now; the rest rest in place unless an event moves them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  if (!pending_.empty()) ApplyPending();
  keysDown_.clear();
  for (Key k : pendingKeys_) {
    keysDown_.push_back(k);
    if (!GetKey(k)) keysHeld_.push_back(k);
  }
  pendingKeys_.clear();
}

void Input::ApplyPending() {
  // Each finger takes at most one phase change this frame; its later events wait.
  std::vector<int> changed;
  std::deque<Pending> later;
  while (!pending_.empty()) {
    Pending e = pending_.front();
    pending_.pop_front();
    if (std::find(changed.begin(), changed.end(), e.fingerId) != changed.end()) {
      // Successive moves of a finger that already moved this frame fold into one.
      auto it = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.fingerId == e.fingerId; });
      const bool foldable = e.kind == EventKind::Move && it != touches_.end() &&
                            it->phase == TouchPhase::Moved &&
                            std::none_of(later.begin(), later.end(),
                                         [&](const Pending& p) { return p.fingerId == e.fingerId; });
      if (foldable) {
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
      } else {
        later.push_back(e);
      }
      continue;
    }
    if (e.kind == EventKind::Wheel) {
      if (!takeWheel || !takeWheel(e.notches, e.position)) {
        // Two fingers either side of the pointer that spread (or close) by the wheel's amount,
        // read from here on in this order.
        const float start = 200.0f;
        const float end = std::max(10.0f, start + e.notches * wheelPinchPixels);
        const Vector2 at = e.position;
        const Pending pinch[] = {{kPinchFingerA, EventKind::Down, {at.x - start / 2, at.y}},
                                 {kPinchFingerB, EventKind::Down, {at.x + start / 2, at.y}},
                                 {kPinchFingerA, EventKind::Move, {at.x - end / 2, at.y}},
                                 {kPinchFingerB, EventKind::Move, {at.x + end / 2, at.y}},
                                 {kPinchFingerA, EventKind::Up, {at.x - end / 2, at.y}},
                                 {kPinchFingerB, EventKind::Up, {at.x + end / 2, at.y}}};
        pending_.insert(pending_.begin(), std::begin(pinch), std::end(pinch));
      }
      continue;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == e.fingerId; });
    switch (e.kind) {
      case EventKind::Down:
        if (it == touches_.end()) {
          // Touches keep the order they began in; finger 0 first when several begin together.
          touches_.push_back(Touch{e.fingerId, e.position, {}, TouchPhase::Began});
        } else {
          it->deltaPosition = e.position - it->position;
          it->position = e.position;
          it->phase = TouchPhase::Moved;
        }
        break;
      case EventKind::Move:
        if (it == touches_.end()) continue;  // a move without a press is only the pointer
        if (e.position == it->position) continue;
        it->deltaPosition = e.position - it->position;
        it->position = e.position;
        it->phase = TouchPhase::Moved;
        break;
      case EventKind::Up:
        if (it == touches_.end()) continue;
        it->deltaPosition = e.position - it->position;
        it->position = e.position;
        it->phase = TouchPhase::Ended;
        break;
      case EventKind::Cancel:
        if (it == touches_.end()) continue;
        it->phase = TouchPhase::Canceled;
        break;
      case EventKind::Wheel:
        break;  // handled above
    }
    if (e.fingerId == kMouseFinger) mousePosition_ = e.position;
    changed.push_back(e.fingerId);
  }
  pending_ = std::move(later);
}

}  // namespace engine
