#pragma once
// Touches, keys and the pointer, as the game reads them each frame. The front ends feed raw
// events (a finger or the mouse went down, moved, went up; a key went down; the wheel turned)
// and the input service turns them into per-frame touch phases: at most one phase change per
// finger per frame, so a press and a release in the same frame still read as a tap.
// The mouse is finger 0. A turn of the wheel goes first to whoever takes it (the event system,
// for a scroll view under the pointer); otherwise it becomes a short two-finger pinch around
// the pointer.
// Screen coordinates are pixels with the origin at the bottom left, y up.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{};
  Vector2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { None, Space, R, Escape, Return, Tab, Backspace, Left, Right, Up, Down, Plus, Minus, M, F1 };
Key KeyFromName(const std::string& name);  // "Space", "R", ... (Key::None when unknown)
const char* KeyName(Key key);

class Input {
 public:
  explicit Input(World& world);

  // What the game reads ------------------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKeyDown(Key key) const;
  bool GetKey(Key key) const;
  // The pointer: the first touch, or where the mouse last was.
  Vector2 pointerPosition() const;

  // What the front ends feed -------------------------------------------------------------------
  void FingerDown(int fingerId, Vector2 position);
  void FingerMove(int fingerId, Vector2 position);
  void FingerUp(int fingerId, Vector2 position);
  void FingerCancel(int fingerId);
  void MouseDown(Vector2 position) { FingerDown(kMouseFinger, position); }
  void MouseMove(Vector2 position);
  void MouseUp(Vector2 position) { FingerUp(kMouseFinger, position); }
  // Notches of the wheel (positive: turned away from the player) with the pointer at `position`.
  // Untaken, positive notches zoom in (the pinch's fingers spread).
  void MouseWheel(float notches, Vector2 position);
  // Asked, in the frame a turn is read, whether it takes the turn instead of the pinch.
  std::function<bool(float notches, Vector2 position)> takeWheel;
  void KeyDown(Key key);
  void KeyUp(Key key);
  // True while any fed event waits to be turned into a phase.
  bool HasPendingEvents() const;

  static constexpr int kMouseFinger = 0;
  static constexpr int kPinchFingerA = 100;
  static constexpr int kPinchFingerB = 101;
  // Pixels the fingers of a wheel pinch spread per notch.
  float wheelPinchPixels = 60.0f;

  // Called by the world at the start of each frame, before anything reads the input.
  void BeginFrame();

 private:
  // Turns the fed events into this frame's phases; the frames without any make no queue.
  void ApplyPending();
  enum class EventKind { Down, Move, Up, Cancel, Wheel };
  struct Pending {
    int fingerId;
    EventKind kind;
    Vector2 position;
    float notches = 0;  // Wheel
  };
  std::deque<Pending> pending_;
  std::vector<Touch> touches_;
  std::vector<Key> keysDown_;  // went down this frame
  std::vector<Key> keysHeld_;
  std::vector<Key> pendingKeys_;  // fed since the last frame
  Vector2 mousePosition_{};
};

// The screen in pixels and the part of it that no notch or rounded corner covers.
class Screen {
 public:
  int width = 1080;
  int height = 1920;
  Rect safeArea{0, 0, 1080, 1920};
  float dpi = 160;
  void Resize(int w, int h) {
    width = w;
    height = h;
    safeArea = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
};

}  // namespace engine
