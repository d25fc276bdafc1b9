#pragma once
// Tweens: a value moved from its current state to a target over a duration on the game clock,
// with an easing curve, a delay, loops, a completion callback, an id to kill it by, and an
// owner whose destruction ends it silently. Killing a tween never calls its completion.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};
// The eased progress for t in [0, 1]; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);
bool ParseEase(const std::string& name, Ease& out);

enum class LoopType { Restart, Yoyo };

class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  Tween& SetEase(Ease ease) {
    ease_ = ease;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  // loops: total number of cycles, -1 for endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
    loops_ = loops;
    loopType_ = type;
    return *this;
  }
  Tween& SetId(const std::string& id) {
    id_ = id;
    return *this;
  }
  Tween& SetId(int id) {
    id_ = NumberId(id);
    return *this;
  }
  // The target is an offset from the value at the start instead of an absolute value.
  Tween& SetRelative(bool relative = true) {
    relative_ = relative;
    return *this;
  }
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  Tween& OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
  }
  // Starts `next` when this one completes (it waits, not counting time, until then).
  Tween& Then(const std::shared_ptr<Tween>& next);

  void Kill();
  // Jumps to the end, applies the final value and fires the completion.
  void Complete();
  bool IsActive() const { return !killed_ && !finished_; }
  bool IsPlaying() const { return IsActive() && started_; }
  const std::string& id() const { return id_; }
  float duration() const { return duration_; }
  float elapsed() const { return static_cast<float>(elapsed_); }

  static std::string NumberId(int id) { return "#" + std::to_string(id); }

 private:
  friend class TweenManager;
  // Advances by dt; returns leftover time when finished (else a negative value).
  double Step(double dt);
  void Apply(float linearT);
  bool OwnerAlive() const { return !hasOwner_ || !owner_.expired(); }

  std::weak_ptr<const void> owner_;
  bool hasOwner_ = false;
  const Object* ownerPtr_ = nullptr;
  std::function<void()> capture_;     // reads the start value when the tween starts
  std::function<void(float)> apply_;  // sets the value for an eased progress
  float duration_ = 0;
  float delay_ = 0;
  // Kept in double: frames of 1/60 s summed as floats fall short of a whole second.
  double elapsed_ = 0;  // time inside the current cycle
  double delayLeft_ = 0;
  int loops_ = 1;
  int cyclesDone_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool relative_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool killed_ = false;
  bool waiting_ = false;  // chained, not started yet
  bool delayInit_ = false;
  std::string id_;
  std::function<void()> onComplete_;
  std::function<void()> onUpdate_;
  std::vector<std::shared_ptr<Tween>> next_;
  TweenManager* manager_ = nullptr;
};

using TweenPtr = std::shared_ptr<Tween>;

template <class V>
V TweenLerp(const V& a, const V& b, float t);
template <>
inline float TweenLerp(const float& a, const float& b, float t) {
  return a + (b - a) * t;
}
template <>
inline Vector2 TweenLerp(const Vector2& a, const Vector2& b, float t) {
  return a + (b - a) * t;
}
template <>
inline Vector3 TweenLerp(const Vector3& a, const Vector3& b, float t) {
  return Vector3::LerpUnclamped(a, b, t);
}
template <>
inline Color TweenLerp(const Color& a, const Color& b, float t) {
  return Color::LerpUnclamped(a, b, t);
}
template <>
inline Quaternion TweenLerp(const Quaternion& a, const Quaternion& b, float t) {
  return Quaternion::Slerp(a, b, Mathf::Clamp01(t));
}

class TweenManager {
 public:
  // The generic tween: owner (may be null), how to read and write the value, the target.
  template <class V>
  TweenPtr To(const Object* owner, std::function<V()> get, std::function<void(V)> set, V target,
              float duration) {
    auto t = Create(owner, duration);
    auto state = std::make_shared<std::pair<V, V>>(target, target);  // start, end
    Tween* raw = t.get();
    t->capture_ = [state, get, target, raw] {
      state->first = get();
      state->second = raw->relative_ ? RelativeEnd(state->first, target) : target;
    };
    t->apply_ = [state, set](float p) { set(TweenLerp(state->first, state->second, p)); };
    return t;
  }
  // A jump: moves to `target` while hopping `jumps` times to `height` above the straight line.
  TweenPtr Jump(const Object* owner, std::function<Vector3()> get, std::function<void(Vector3)> set,
                Vector3 target, float height, int jumps, float duration);
  // A pause that only calls back: for delays that must die with their owner or be killed by id.
  TweenPtr Delay(const Object* owner, float seconds, std::function<void()> fn);

  // Kills every tween (running or waiting) with that id; returns how many.
  int Kill(const std::string& id);
  int Kill(int id) { return Kill(Tween::NumberId(id)); }
  int KillOwner(const Object* owner);
  void KillAll();
  bool IsTweening(const std::string& id) const;
  int ActiveCount() const;
  // A tween that moves something and comes to an end is playing: a panel's entrance, a pickup's
  // hop. Endless loops (ambient motion) and waits (Delay) are not counted.
  bool AnyMoving() const;

  void Update(double dt);

 private:
  friend class Tween;
  template <class V>
  static V RelativeEnd(const V& start, const V& delta) {
    if constexpr (std::is_same_v<V, Quaternion>) {
      return start * delta;
    } else if constexpr (std::is_same_v<V, Color>) {
      return Color{start.r + delta.r, start.g + delta.g, start.b + delta.b, start.a + delta.a};
    } else {
      return start + delta;
    }
  }
  TweenPtr Create(const Object* owner, float duration);
  void StartChained(Tween& t, double leftover);
  std::vector<TweenPtr> active_;
  std::vector<Tween*> killScratch_;  // Kill's search, kept so that a kill allocates nothing
};

}  // namespace engine
