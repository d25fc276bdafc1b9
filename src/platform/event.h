#pragma once
// Events are lists of listeners. A listener may name its owner: once the owner is destroyed
// the listener is skipped and dropped, so an event never calls a destroyed object.
// Callbacks that must be found again (to dismiss a timer, to unsubscribe) carry an identity:
// the owner and a method name, the way a delegate names an object and a method.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace engine {

// A no-argument callback bound to an object's method.
struct Action {
  const Object* target = nullptr;
  std::weak_ptr<const void> life;
  bool hasTarget = false;
  std::string method;
  std::function<void()> fn;

  Action() = default;
  Action(std::function<void()> f) : fn(std::move(f)) {}  // NOLINT: a plain function converts
  Action(const Object* owner, std::string methodName, std::function<void()> f)
      : target(owner), hasTarget(owner != nullptr), method(std::move(methodName)), fn(std::move(f)) {
    if (owner) life = owner->LifeToken();
  }

  bool IsCallable() const { return fn && (!hasTarget || !life.expired()); }
  // The same method on the same object (plain functions have no identity).
  bool SameMethod(const Action& other) const {
    return hasTarget && other.hasTarget && target == other.target && method == other.method;
  }
  void operator()() const {
    if (IsCallable()) fn();
  }
  explicit operator bool() const { return static_cast<bool>(fn); }
};

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  // Adds a listener; with an owner the listener dies with it.
  ListenerId Add(const Object* owner, std::function<void(Args...)> fn, std::string method = {}) {
    Listener l;
    l.id = ++nextId_;
    l.fn = std::move(fn);
    l.method = std::move(method);
    if (owner) {
      l.owner = owner;
      l.life = owner->LifeToken();
      l.hasOwner = true;
    }
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
  }
  ListenerId Add(std::function<void(Args...)> fn) { return Add(nullptr, std::move(fn)); }

  void Remove(ListenerId id) {
    for (auto& l : listeners_) {
      if (l.id == id) l.removed = true;
    }
    Compact();
  }
  // Removes the first listener of that owner and method, as removing a delegate does.
  void Remove(const Object* owner, const std::string& method) {
    for (auto& l : listeners_) {
      if (!l.removed && l.hasOwner && l.owner == owner && l.method == method) {
        l.removed = true;
        break;
      }
    }
    Compact();
  }
  void RemoveAll(const Object* owner) {
    for (auto& l : listeners_) {
      if (l.hasOwner && l.owner == owner) l.removed = true;
    }
    Compact();
  }
  void Clear() {
    for (auto& l : listeners_)
      l.removed = true;
    Compact();
  }

  // Calls every listener present when the call starts, in the order they were added; listeners
  // removed or destroyed during the call are skipped.
  void Invoke(Args... args) {
    ++invoking_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (listeners_[i].removed) continue;
      if (listeners_[i].hasOwner && listeners_[i].life.expired()) {
        listeners_[i].removed = true;
        continue;
      }
      auto fn = listeners_[i].fn;  // the listener may remove itself while it runs
      fn(args...);
    }
    --invoking_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

  size_t Count() const {
    size_t n = 0;
    for (const auto& l : listeners_) {
      if (!l.removed && !(l.hasOwner && l.life.expired())) ++n;
    }
    return n;
  }

 private:
  struct Listener {
    ListenerId id = 0;
    std::function<void(Args...)> fn;
    const Object* owner = nullptr;
    std::weak_ptr<const void> life;
    bool hasOwner = false;
    bool removed = false;
    std::string method;
  };
  void Compact() {
    if (invoking_ > 0) return;
    std::erase_if(listeners_,
                  [](const Listener& l) { return l.removed || (l.hasOwner && l.life.expired()); });
  }
  std::vector<Listener> listeners_;
  ListenerId nextId_ = 0;
  int invoking_ = 0;
};

}  // namespace engine
