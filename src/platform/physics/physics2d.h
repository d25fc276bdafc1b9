#pragma once
// Flat trigger areas. A BoxCollider2D is the rectangle of `offset` and `size` in its object's own
// x-y plane; it is placed with the object's world transform and tested in the world's x-y plane
// (the world z is ignored, as 2D physics does). After every fixed step the Physics2D service
// finds the pairs that overlap, where at least one of the two is a trigger, and tells both
// colliders through their `onTrigger` event: (true, other) when the pair starts overlapping,
// (false, other) when it stops, including when the other collider is disabled or destroyed.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"

namespace engine {

class World;

class BoxCollider2D : public Component {
 public:
  SEABED_COMPONENT(BoxCollider2D)
  static void Describe(Fields<BoxCollider2D>& f);

  Vector2 offset{};
  Vector2 size{1, 1};
  bool isTrigger = false;

  // (entered, the other collider); the other pointer is valid during the call only.
  Event<bool, BoxCollider2D*> onTrigger;

  // The rectangle's corners in world x-y, counter-clockwise from the lower left.
  void WorldCorners(Vector2 (&out)[4]) const;
  bool Overlaps(const BoxCollider2D& other) const;
  bool OverlapPoint(Vector2 point) const;

  void OnEnable() override;
  void OnDisable() override;
};

class Physics2D {
 public:
  explicit Physics2D(World& world);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // Runs once after every fixed step; tests may call it directly.
  void Step();
  // Pairs that overlap now (as of the last step).
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  bool IsTouching(const BoxCollider2D& a, const BoxCollider2D& b) const;
  // Colliders, in the order they were enabled, that contain the point.
  std::vector<BoxCollider2D*> OverlapPointAll(Vector2 point) const;

  void Add(BoxCollider2D* collider);
  void Remove(BoxCollider2D* collider);

 private:
  struct Contact {
    Ref<BoxCollider2D> a, b;
    int idA, idB;  // instance ids, so a pair is found again after one side is gone
  };
  World& world_;
  std::vector<Ref<BoxCollider2D>> colliders_;
  std::vector<Contact> contacts_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
