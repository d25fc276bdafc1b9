/*
 * Places unit boxes in a fresh world and checks what rays, spheres and 2D trigger steps report
 * about them. The 3D tests ask the physics service directly and compare hits with distances worked
 * out by hand, so a case usually sits just to one side of a face or corner. The 2D tests instead
 * move or switch colliders, run a frame and read a log that the colliders' listeners fill. Each
 * test has its own world, so no box carries over to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "platform/world.h"

namespace {

using engine::BoxCollider;
using engine::BoxCollider2D;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::Quaternion;
using engine::Ray;
using engine::Vector3;
using engine::World;

// Sets one bit per layer, so {8, 9} gives 256 + 512 = 768. It starts from an explicit 0 because a
// default LayerMask stands for every layer. Layers must lie in the range of bits an int can shift.
LayerMask Mask(std::initializer_list<int> layers) {
  LayerMask m{0};
  for (int l : layers)
    m.value |= 1 << l;
  return m;
}

class RaycastTest : public ::testing::Test {
 protected:
  // The box is centred on the position, so with the default size it reaches 0.5 to each side. The
  // world owns the object, and the returned pointer is for changing the collider later in the
  // test.
  BoxCollider* Box(const std::string& name, Vector3 position, int layer, Vector3 size = {1, 1, 1}) {
    GameObject* o = world.CreateObject(name);
    o->layer = layer;
    o->transform.localPosition = position;
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    return c;
  }
  Physics& physics() { return world.Get<Physics>(); }
  World world;
  // Starts at y = 100 and points straight down, so a hit at height y lies at distance 100 - y.
  const Ray down{{0, 100, 0}, {0, -1, 0}};
};

TEST_F(RaycastTest, NearestColliderOfTheMaskIsHit) {
  Box("Floor", {0, 0, 0}, 8);
  Box("Roof", {0, 5, 0}, 8);
  Box("Cloud", {0, 10, 0}, 9);  // nearest of all, but on another layer

  struct Case {
    LayerMask mask;
    const char* expected;  // nullptr: no hit
    float pointY;
  };
  // Each top face is half a unit above the centre: the roof at 5 is hit at 5.5, a distance of
  // 94.5. With layer 8 alone the cloud is passed through although it is nearer.
  const Case cases[] = {
      {Mask({8}), "Roof", 5.5f}, {Mask({8, 9}), "Cloud", 10.5f}, {Mask({9}), "Cloud", 10.5f},
      {Mask({3}), nullptr, 0},   {LayerMask{}, "Cloud", 10.5f},  // every layer
  };
  for (const Case& c : cases) {
    const auto hit = physics().Raycast(down, Physics::kInfinity, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.mask.value;
      // Without a hit there is nothing to dereference below.
      continue;
    }
    ASSERT_TRUE(hit) << c.mask.value;
    EXPECT_EQ(hit->gameObject->name, c.expected);
    EXPECT_EQ(hit->collider->gameObject, hit->gameObject);
    EXPECT_NEAR(hit->point.y, c.pointY, 1e-4f);
    EXPECT_NEAR(hit->distance, 100 - c.pointY, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-5f);
  }
}

TEST_F(RaycastTest, RotatedAndScaledBoxesAreHitOnTheirTurnedFaces) {
  // A unit cube stretched 4 times along its own x and turned 90 degrees about y: it now
  // reaches 2 units along world z and 0.5 along world x.
  BoxCollider* beam = Box("Beam", {0, 0, 0}, 0);
  beam->transform().localScale = {4, 1, 1};
  beam->transform().localRotation = Quaternion::Euler(0, 90, 0);
  struct Case {
    Ray ray;
    float distance;
  };
  // From x = -10 to the face at -0.5 is 9.5, and from z = -10 to the end at -2 is 8. The last ray
  // has a direction of length 2 and still reports 8, so the distance is in world units and not in
  // multiples of the direction.
  const Case cases[] = {
      {{{-10, 0, 0}, {1, 0, 0}}, 9.5f},
      {{{0, 0, -10}, {0, 0, 1}}, 8.0f},
      {{{0, 0, 10}, {0, 0, -2}}, 8.0f},  // the direction need not be unit length
  };
  for (const Case& c : cases) {
    const auto hit = physics().Raycast(c.ray);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
  }
  // A cube turned 45 degrees shows its edge: the ray meets it at half the diagonal.
  BoxCollider* diamond = Box("Diamond", {0, 0, 50}, 0);
  diamond->transform().localRotation = Quaternion::Euler(0, 45, 0);
  // Cast at z = 50, clear of the beam, which ends at z = 2.
  const auto hit = physics().Raycast({{-10, 0, 50}, {1, 0, 0}});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, -std::sqrt(0.5f), 1e-4f);
  // The parent's scale and turn count too.
  GameObject* parent = world.CreateObject("Parent");
  parent->transform.localPosition = {0, 0, 100};
  parent->transform.localScale = {2, 2, 2};
  BoxCollider* child = Box("Child", {}, 0);
  // With false the child keeps its local position and so lands on the parent at z = 100. Were its
  // world position kept instead, it would stay at z = 0 and the ray would miss it.
  child->gameObject->SetParent(parent, false);
  child->center = {1, 0, 0};  // in the child's own units: 2 world units to the right
  const auto childHit = physics().Raycast({{-10, 0, 100}, {1, 0, 0}});
  ASSERT_TRUE(childHit);
  EXPECT_NEAR(childHit->point.x, 1.0f, 1e-4f);  // centre at x 2, half width 1
}

TEST_F(RaycastTest, RayStartingInsideABoxHitsOnlyWhatLiesBeyond) {
  // The box reaches from -5 to 5 and the ray starts at its centre. Its exit face at y = 5 is no
  // hit, so upwards the next box is found and downwards nothing.
  Box("Around", {0, 0, 0}, 0, {10, 10, 10});
  Box("Beyond", {0, 20, 0}, 0);
  const auto hit = physics().Raycast({{0, 0, 0}, {0, 1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Beyond");
  EXPECT_FALSE(physics().Raycast({{0, 0, 0}, {0, -1, 0}}));
}

TEST_F(RaycastTest, InactiveObjectsDisabledAndDestroyedCollidersAreSkipped) {
  BoxCollider* top = Box("Top", {0, 10, 0}, 0);
  BoxCollider* middle = Box("Middle", {0, 5, 0}, 0);
  Box("Bottom", {0, 0, 0}, 0);
  // Casts again at each call. Switching objects and colliders has to count at once, with no frame
  // run in between.
  auto nearest = [&] {
    const auto hit = physics().Raycast(down);
    return hit ? hit->gameObject->name : std::string("none");
  };
  EXPECT_EQ(nearest(), "Top");
  top->gameObject->SetActive(false);
  EXPECT_EQ(nearest(), "Middle");
  middle->SetEnabled(false);
  EXPECT_EQ(nearest(), "Bottom");
  middle->SetEnabled(true);
  EXPECT_EQ(nearest(), "Middle");
  world.Destroy(middle->gameObject);
  // Destroy only takes effect when a frame runs, so one is needed before the box stops being hit.
  world.RunFrame(0.01);
  EXPECT_EQ(nearest(), "Bottom");
  top->gameObject->SetActive(true);
  EXPECT_EQ(nearest(), "Top");
}

TEST_F(RaycastTest, DistanceLimitTriggersAndAllHits) {
  Box("Near", {0, 90, 0}, 0);
  BoxCollider* trigger = Box("Trigger", {0, 50, 0}, 0);
  trigger->isTrigger = true;
  Box("Far", {0, -1e6f, 0}, 0);
  // The near box's top face is at 90.5, which puts it 9.5 from the origin of the ray; the limits
  // 9.6 and 9.4 lie just on either side.
  ASSERT_TRUE(physics().Raycast(down, 9.6f));
  EXPECT_EQ(physics().Raycast(down, 9.6f)->gameObject->name, "Near");
  EXPECT_FALSE(physics().Raycast(down, 9.4f)) << "the near box's face is 9.5 away";
  // The hits come nearest first. Triggers count by default, and passing false as the last argument
  // leaves them out.
  const auto all = physics().RaycastAll(down);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].gameObject->name, "Near");
  EXPECT_EQ(all[1].gameObject->name, "Trigger");
  EXPECT_EQ(all[2].gameObject->name, "Far");
  const auto solid = physics().RaycastAll(down, Physics::kInfinity, LayerMask{}, false);
  ASSERT_EQ(solid.size(), 2u);
  EXPECT_EQ(solid[1].gameObject->name, "Far");
}

TEST_F(RaycastTest, OverlapSphereFindsBoxesItTouches) {
  BoxCollider* turned = Box("Turned", {0, 0, 0}, 1);
  turned->transform().localRotation = Quaternion::Euler(0, 45, 0);
  Box("Away", {10, 0, 0}, 2);
  // The turned cube's corner points along x at sqrt(0.5) = 0.707.
  struct Case {
    Vector3 centre;
    float radius;
    LayerMask mask;
    std::vector<std::string> expected;
  };
  // From x = 1 to the corner at 0.707 is 0.293, between the radii 0.28 and 0.30. From x = 5 the
  // turned cube is 4.29 away and the other box 4.5, so a radius of 5 touches both. An unturned
  // cube would end at 0.5 and be missed at 0.30.
  const Case cases[] = {
      {{1.0f, 0, 0}, 0.30f, LayerMask{}, {"Turned"}},     {{1.0f, 0, 0}, 0.28f, LayerMask{}, {}},
      {{0, 0, 0}, 0.01f, LayerMask{}, {"Turned"}},  // inside
      {{5, 0, 0}, 5.0f, LayerMask{}, {"Turned", "Away"}}, {{5, 0, 0}, 5.0f, Mask({2}), {"Away"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (BoxCollider* b : physics().OverlapSphere(c.centre, c.radius, c.mask))
      names.push_back(b->gameObject->name);
    // Compares order as well as content: the boxes are expected in the order they were created.
    EXPECT_EQ(names, c.expected) << c.centre.ToString() << " r " << c.radius;
  }
}

// 2D triggers ------------------------------------------------------------------------------------

class Trigger2DTest : public ::testing::Test {
 protected:
  BoxCollider2D* Box(const std::string& name, engine::Vector2 at, bool trigger) {
    GameObject* o = world.CreateObject(name);
    o->transform.localPosition = {at.x, at.y, 0};
    auto* c = o->AddComponent<BoxCollider2D>();
    c->isTrigger = trigger;
    // Every box listens for itself, so one overlap gives two lines, each opening with the
    // listener's own name. The other collider can be null once its object is destroyed, hence
    // "(gone)".
    c->onTrigger.Add(c, [this, name](bool entered, BoxCollider2D* other) {
      log.push_back(name + (entered ? " enter " : " leave ") + (other ? other->gameObject->name : "(gone)"));
    });
    return c;
  }
  // Runs a frame exactly one fixed step long.
  void Step() { world.RunFrame(world.clock.fixedDeltaTime); }
  World world;
  std::vector<std::string> log;
  // Empties the log as it returns it, so each check sees only what happened since the last one.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(Trigger2DTest, EnterAndLeaveAreReportedOnceEachToBothSides) {
  Box("Box", {0, 0}, true);
  BoxCollider2D* mover = Box("Mover", {3, 0}, false);
  Step();
  EXPECT_TRUE(Take().empty());
  // The mover now starts at 0.4, inside the box that ends at 0.5. The loop below takes it to 0.7,
  // 0.5 and 0.3, still overlapping.
  mover->transform().localPosition = {0.9f, 0, 0};
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Box enter Mover", "Mover enter Box"}));
  for (int i = 0; i < 3; ++i) {
    mover->transform().localPosition.x -= 0.2f;
    Step();
  }
  EXPECT_TRUE(Take().empty()) << "staying inside reports nothing more";
  // Its right edge is at -0.7, past the box's left edge at -0.5.
  mover->transform().localPosition = {-1.2f, 0, 0};
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Box leave Mover", "Mover leave Box"}));
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Trigger2DTest, OnlyPairsWithATriggerAndTheDepthAxisIsIgnored) {
  Box("SolidA", {0, 0}, false);
  BoxCollider2D* b = Box("SolidB", {0.5f, 0}, false);
  b->transform().localPosition.z = 40;  // 2D overlaps ignore z
  Step();
  EXPECT_TRUE(Take().empty()) << "two solid colliders are not a trigger pair";
  // The two already overlap; turning one into a trigger is enough to start the pair, and both
  // sides hear of it.
  b->isTrigger = true;
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"SolidA enter SolidB", "SolidB enter SolidA"}));
}

TEST_F(Trigger2DTest, TurnedBoxesOverlapByTheirShape) {
  BoxCollider2D* diamond = Box("Diamond", {0, 0}, true);
  diamond->transform().localRotation = Quaternion::Euler(0, 0, 45);
  // Its corner reaches x = 0.707; a unit box centred at 1.25 starts at 0.75.
  BoxCollider2D* probe = Box("Probe", {1.25f, 0}, false);
  Step();
  EXPECT_TRUE(Take().empty());
  // The probe now starts at 0.65, short of the corner at 0.707, so the two overlap.
  probe->transform().localPosition.x = 1.15f;
  Step();
  EXPECT_EQ(Take().size(), 2u);
}

TEST_F(Trigger2DTest, DisablingOrDestroyingOneSideEndsThePair) {
  Box("Zone", {0, 0}, true);
  BoxCollider2D* a = Box("A", {0.2f, 0}, false);
  BoxCollider2D* b = Box("B", {-0.2f, 0}, false);
  Step();
  // Zone pairs with A and with B, two lines each. A and B overlap too, but both are solid and add
  // nothing.
  EXPECT_EQ(Take().size(), 4u);
  a->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone leave A", "A leave Zone"}));
  world.Destroy(b->gameObject);
  Step();  // destroyed at the end of this frame
  Step();
  // Only the zone is left to hear of it: the destroyed side logs no line and reaches the listener
  // as null.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone leave (gone)"}));
}

}  // namespace
