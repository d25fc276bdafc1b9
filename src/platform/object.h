#pragma once
// Base of everything that lives in a scene (objects and components): an identity number and a
// liveness token. References between scene objects are `Ref<T>`: they read as null once the
// target is destroyed, the way engines answer a destroyed object, so no code can follow a
// dangling pointer whatever order objects die in.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/log.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // One number per object, unique in the process; used in tween tags ("Focus_" + id).
  int GetInstanceID() const { return instanceId_; }
  bool IsAlive() const { return static_cast<bool>(life_); }
  std::weak_ptr<const void> LifeToken() const { return life_; }

 protected:
  // Called by the world when the object is really destroyed: every Ref to it reads null after.
  void Expire() { life_.reset(); }
  friend class World;
  friend class GameObject;

 private:
  int instanceId_;
  std::shared_ptr<const void> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}             // NOLINT: null converts implicitly, as a pointer does
  Ref(T* target) { Reset(target); }  // NOLINT: a pointer converts implicitly
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}  // NOLINT

  void Reset(T* target = nullptr) {
    ptr_ = target;
    if (target) {
      life_ = static_cast<const Object*>(target)->LifeToken();
    } else {
      life_.reset();
    }
  }

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) Fatal(std::string("null reference followed: ") + typeid(T).name());
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }  // NOLINT: reads like a pointer

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
