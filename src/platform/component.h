#pragma once
// A component is one piece of behaviour on a scene object. The world calls its lifecycle
// steps in the order engines use:
//   Awake (on creation, or when its object first becomes active) -> OnEnable ->
//   Start (before its first FixedUpdate/Update) -> FixedUpdate* -> Update -> LateUpdate ->
//   OnDisable -> OnDestroy (at the end of the frame in which it was destroyed),
// plus OnApplicationPause and OnApplicationQuit.
#include <functional>
#include <string>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/reflect.h"

namespace engine {

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject = nullptr;
  Transform& transform() const { return gameObject->transform; }
  World& world() const { return gameObject->world(); }
  const std::string& name() const { return gameObject->name; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // The ComponentKinds bits of the classes this one is (see kComponentKind).
  uint16_t kinds() const { return kinds_; }
  bool isActiveAndEnabled() const { return enabled_ && gameObject && gameObject->activeInHierarchy(); }

  // Lifecycle (all optional).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A class without its own step lands here once and is left out of that step from then on.
  virtual void FixedUpdate() { stepsSkipped_ |= kSkipsFixedUpdate; }
  virtual void Update() { stepsSkipped_ |= kSkipsUpdate; }
  virtual void LateUpdate() { stepsSkipped_ |= kSkipsLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Scheduling of a named method on this component. The calls wait while the object is
  // inactive and are dropped when the component is destroyed.
  void Invoke(const std::string& method, float delay);  // a method registered for the type
  void Invoke(const std::string& method, std::function<void()> fn, float delay);
  void InvokeRepeating(const std::string& method, float delay, float interval);
  void InvokeRepeating(const std::string& method, std::function<void()> fn, float delay, float interval);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  bool IsInvoking() const;

  // A callback naming this component's method, for timers and events that dismiss by method.
  Action MakeAction(std::string method, std::function<void()> fn) const {
    return Action(this, std::move(method), std::move(fn));
  }

  template <class T>
  T* GetComponent() const {
    return gameObject->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return gameObject->GetComponentsInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    return gameObject->GetComponentInParent<T>();
  }

  // Reflection: the type's described fields and methods (null for undescribed types).
  virtual const TypeInfo* GetTypeInfo() const { return nullptr; }
  std::string TypeName() const;

 protected:
  void MarkKind(uint16_t kind) { kinds_ = static_cast<uint16_t>(kinds_ | kind); }

 public:
  // The type's execution order, looked up once: the world sorts by it whenever objects wake.
  int ExecutionOrder() const { return orderKnown_ ? order_ : LookUpExecutionOrder(); }

 private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool removed_ = false;       // Destroy(component) is pending
  bool registered_ = false;    // in the world's update list
  bool startPending_ = false;  // in the world's list of Start calls to make
  int LookUpExecutionOrder() const;
  mutable bool orderKnown_ = false;
  mutable int order_ = 0;
  bool partsGiven_ = false;  // built from content, which gave its parts (FieldInfo::part)
  static constexpr unsigned char kSkipsFixedUpdate = 1, kSkipsUpdate = 2, kSkipsLateUpdate = 4;
  unsigned char stepsSkipped_ = 0;  // the steps whose empty default this component reached
  uint16_t kinds_ = 0;
};

}  // namespace engine
