/*
 * Answers ray and sphere queries against oriented boxes by walking one flat list of colliders. A
 * box enters the list when it is enabled and leaves it when disabled, so the list order is the
 * enabling order, and ties and result order rest on it. A query drops colliders that fail the
 * shared filter, then leaves the geometry to the box, which works in its own frame and turns the
 * result back to world space. World scale is folded into the half extents, so that frame needs
 * rotation and translation alone.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace engine {

void BoxCollider::Describe(Fields<BoxCollider>& f) {
  f.add("center", &BoxCollider::center);
  f.add("size", &BoxCollider::size);
  f.add("isTrigger", &BoxCollider::isTrigger);
}

Vector3 BoxCollider::WorldCenter() const {
  return transform().TransformPoint(center);
}

// Absolute values keep the halves non-negative under a mirrored scale: size.x 2 at scale -3 gives
// 3, not -3, which would turn the clamp and slab ranges inside out.
Vector3 BoxCollider::WorldHalfExtents() const {
  const Vector3 s = Vector3::Scale(size, transform().lossyScale());
  return {std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
}

void BoxCollider::WorldBounds(Vector3& min, Vector3& max) const {
  const Vector3 c = WorldCenter();
  const Vector3 h = WorldHalfExtents();
  const Quaternion r = WorldRotation();
  const Vector3 axes[3] = {r * Vector3::right(), r * Vector3::up(), r * Vector3::forward()};
  // Sum the reach of the three box axes along each world axis. A box with halves of 1 turned 45
  // degrees about y reaches 0.707 + 0 + 0.707 = 1.414 along x.
  Vector3 extent{};
  for (int i = 0; i < 3; ++i) {
    extent.x += std::fabs(axes[i].x) * h[i];
    extent.y += std::fabs(axes[i].y) * h[i];
    extent.z += std::fabs(axes[i].z) * h[i];
  }
  min = c - extent;
  max = c + extent;
}

Vector3 BoxCollider::ClosestPoint(Vector3 point) const {
  const Vector3 c = WorldCenter();
  const Vector3 h = WorldHalfExtents();
  const Quaternion r = WorldRotation();
  Vector3 local = r.Inverse() * (point - c);
  local = {Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
           Mathf::Clamp(local.z, -h.z, h.z)};
  return c + r * local;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const float length = ray.direction.magnitude();
  // A direction too short to normalise hits nothing. Past this, dir has unit length, so slab
  // parameters are world distances and compare directly with maxDistance.
  if (length < 1e-12f) return false;
  const Vector3 dir = ray.direction / length;
  const Vector3 c = WorldCenter();
  const Vector3 h = WorldHalfExtents();
  const Quaternion r = WorldRotation();
  const Quaternion inv = r.Inverse();
  // Slab test in the box's own frame, where it is axis-aligned around the origin.
  const Vector3 o = inv * (ray.origin - c);
  const Vector3 d = inv * dir;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;  // parallel to the slab and outside it
      continue;
    }
    float t0 = (-h[i] - o[i]) / d[i];
    float t1 = (h[i] - o[i]) / d[i];
    float sign = -1;  // entering through the lower face
    // A ray going down the axis meets the upper face first. With o 5, h 1 and d -1, t0 is 6 and t1
    // is 4; after the swap it enters at 4 with normal +1.
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1;
    }
    // The box is entered at the last slab entry and left at the first exit; on equal entries the
    // earlier axis keeps the normal.
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  // Starting inside (or on the surface going out) is no hit; neither is a box behind the ray.
  if (tEnter < 0 || enterAxis < 0) return false;
  if (tEnter > maxDistance) return false;
  Vector3 localNormal{};
  localNormal[enterAxis] = enterSign;
  hit.distance = tEnter;
  hit.point = ray.origin + dir * tEnter;
  hit.normal = r * localNormal;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.gameObject = gameObject;
  return true;
}

void BoxCollider::OnEnable() {
  world().Get<Physics>().Add(this);
}
// Find may give null, and then there is no list to leave.
void BoxCollider::OnDisable() {
  if (Physics* physics = world().Find<Physics>()) physics->Remove(this);
}

// Physics ----------------------------------------------------------------------------------------

namespace {
bool Counts(const BoxCollider* c, const LayerMask& mask, bool hitTriggers) {
  return c && c->isActiveAndEnabled() && mask.Contains(c->layer()) && (hitTriggers || !c->isTrigger);
}
}  // namespace

void Physics::Add(BoxCollider* collider) {
  // The collider knows whether it is listed: a town's thousands of colliders are added without
  // searching the list for each.
  if (collider->listed_) return;
  collider->listed_ = true;
  colliders_.emplace_back(collider);
}

// Also sweeps out refs whose collider is gone. Clearing the flag lets a later Add list the
// collider again, at the end, so re-enabling changes its place in ties.
void Physics::Remove(BoxCollider* collider) {
  collider->listed_ = false;
  std::erase_if(colliders_, [collider](const Ref<BoxCollider>& c) { return !c || c.get() == collider; });
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                           bool hitTriggers) const {
  std::optional<RaycastHit> best;
  for (const auto& ref : colliders_) {
    const BoxCollider* c = ref.get();
    if (!Counts(c, mask, hitTriggers)) continue;
    RaycastHit hit;
    if (c->Raycast(ray, maxDistance, hit) && (!best || hit.distance < best->distance)) best = hit;
  }
  return best;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            bool hitTriggers) const {
  std::vector<RaycastHit> hits;
  for (const auto& ref : colliders_) {
    const BoxCollider* c = ref.get();
    if (!Counts(c, mask, hitTriggers)) continue;
    RaycastHit hit;
    if (c->Raycast(ray, maxDistance, hit)) hits.push_back(hit);
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<BoxCollider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                                 bool hitTriggers) const {
  std::vector<BoxCollider*> found;
  for (const auto& ref : colliders_) {
    BoxCollider* c = ref.get();
    if (!Counts(c, mask, hitTriggers)) continue;
    // Squared lengths are compared to spare a square root; a box that just reaches the sphere's
    // surface counts.
    if ((c->ClosestPoint(center) - center).sqrMagnitude() <= radius * radius) found.push_back(c);
  }
  return found;
}

}  // namespace engine
