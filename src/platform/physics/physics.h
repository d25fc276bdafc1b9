#pragma once
// Box colliders and the queries the game makes against them: ray casts through a layer mask
// (taps, the pointer's ground point) and sphere overlaps. Colliders are oriented boxes: the
// box of `center` and `size` in the object's own frame, turned with its world rotation and
// stretched by its lossy scale. A collider counts while it is enabled and its object is active.
#include <limits>
#include <optional>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace engine {

class BoxCollider;
class World;

struct RaycastHit {
  Vector3 point{};
  Vector3 normal{};  // the face the ray entered through, in world space
  float distance = 0;
  // Valid for the frame of the query only: keep a Ref<> to hold on to them.
  BoxCollider* collider = nullptr;
  GameObject* gameObject = nullptr;
};

class BoxCollider : public Component {
 public:
  SEABED_COMPONENT(BoxCollider)
  static void Describe(Fields<BoxCollider>& f);

  Vector3 center{};
  Vector3 size{1, 1, 1};
  bool isTrigger = false;

  int layer() const { return gameObject->layer; }
  // The box in world space: its centre, its axes (unit vectors) and half its extent along each.
  Vector3 WorldCenter() const;
  Vector3 WorldHalfExtents() const;
  Quaternion WorldRotation() const { return transform().rotation(); }
  // The smallest world-axis box around the collider, as min and max corners.
  void WorldBounds(Vector3& min, Vector3& max) const;
  // The nearest point of the box to `point` (the point itself when inside).
  Vector3 ClosestPoint(Vector3 point) const;

  // A ray that starts inside the box does not hit it, as engines answer; maxDistance may be
  // infinite. The ray's direction need not be unit length.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  bool listed_ = false;  // in the world's list of colliders (Physics::Add)
};

// The world's 3D physics queries (world.Get<Physics>()).
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit of an enabled collider on an active object whose layer is in the mask.
  // Ties go to the collider enabled first, so a scene answers the same way every run.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity, LayerMask mask = {},
                                    bool hitTriggers = true) const;
  // Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, LayerMask mask = {},
                                     bool hitTriggers = true) const;
  // Colliders that touch or contain the sphere, in the order they were enabled.
  std::vector<BoxCollider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = {},
                                          bool hitTriggers = true) const;

  // Called by colliders as they are enabled and disabled.
  void Add(BoxCollider* collider);
  void Remove(BoxCollider* collider);
  int colliderCount() const { return static_cast<int>(colliders_.size()); }

 private:
  std::vector<Ref<BoxCollider>> colliders_;
};

}  // namespace engine
