/*
 * Runs tweens: Update hands the frame time to the tweens in the active list, and Step uses up the
 * delay, reads the start value, then sets eased values until the cycles are done. A tween that
 * finishes calls its completion and then releases its followers with the time it did not use, so a
 * chain does not lose part of a frame at each link. Killing only sets a flag; Update drops the
 * entry from the list at its end. An owner is watched through a token, tested before Update steps
 * a tween and before a completion is called.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {
constexpr float kBack = 1.70158f;

// Four parabolas that meet at height 1, at t = 1/2.75, 2/2.75 and 2.5/2.75. The later ones are
// centred on their intervals and dip less and less: the second is lowest at t = 1.5/2.75, where it
// gives 0.75.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends are returned exactly because some formulas miss them: InExpo at 0 would give 2^-10,
  // about 0.001. Between the ends the back and elastic curves leave the range 0 to 1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float pi = Mathf::PI;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The in-out curves join two halves at 0.5, the second mirroring the first: here 0.25 gives
      // 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo:
      return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
    case Ease::InOutBack: {
      constexpr float c = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InElastic: {
      constexpr float c = (2 * pi) / 3;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c);
    }
    case Ease::OutElastic: {
      constexpr float c = (2 * pi) / 3;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
    }
    case Ease::InOutElastic: {
      constexpr float c = (2 * pi) / 4.5f;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

bool ParseEase(const std::string& name, Ease& out) {
  static const std::unordered_map<std::string, Ease> names = {
      {"Linear", Ease::Linear},          {"InSine", Ease::InSine},
      {"OutSine", Ease::OutSine},        {"InOutSine", Ease::InOutSine},
      {"InQuad", Ease::InQuad},          {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad},    {"InCubic", Ease::InCubic},
      {"OutCubic", Ease::OutCubic},      {"InOutCubic", Ease::InOutCubic},
      {"InQuart", Ease::InQuart},        {"OutQuart", Ease::OutQuart},
      {"InOutQuart", Ease::InOutQuart},  {"InQuint", Ease::InQuint},
      {"OutQuint", Ease::OutQuint},      {"InOutQuint", Ease::InOutQuint},
      {"InExpo", Ease::InExpo},          {"OutExpo", Ease::OutExpo},
      {"InOutExpo", Ease::InOutExpo},    {"InCirc", Ease::InCirc},
      {"OutCirc", Ease::OutCirc},        {"InOutCirc", Ease::InOutCirc},
      {"InBack", Ease::InBack},          {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack},    {"InElastic", Ease::InElastic},
      {"OutElastic", Ease::OutElastic},  {"InOutElastic", Ease::InOutElastic},
      {"InBounce", Ease::InBounce},      {"OutBounce", Ease::OutBounce},
      {"InOutBounce", Ease::InOutBounce}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Tween ----------------------------------------------------------------------------------------

Tween& Tween::Then(const std::shared_ptr<Tween>& next) {
  if (!next || next.get() == this) return *this;
  // From here on the follower is held by next_ instead of the active list, and the flag keeps
  // Update from stepping it early.
  next->waiting_ = true;
  if (manager_) {
    auto& list = manager_->active_;
    list.erase(std::remove(list.begin(), list.end(), next), list.end());
  }
  next_.push_back(next);
  return *this;
}

void Tween::Kill() {
  if (killed_) return;
  killed_ = true;
  // Followers die too, as nothing would start them any more; the killed_ test above ends the
  // recursion if a chain loops back.
  for (auto& n : next_)
    n->Kill();
}

void Tween::Complete() {
  if (!IsActive()) return;
  if (!OwnerAlive()) {
    // Its object is gone: nothing left to set, and completing would touch freed state.
    Kill();
    return;
  }
  // The start value must be read even when jumping to the end, because a relative target is
  // computed from it.
  if (!started_) {
    started_ = true;
    if (capture_) capture_();
  }
  // A yoyo with an even number of cycles ends where it began: 2 loops finish at 0, 3 loops at 1.
  const bool endsBack = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
  Apply(endsBack ? 0.0f : 1.0f);
  finished_ = true;
  if (onComplete_ && OwnerAlive()) onComplete_();
  if (manager_) manager_->StartChained(*this, 0);
}

void Tween::Apply(float linearT) {
  if (apply_) apply_(Evaluate(ease_, linearT));
  if (onUpdate_) onUpdate_();
}

double Tween::Step(double dt) {
  // Time beyond the delay goes to the tween itself: with 0.04 s left and a step of 0.1 s, 0.06 s
  // are played.
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 1e-6) return -1;
    dt = std::max(0.0, -delayLeft_);
    delayLeft_ = 0;
  }
  // Read after the delay, not at creation, so the tween starts from wherever the value is by then.
  if (!started_) {
    started_ = true;
    if (capture_) capture_();
  }
  elapsed_ += dt;
  // One pass per finished cycle, so a long frame can cross several: 1.2 s into 0.5 s cycles with
  // three loops ends two of them and applies t = 0.4 of the third.
  for (;;) {
    const bool backwards = loopType_ == LoopType::Yoyo && (cyclesDone_ % 2) == 1;
    // A microsecond of slack absorbs the rounding of summed frame times.
    if (duration_ <= 0 || elapsed_ >= duration_ - 1e-6) {
      // Must not fall below zero, because the caller reads a negative result as still running, and
      // the slack above can end a cycle slightly early.
      const double leftover = duration_ <= 0 ? elapsed_ : std::max(0.0, elapsed_ - duration_);
      Apply(backwards ? 0.0f : 1.0f);
      ++cyclesDone_;
      // Zero loops count as one cycle; a negative number never ends.
      if (loops_ >= 0 && cyclesDone_ >= std::max(loops_, 1)) {
        finished_ = true;
        return leftover;
      }
      if (duration_ <= 0) return -1;  // an endless loop of nothing: once per frame
      elapsed_ = std::max(0.0, elapsed_ - duration_);
      continue;
    }
    const float t = static_cast<float>(elapsed_ / duration_);
    Apply(backwards ? 1.0f - t : t);
    return -1;
  }
}

// TweenManager ---------------------------------------------------------------------------------

TweenPtr TweenManager::Create(const Object* owner, float duration) {
  auto t = std::make_shared<Tween>();
  t->manager_ = this;
  t->duration_ = std::max(0.0f, duration);
  // hasOwner_ is needed beside the token, since an empty weak_ptr looks expired too: without the
  // flag a tween with no owner would count as orphaned.
  if (owner) {
    t->owner_ = owner->LifeToken();
    t->hasOwner_ = true;
    t->ownerPtr_ = owner;
  }
  active_.push_back(t);
  return t;
}

TweenPtr TweenManager::Jump(const Object* owner, std::function<Vector3()> get,
                            std::function<void(Vector3)> set, Vector3 target, float height, int jumps,
                            float duration) {
  auto t = Create(owner, duration);
  auto start = std::make_shared<Vector3>();
  jumps = std::max(1, jumps);
  t->capture_ = [start, get] { *start = get(); };
  t->apply_ = [start, set, target, height, jumps](float p) {
    Vector3 pos = Vector3::LerpUnclamped(*start, target, p);
    // f is the progress within the current hop, and 4f(1 - f) peaks at 1 halfway: with 2 jumps, p
    // = 0.25 gives f = 0.5 and the full height. At or beyond the ends the path stays on the
    // straight line.
    if (p > 0 && p < 1) {
      const float f = p * static_cast<float>(jumps) - std::floor(p * static_cast<float>(jumps));
      pos.y += height * 4.0f * f * (1.0f - f);
    }
    set(pos);
  };
  return t;
}

TweenPtr TweenManager::Delay(const Object* owner, float seconds, std::function<void()> fn) {
  auto t = Create(owner, seconds);
  t->SetEase(Ease::Linear);
  t->OnComplete(std::move(fn));
  return t;
}

int TweenManager::Kill(const std::string& id) {
  int killed = 0;
  // Waiting tweens hang under the ones they follow; search the whole chain.
  std::vector<Tween*> stack;
  stack.swap(killScratch_);
  stack.clear();
  for (auto& t : active_)
    stack.push_back(t.get());
  while (!stack.empty()) {
    Tween* t = stack.back();
    stack.pop_back();
    if (!t->IsActive()) continue;
    // A match takes its followers down with it but counts once, so they are not searched.
    if (t->id_ == id) {
      t->Kill();
      ++killed;
      continue;
    }
    for (auto& n : t->next_)
      stack.push_back(n.get());
  }
  if (killScratch_.capacity() < stack.capacity()) killScratch_.swap(stack);
  return killed;
}

int TweenManager::KillOwner(const Object* owner) {
  int killed = 0;
  for (auto& t : active_) {
    if (t->IsActive() && t->hasOwner_ && t->ownerPtr_ == owner) {
      t->Kill();
      ++killed;
    }
  }
  return killed;
}

void TweenManager::KillAll() {
  for (auto& t : active_)
    t->Kill();
}

bool TweenManager::IsTweening(const std::string& id) const {
  // Looks at the active list only: followers still held in another tween's next_ are not found.
  return std::any_of(active_.begin(), active_.end(),
                     [&](const TweenPtr& t) { return t->IsActive() && t->id_ == id; });
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(
      std::count_if(active_.begin(), active_.end(), [](const TweenPtr& t) { return t->IsActive(); }));
}

bool TweenManager::AnyMoving() const {
  return std::any_of(active_.begin(), active_.end(), [](const TweenPtr& t) {
    return t->IsPlaying() && t->loops_ >= 0 && t->apply_ && !t->waiting_ && t->delayLeft_ <= 0;
  });
}

void TweenManager::StartChained(Tween& t, double leftover) {
  // Taken out of the tween first, so that callbacks run below can change its next_ without
  // disturbing this loop.
  auto next = std::move(t.next_);
  t.next_.clear();
  for (auto& n : next) {
    if (n->killed_) continue;
    // Its object may have gone while it waited: stepping it now would write into freed state.
    if (!n->OwnerAlive()) {
      n->Kill();
      continue;
    }
    n->waiting_ = false;
    n->delayInit_ = true;
    n->delayLeft_ = n->delay_;
    active_.push_back(n);
    // A short follower may finish within the leftover and pass the rest on: two chained 0.1 s
    // tweens in a 0.25 s frame leave 0.05 s for a third.
    if (leftover > 0) {
      const double more = n->Step(leftover);
      if (more >= 0) {
        if (n->onComplete_ && n->OwnerAlive()) n->onComplete_();
        StartChained(*n, more);
      }
    }
  }
}

void TweenManager::Update(double dt) {
  // Callbacks may append tweens or, through Then, remove some: the count taken here is meant to
  // keep new ones from getting this frame's time, and the second test keeps the index in range.
  const size_t count = active_.size();
  for (size_t i = 0; i < count && i < active_.size(); ++i) {
    // A copy of the pointer, because the list may reallocate during the callbacks.
    TweenPtr t = active_[i];
    if (!t->IsActive() || t->waiting_) continue;
    if (!t->OwnerAlive()) {
      t->Kill();
      continue;
    }
    if (!t->delayInit_) {
      t->delayInit_ = true;
      t->delayLeft_ = t->delay_;
    }
    const double leftover = t->Step(dt);
    if (leftover >= 0) {
      // The completion comes before the followers start, so the callback can still add one with
      // Then.
      if (t->onComplete_ && t->OwnerAlive()) t->onComplete_();
      StartChained(*t, leftover);
    }
  }
  std::erase_if(active_, [](const TweenPtr& t) { return !t->IsActive() && !t->waiting_; });
}

}  // namespace engine
