/*
 * Moves objects over a flat walkable rectangle. NavSurface writes its bounds into the world's
 * shared NavArea, and the agent and the character controller clamp the positions they set against
 * that area. SetDestination only records a target; the walking, turning and arrival event happen
 * in Update, frame by frame. Distances are measured on the x-z plane, so height plays no part in
 * arriving.
 */
#include "platform/nav/navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/world.h"

namespace engine {

void NavArea::Set(Vector2 lo, Vector2 hi) {
  bounded = true;
  // Sorting each axis lets the corners come in any order; Contains and Clamp rely on min not
  // exceeding max.
  min = {std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
  max = {std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
}

bool NavArea::Contains(Vector3 p) const {
  // The y of min and max is world z. Both edges count as inside, so a clamped point is always
  // contained.
  return !bounded || (p.x >= min.x && p.x <= max.x && p.z >= min.y && p.z <= max.y);
}

Vector3 NavArea::Clamp(Vector3 p) const {
  if (!bounded) return p;
  return {Mathf::Clamp(p.x, min.x, max.x), p.y, Mathf::Clamp(p.z, min.y, max.y)};
}

void NavSurface::Describe(Fields<NavSurface>& f) {
  f.add("center", &NavSurface::center);
  f.add("size", &NavSurface::size);
}

void NavSurface::Apply() {
  const Vector3 c = transform().position() + center;
  const Vector2 h = size / 2;
  // Only position and offset count, not the object's rotation or scale. A 100 by 100 surface at
  // the origin spans -50 to 50 on both axes. The area is replaced, not joined, so the last surface
  // applied wins.
  world().Get<NavArea>().Set({c.x - h.x, c.z - h.y}, {c.x + h.x, c.z + h.y});
}

void NavMeshObstacle::Describe(Fields<NavMeshObstacle>& f) {
  f.add("center", &NavMeshObstacle::center);
  f.add("size", &NavMeshObstacle::size);
}

// NavMeshAgent ------------------------------------------------------------------------------------

void NavMeshAgent::Describe(Fields<NavMeshAgent>& f) {
  f.add("speed", &NavMeshAgent::speed);
  f.add("angularSpeed", &NavMeshAgent::angularSpeed);
  f.add("stoppingDistance", &NavMeshAgent::stoppingDistance);
  f.add("isStopped", &NavMeshAgent::isStopped);
  f.add("updatePosition", &NavMeshAgent::updatePosition);
  f.add("updateRotation", &NavMeshAgent::updateRotation);
  f.property("destination", [](const NavMeshAgent& a) { return a.destination(); });
  f.property("remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); });
  f.property("hasPath", [](const NavMeshAgent& a) { return a.hasPath(); });
  f.property("arrived", [](const NavMeshAgent& a) { return a.arrived(); });
  f.method("SetDestination", &NavMeshAgent::SetDestinationTo);
  f.method("ResetPath", &NavMeshAgent::ResetPath);
}

namespace {
// Ignores y: the agent keeps its height, so a target above or below could otherwise never be
// reached.
float Planar(Vector3 a, Vector3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

bool NavMeshAgent::SetDestination(Vector3 target) {
  // A refused call leaves the earlier destination and path as they were.
  if (!isActiveAndEnabled()) return false;
  destination_ = world().Get<NavArea>().Clamp(target);
  hasDestination_ = true;
  hasPath_ = true;
  // Clearing this allows a new arrival. Even a target already within reach is reported by the next
  // Update, not from here.
  arrived_ = false;
  return true;
}

void NavMeshAgent::ResetPath() {
  // The destination itself is kept, so remainingDistance still measures to it after the path is
  // gone.
  hasPath_ = false;
  velocity_ = {};
}

void NavMeshAgent::Warp(Vector3 position) {
  transform().SetPosition(world().Get<NavArea>().Clamp(position));
}

float NavMeshAgent::remainingDistance() const {
  return hasDestination_ ? Planar(transform().position(), destination_) : 0.0f;
}

Vector3 NavMeshAgent::desiredVelocity() const {
  if (!hasPath_ || isStopped) return {};
  const Vector3 here = transform().position();
  const float left = Planar(here, destination_);
  // The second test prevents a division by zero when stoppingDistance is 0 and the agent stands on
  // its target.
  if (left <= stoppingDistance || left < 1e-6f) return {};
  // Scales the offset to length speed: for an offset of (3, 4), left is 5, and 3.5 / 5 = 0.7 gives
  // (2.1, 0, 2.8).
  return Vector3{destination_.x - here.x, 0, destination_.z - here.z} * (speed / left);
}

void NavMeshAgent::Update() {
  // Reset first, so each early return below reports an agent at rest.
  velocity_ = {};
  if (!hasPath_) return;
  const Vector3 here = transform().position();
  const float left = Planar(here, destination_);
  // Tested before isStopped, so a stopped agent already in range still arrives. The small margin
  // absorbs rounding from the step that ended on the edge.
  if (left <= stoppingDistance + 1e-5f) {
    hasPath_ = false;
    if (!arrived_) {
      arrived_ = true;
      onArrived.Invoke();
    }
    return;
  }
  if (isStopped) return;
  const float dt = world().clock.deltaTime;
  // Never beyond the stopping distance: the agent halts on its edge.
  const float step = std::min(speed * dt, left - stoppingDistance);
  const Vector3 dir{(destination_.x - here.x) / left, 0, (destination_.z - here.z) / left};
  // Derived from the shortened step: at speed 3.5 and dt 0.1 with 0.2 left, the step is 0.2 and
  // the velocity 2. A frame time of zero leaves it at zero.
  if (dt > 0) velocity_ = dir * (step / dt);
  if (updatePosition) transform().SetPosition(world().Get<NavArea>().Clamp(here + dir * step));
  if (updateRotation && step > 0) {
    const Quaternion want = Quaternion::LookRotation(dir, Vector3::up());
    const Quaternion now = transform().rotation();
    const float angle = Quaternion::Angle(now, want);
    // The largest turn this frame: 120 degrees per second at dt 0.1 allows 12, so a 90 degree turn
    // is blended by 12 / 90. The 1e-3 test below avoids dividing by a tiny angle.
    const float turn = angularSpeed * dt;
    transform().SetRotation(angle <= turn || angle < 1e-3f ? want
                                                           : Quaternion::Slerp(now, want, turn / angle));
  }
  // Reports arrival in the frame that covers the last stretch. Without updatePosition something
  // else moves the body, so the check at the top of a later Update finds it. The flags are set
  // before the event, so a handler may call SetDestination and its new path survives.
  if (updatePosition && left - step <= stoppingDistance + 1e-5f) {
    hasPath_ = false;
    arrived_ = true;
    onArrived.Invoke();
  }
}

// CharacterController -----------------------------------------------------------------------------

void CharacterController::Describe(Fields<CharacterController>& f) {
  f.add("center", &CharacterController::center);
  f.add("radius", &CharacterController::radius);
  f.add("height", &CharacterController::height);
}

void CharacterController::Move(Vector3 motion) {
  const Vector3 from = transform().position();
  const Vector3 to = world().Get<NavArea>().Clamp(from + motion);
  transform().SetPosition(to);
  const float dt = world().clock.deltaTime;
  // Uses the distance really covered after clamping, so pushing against the edge of the area shows
  // up as a lower velocity. A further Move in the same frame replaces the value.
  velocity_ = dt > 0 ? (to - from) / dt : Vector3{};
}

void CharacterController::SimpleMove(Vector3 speedVector) {
  Move(speedVector * world().clock.deltaTime);
}

}  // namespace engine
