/*
 * Works out world positions, rotations and scales by climbing the parent chain on each call, and
 * maintains the object tree with its active flags. Transform goes to its GameObject for parents
 * and children, so a change of parent there is what moves a transform to another space.
 * World-space values are not stored, but activeInHierarchy_ is, so a change of parent or of the
 * object's own flag must run RefreshActive before the World is told.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/world.h"

namespace engine {

// Transform ------------------------------------------------------------------------------------

Transform* Transform::parent() const {
  GameObject* p = gameObject->parent();
  return p ? &p->transform : nullptr;
}

// The parent's rotation goes on the left because the local one is applied first; the order matters
// for quaternions.
Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

// Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale the
// result is only an approximation.
Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

// Scales, rotates, then moves, and hands the result up. With scale 2, no rotation and position (1,
// 0, 0), the point (3, 0, 0) becomes (7, 0, 0) in the parent's space.
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localPosition + localRotation * Vector3::Scale(localScale, local);
  const Transform* up = parent();
  return up ? up->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost parent first: 7 goes back to (7 - 1) / 2 = 3. An
// axis scaled to nearly zero has no inverse and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* up = parent();
  const Vector3 inParent = up ? up->InverseTransformPoint(world) : world;
  const Vector3 unrotated = localRotation.Inverse() * (inParent - localPosition);
  auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, localScale.x), safeDiv(unrotated.y, localScale.y),
          safeDiv(unrotated.z, localScale.z)};
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = parent();
  // Normalised so that rounding errors do not build up over repeated calls.
  localRotation = p ? (p->rotation().Inverse() * world).Normalized() : world;
}

void Transform::Translate(Vector3 delta, bool relativeToSelf) {
  SetPosition(position() + (relativeToSelf ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 axis, float degrees) {
  localRotation = (localRotation * Quaternion::AngleAxis(degrees, axis)).Normalized();
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  SetRotation(Quaternion::LookRotation(worldTarget - position(), worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  gameObject->SetParent(newParent ? newParent->gameObject : nullptr, worldPositionStays);
}

int Transform::childCount() const {
  return static_cast<int>(gameObject->children().size());
}

Transform* Transform::GetChild(int index) const {
  const auto& c = gameObject->children();
  if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
  return &c[static_cast<size_t>(index)]->transform;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* found = gameObject->Find(path);
  return found ? &found->transform : nullptr;
}

// GameObject -----------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), world_(&world) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActive() {
  // Relies on the parent's stored flag, so the update must run from the top down.
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (GameObject* child : children_)
    child->RefreshActive();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  const bool was = activeInHierarchy();
  activeSelf_ = value;
  RefreshActive();
  // Under an inactive parent only the object's own flag changes, and the World is not called.
  // Otherwise it is called once, for this object and not for each descendant.
  if (was != activeInHierarchy()) world_->OnActiveChanged(*this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // never under its own descendant
  }
  const bool was = activeInHierarchy();
  // World values must be taken while the old parent is still in place, since they are computed
  // through it.
  const Vector3 worldPos = transform.position();
  const Quaternion worldRot = transform.rotation();
  const Vector3 worldScale = transform.lossyScale();
  world_->Detach(*this);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    scene_ = newParent->scene_;
  } else if (scene_) {
    scene_->roots.push_back(this);
  }
  RefreshActive();
  if (worldPositionStays) {
    transform.SetPosition(worldPos);
    transform.SetRotation(worldRot);
    const Vector3 parentScale = newParent ? newParent->transform.lossyScale() : Vector3::one();
    // World scale 6 under a parent of scale 2 gives local scale 3. Where the parent's axis is
    // nearly zero, the world value is used unchanged.
    auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    transform.localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                            safeDiv(worldScale.z, parentScale.z)};
  }
  if (was != activeInHierarchy()) world_->OnActiveChanged(*this);
}

int GameObject::GetSiblingIndex() const {
  // Without a parent or scene this searches the object's own children, where it cannot be found,
  // so the answer is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots : children_);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots : nullptr);
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  // The index counts positions after the object was taken out: moving A to 1 in A, B, C gives B,
  // A, C, and 99 puts it last.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(start, slash - start);
    // Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this object. Going
    // above the root with ".." ends in null.
    if (!part.empty() && part != ".") {
      const GameObject* next = nullptr;
      if (part == "..") {
        next = current->parent_;
      } else {
        for (const GameObject* child : current->children_) {
          // The first match in sibling order wins, and children being destroyed are passed over.
          if (child->name == part && !child->destroying_) {
            next = child;
            break;
          }
        }
      }
      current = next;
    }
    if (slash == path.size()) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
  // Starts with the root's own name, whereas Find starts below the object it is called on.
  std::string path = name;
  for (const GameObject* p = parent_; p; p = p->parent_)
    path = p->name + "/" + path;
  return path;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, bool wakeNow) {
  Component* raw = component.get();
  // The owner is set and the component stored before the World hears of it, so code run from there
  // can already reach its object.
  raw->gameObject = this;
  components_.push_back(std::move(component));
  world_->OnComponentAttached(*raw, wakeNow);
  return raw;
}

bool GameObject::IsRemoved(const Component* c) const {
  return c->removed_;
}

}  // namespace engine
