#pragma once
// A single component of type T that is made on first use when the scene has none: the first
// T of the running world, else a new T on the object named after the type (made if missing).
// The ad service is built on it. It is kept as the world's T (World::Service), which reads null
// once that T is destroyed (a test's world torn down, say), so the next use finds or makes a
// fresh one.
//
//   class AdsManager : public Singleton<AdsManager> { public: SEABED_COMPONENT(AdsManager) ... };
//   AdsManager::Instance()->ShowRewarded(...);
//
// The game scene's managers are the world's services too, claimed on creation with ClaimService
// below, and reached with world.Service<T>().
#include <string>
#include <typeinfo>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/world.h"

// The duplicate rule of most managers: the first one becomes the world's T, a later one destroys
// its own object (at the end of the frame). True when `self` is the world's T.
//
//   void Products::Awake() { ClaimService(*this); }
template <class T>
bool ClaimService(T& self) {
  engine::World& world = self.world();
  if (T* current = world.template Service<T>(); current && current != &self) {
    world.Destroy(self.gameObject);
    return false;
  }
  world.SetService(&self);
  return true;
}

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    if (T* existing = world->Service<T>()) return existing;
    T* found = world->FindObjectOfType<T>();
    if (!found) {
      const std::string name = TypeNameOf();
      engine::GameObject* holder = FindActiveNamed(*world, name);
      if (!holder) holder = world->CreateObject(name);
      found = holder->AddComponent<T>();
    }
    world->SetService(found);
    return found;
  }

  void OnApplicationQuit() override {
    if (world().template Service<T>() == this) world().template SetService<T>(nullptr);
  }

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
