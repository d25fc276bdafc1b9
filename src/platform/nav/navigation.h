#pragma once
// Walking. The walkable area is one rectangle of the horizontal x-z plane (the NavArea service,
// set by a NavSurface in the scene; without one the whole plane is walkable). An agent walks
// straight toward its destination at its speed, keeping its height, and stops once it is
// within its stopping distance; destinations off the area are pulled onto its nearest point.
// Obstacles are carried for the game (switched off while a building is moved) and do not bend
// paths: the world's objects stand on a grid the creatures walk around by their wander points.
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"

namespace engine {

class NavArea {
 public:
  bool bounded = false;
  Vector2 min{};  // world x, z
  Vector2 max{};
  void Set(Vector2 lo, Vector2 hi);
  bool Contains(Vector3 p) const;
  // The nearest point of the area, at the same height.
  Vector3 Clamp(Vector3 p) const;
};

// Marks the walkable rectangle: `size` (x, z) around the object's position plus `center`.
class NavSurface : public Component {
 public:
  SEABED_COMPONENT(NavSurface)
  static void Describe(Fields<NavSurface>& f);
  Vector3 center{};
  Vector2 size{100, 100};
  void Awake() override { Apply(); }
  void OnEnable() override { Apply(); }
  void Apply();
};

class NavMeshObstacle : public Component {
 public:
  SEABED_COMPONENT(NavMeshObstacle)
  static void Describe(Fields<NavMeshObstacle>& f);
  Vector3 center{};
  Vector3 size{1, 1, 1};
};

class NavMeshAgent : public Component {
 public:
  SEABED_COMPONENT(NavMeshAgent)
  static void Describe(Fields<NavMeshAgent>& f);

  float speed = 3.5f;
  float angularSpeed = 120;  // degrees per second, when updateRotation
  float stoppingDistance = 0;
  bool isStopped = false;
  // The agent moves its object itself; with updatePosition off it only steers (desiredVelocity)
  // and a motor moves the body.
  bool updatePosition = true;
  bool updateRotation = true;

  // Sets the destination (pulled onto the walkable area); false when the agent is disabled.
  bool SetDestination(Vector3 target);
  void SetDestinationTo(Vector3 target) { SetDestination(target); }
  void ResetPath();
  // Puts the agent at the point (on the area) at once, keeping its destination.
  void Warp(Vector3 position);

  Vector3 destination() const { return destination_; }
  bool hasPath() const { return hasPath_; }
  // Straight-line distance left on the ground plane (0 before any destination).
  float remainingDistance() const;
  // The velocity it moved with in the last update, and the one it would like to move with now.
  Vector3 velocity() const { return velocity_; }
  Vector3 desiredVelocity() const;
  // Reached: a destination was set and the agent is within its stopping distance of it.
  bool arrived() const { return arrived_; }
  Event<> onArrived;

  void Update() override;

 private:
  Vector3 destination_{};
  bool hasDestination_ = false;
  bool hasPath_ = false;
  bool arrived_ = false;
  Vector3 velocity_{};
};

// A body that is moved by asking: Move(motion) moves it at once by that much (kept on the
// walkable area); velocity is the last motion over the frame time.
class CharacterController : public Component {
 public:
  SEABED_COMPONENT(CharacterController)
  static void Describe(Fields<CharacterController>& f);
  Vector3 center{};
  float radius = 0.5f;
  float height = 2;
  bool isGrounded() const { return true; }
  void Move(Vector3 motion);
  // Moves by speed × the frame time.
  void SimpleMove(Vector3 speedVector);
  Vector3 velocity() const { return velocity_; }

 private:
  Vector3 velocity_{};
};

}  // namespace engine
