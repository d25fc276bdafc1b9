#pragma once
// A single component of type T that is made on first use when the scene has none: the first
// T of the running world, else a new T on the object named after the type (made if missing).
// The ad service is built on it. The reference reads null once that T is destroyed (a test's
// world torn down, say), so the next use finds or makes a fresh one.
//
//   class AdsManager : public Singleton<AdsManager> { public: SEABED_COMPONENT(AdsManager) ... };
//   AdsManager::Instance()->ShowRewarded(...);
//
// The game scene's managers keep a plain class-wide `Instance` instead, claimed on creation with
// ClaimInstance below.
#include <string>
#include <typeinfo>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/world.h"

// The duplicate rule of the managers with a class-wide `Instance`: the first one registers, a later
// one destroys its own object (at the end of the frame). True when `self` is the instance.
//
//   void Products::Awake() { ClaimInstance(Instance, *this); }
template <class T>
bool ClaimInstance(T*& instance, T& self) {
  if (instance && instance != &self) {
    self.world().Destroy(self.gameObject);
    return false;
  }
  instance = &self;
  return true;
}

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* existing = _instance.get()) return existing;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    T* found = world->FindObjectOfType<T>();
    if (!found) {
      const std::string name = TypeNameOf();
      engine::GameObject* holder = FindActiveNamed(*world, name);
      if (!holder) holder = world->CreateObject(name);
      found = holder->AddComponent<T>();
    }
    _instance = found;
    return found;
  }

  void OnApplicationQuit() override { _instance = nullptr; }

 protected:
  inline static engine::Ref<T> _instance;

 private:
  static std::string TypeNameOf() {
    if constexpr (requires { T::StaticTypeName(); }) {
      return T::StaticTypeName();
    } else {
      return typeid(T).name();
    }
  }
  static engine::GameObject* FindActiveNamed(engine::World& world, const std::string& name) {
    for (engine::GameObject* root : world.RootObjects()) {
      if (engine::GameObject* hit = FindIn(*root, name)) return hit;
    }
    return nullptr;
  }
  static engine::GameObject* FindIn(engine::GameObject& object, const std::string& name) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return nullptr;
    if (object.name == name) return &object;
    for (engine::GameObject* child : object.children()) {
      if (engine::GameObject* hit = FindIn(*child, name)) return hit;
    }
    return nullptr;
  }
};
