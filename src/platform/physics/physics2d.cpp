/*
 * Places rectangles in the world x-y plane, tests them for overlap and reports changes between
 * fixed steps. Enabled colliders list themselves with the service; its step builds the present
 * contacts, compares them with the stored ones, stores the new set and then raises leave events
 * before enter events. IsTouching and contactCount read that stored set, while OverlapPointAll
 * tests the corners as they are at the call. The shape tests start from WorldCorners and rely on
 * its corners following the outline.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/world.h"

namespace engine {

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) {
  f.add("offset", &BoxCollider2D::offset);
  f.add("size", &BoxCollider2D::size);
  f.add("isTrigger", &BoxCollider2D::isTrigger);
}

void BoxCollider2D::WorldCorners(Vector2 (&out)[4]) const {
  const Vector2 h = size / 2;
  const Vector2 local[4] = {{offset.x - h.x, offset.y - h.y},
                            {offset.x + h.x, offset.y - h.y},
                            {offset.x + h.x, offset.y + h.y},
                            {offset.x - h.x, offset.y + h.y}};
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<Vector2>(transform().TransformPoint(Vector3(local[i])));
}

namespace {
float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}
float Dot(Vector2 a, Vector2 b) {
  return a.x * b.x + a.y * b.y;
}

// Separating-axis test of two convex quadrilaterals (either winding; degenerate ones are
// segments or points and still work, as their edge normals are then shared or zero).
bool QuadsOverlap(const Vector2 (&a)[4], const Vector2 (&b)[4]) {
  // Looks for a gap along the edge normals of p alone, so the caller runs it both ways round.
  auto separated = [](const Vector2(&p)[4], const Vector2(&q)[4]) {
    for (int i = 0; i < 4; ++i) {
      const Vector2 edge = p[(i + 1) % 4] - p[i];
      const Vector2 axis{-edge.y, edge.x};
      // A zero-length edge gives a zero axis, on which all projections are 0 and no gap can show.
      if (Dot(axis, axis) < 1e-12f) continue;
      float minP = Dot(axis, p[0]), maxP = minP, minQ = Dot(axis, q[0]), maxQ = minQ;
      for (int k = 1; k < 4; ++k) {
        minP = std::min(minP, Dot(axis, p[k]));
        maxP = std::max(maxP, Dot(axis, p[k]));
        minQ = std::min(minQ, Dot(axis, q[k]));
        maxQ = std::max(maxQ, Dot(axis, q[k]));
      }
      // Strict comparisons make touching count as overlap: ranges 0 to 1 and 1 to 2 are not
      // separated.
      if (maxP < minQ || maxQ < minP) return true;
    }
    return false;
  };
  return !separated(a, b) && !separated(b, a);
}
}  // namespace

bool BoxCollider2D::Overlaps(const BoxCollider2D& other) const {
  Vector2 a[4], b[4];
  WorldCorners(a);
  other.WorldCorners(b);
  return QuadsOverlap(a, b);
}

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
  Vector2 q[4];
  WorldCorners(q);
  // Inside when on the same side of every edge (either winding).
  bool anyPositive = false, anyNegative = false;
  for (int i = 0; i < 4; ++i) {
    // For corners (0,0), (2,0), (2,2), (0,2), the point (3,1) gives 2 at the first edge and -2 at
    // the second, so it is outside; a point on an edge gives 0 there and sets neither flag.
    const float c = Cross(q[(i + 1) % 4] - q[i], point - q[i]);
    if (c > 1e-6f) anyPositive = true;
    if (c < -1e-6f) anyNegative = true;
  }
  return !(anyPositive && anyNegative);
}

void BoxCollider2D::OnEnable() {
  world().Get<Physics2D>().Add(this);
}
void BoxCollider2D::OnDisable() {
  if (Physics2D* p = world().Find<Physics2D>()) p->Remove(this);
}

// Physics2D -------------------------------------------------------------------------------------

Physics2D::Physics2D(World& world) : world_(world) {
  // The step callback may be called after this service is gone; the weak token, dead once alive_
  // is destroyed, stops it from touching this.
  std::weak_ptr<int> alive = alive_;
  world_.afterFixedStep.Add([this, alive] {
    if (!alive.expired()) Step();
  });
}

Physics2D::~Physics2D() = default;

void Physics2D::Add(BoxCollider2D* collider) {
  for (const auto& c : colliders_) {
    if (c.get() == collider) return;
  }
  colliders_.emplace_back(collider);
}

void Physics2D::Remove(BoxCollider2D* collider) {
  // The pairs it was in end at the next step, so both sides hear it leave.
  std::erase_if(colliders_, [collider](const Ref<BoxCollider2D>& c) { return !c || c.get() == collider; });
}

bool Physics2D::IsTouching(const BoxCollider2D& a, const BoxCollider2D& b) const {
  for (const Contact& c : contacts_) {
    if ((c.a.get() == &a && c.b.get() == &b) || (c.a.get() == &b && c.b.get() == &a)) return true;
  }
  return false;
}

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 point) const {
  std::vector<BoxCollider2D*> out;
  for (const auto& ref : colliders_) {
    BoxCollider2D* c = ref.get();
    if (c && c->isActiveAndEnabled() && c->OverlapPoint(point)) out.push_back(c);
  }
  return out;
}

void Physics2D::Step() {
  // Following a dead Ref is fatal, so they go before the loop below follows each one.
  std::erase_if(colliders_, [](const Ref<BoxCollider2D>& c) { return !c; });
  std::vector<BoxCollider2D*> live;
  for (const auto& ref : colliders_) {
    if (ref->isActiveAndEnabled()) live.push_back(ref.get());
  }
  std::vector<Contact> now;
  for (size_t i = 0; i < live.size(); ++i) {
    for (size_t j = i + 1; j < live.size(); ++j) {
      BoxCollider2D* a = live[i];
      BoxCollider2D* b = live[j];
      if (!a->isTrigger && !b->isTrigger) continue;
      if (a->gameObject == b->gameObject) continue;
      if (a->Overlaps(*b)) now.push_back({a, b, a->GetInstanceID(), b->GetInstanceID()});
    }
  }
  // Compared by id in either order, since a collider that was disabled and enabled again moves to
  // the end of the list and may swap sides.
  auto samePair = [](const Contact& x, const Contact& y) {
    return (x.idA == y.idA && x.idB == y.idB) || (x.idA == y.idB && x.idB == y.idA);
  };
  std::vector<Contact> entered, left;
  for (const Contact& c : now) {
    if (std::none_of(contacts_.begin(), contacts_.end(), [&](const Contact& o) { return samePair(c, o); }))
      entered.push_back(c);
  }
  for (const Contact& c : contacts_) {
    if (std::none_of(now.begin(), now.end(), [&](const Contact& o) { return samePair(c, o); }))
      left.push_back(c);
  }
  // Stored before the events, so a listener that asks IsTouching gets the new state; left and
  // entered are separate copies and stay intact.
  contacts_ = std::move(now);
  // Listeners may destroy or disable colliders: every call re-checks both sides.
  for (const Contact& c : left) {
    // A destroyed side is skipped, and the survivor hears the leave with a null other.
    if (c.a) c.a->onTrigger.Invoke(false, c.b.get());
    if (c.b) c.b->onTrigger.Invoke(false, c.a.get());
  }
  for (const Contact& c : entered) {
    if (c.a) c.a->onTrigger.Invoke(true, c.b.get());
    if (c.b) c.b->onTrigger.Invoke(true, c.a.get());
  }
}

}  // namespace engine
