#pragma once
// The scene graph: named objects with a parent, ordered children, a transform, and any number
// of components. Objects are created and destroyed through their World, which owns them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class World;

// The component classes the frame looks for on every object, every frame (the draw lists and the
// UI walk): each sets its bit when made, so that GetComponent<T> and the walks tell them by a bit
// test instead of a dynamic_cast (which, failing, compares type names up the class tree). A class
// opts in with a specialisation beside its definition:
//   template <> inline constexpr uint16_t kComponentKind<Canvas> = ComponentKinds::kCanvas;
// and `MarkKind(ComponentKinds::kCanvas)` in its constructor. Other classes are cast as before.
namespace ComponentKinds {
inline constexpr uint16_t kCamera = 1, kRenderer = 2, kCanvas = 4, kCanvasGroup = 8, kGraphic = 16,
                          kLayoutGroup = 32, kScrollRect = 64, kButton = 128, kRectTransform = 256;
}
template <class T>
inline constexpr uint16_t kComponentKind = 0;

// Position, rotation and scale relative to the parent; world values are composed on demand.
class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject(&owner) {}

  GameObject* const gameObject;
  Vector3 localPosition{};
  Quaternion localRotation{};
  Vector3 localScale{1, 1, 1};

  Transform* parent() const;

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 lossyScale() const;
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

  // Moves along the object's own axes (relativeToSelf) or the world axes.
  void Translate(Vector3 delta, bool relativeToSelf = true);
  // Turns by degrees about an axis of the object's own frame.
  void Rotate(Vector3 axis, float degrees);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view path) const;
};

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Transform transform{*this};

  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool IsDestroying() const { return destroying_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
  // A descendant by slash-separated child names ("HUD/InfoPanel"); inactive children count.
  GameObject* Find(std::string_view path) const;
  // The path from the scene root, "/"-joined, for messages and the runner.
  std::string Path() const;

  // Components -------------------------------------------------------------------------------
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component, bool wakeNow = true);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // `c` as a T, or null (C is Component: a template so that it is complete where this is used).
  template <class T, class C>
  static T* As(C* c) {
    if constexpr (kComponentKind<T> != 0) {
      return (c->kinds() & kComponentKind<T>) != 0 ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = As<T>(c.get()); t && !IsRemoved(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
  }
  // `f(T*)` for each of the object's live T components, in order, without a list made.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (const auto& c : components_) {
      if (auto* t = As<T>(c.get()); t && !IsRemoved(c.get())) f(t);
    }
  }
  // Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    return FindBelow<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // `f(Component*)` for every live component of this object and of its active descendants, depth
  // first, each object's own before its children's (the order GetComponentsInChildren gives);
  // none when this object is inactive.
  template <class F>
  void ForEachActiveComponent(F&& f) const {
    if (activeInHierarchy()) VisitBelow(f);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

 private:
  friend class World;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    CollectBelow<T>(out, includeInactive);
  }
  template <class T>
  T* FindBelow(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      if (T* t = child->FindBelow<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  // These two below an object already known to be active (or with inactive ones asked for): each
  // child needs only its own switch looked at, not its parents' again.
  template <class T>
  void CollectBelow(std::vector<T*>& out, bool includeInactive) const {
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    for (GameObject* child : children_) {
      if (includeInactive || child->activeSelf_) child->CollectBelow<T>(out, includeInactive);
    }
  }
  template <class F>
  void VisitBelow(F& f) const {
    for (const auto& c : components_) {
      if (!IsRemoved(c.get())) f(c.get());
    }
    for (GameObject* child : children_) {
      if (child->activeSelf_) child->VisitBelow(f);
    }
  }
  bool IsRemoved(const Component* c) const;
  // Works out activeInHierarchy_ again for this object and everything under it.
  void RefreshActive();

  World* world_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  size_t slot_ = SIZE_MAX;  // in the world's list of live objects
  bool activeSelf_ = true;
  // activeSelf_ of this object and all its parents, kept up to date by RefreshActive whenever a
  // switch or a parent changes (asked for by every step of every component each frame).
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  // True once the object has been active in the hierarchy (its components have woken).
  bool awakened_ = false;
};

}  // namespace engine
