/*
 * Runs the transform and sprite tween helpers in simulated frames and compares the object with its
 * target afterwards. A table pairs a function that starts a tween with one that checks the
 * outcome; a shared loop builds the same small scene for each pair, lets the tween run out and
 * calls the check. A second test stops half way through a jump to look at its path, then destroys
 * the object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/anim/transform_tweens.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::SpriteRenderer;
using engine::TweenPtr;
using engine::Vector3;
using engine::World;

// Every helper ends exactly at its target after its duration, moving only what it names.
TEST(TransformTweens, EachHelperReachesItsTargetAndLeavesTheRestAlone) {
  struct Case {
    const char* name;
    std::function<TweenPtr(GameObject&)> start;
    std::function<void(GameObject&)> check;
  };
  const Vector3 start{1, 2, 3};
  const Case cases[] = {
      {"MoveTo",
       [](GameObject& o) {
         return engine::MoveTo(o.transform, {10, 20, 30}, 1);
       },
       [](GameObject& o) {
         EXPECT_EQ(o.transform.position(), (Vector3{10, 20, 30}));
       }},
      {"MoveYTo", [](GameObject& o) { return engine::MoveYTo(o.transform, -4, 1); },
       [](GameObject& o) {
         EXPECT_EQ(o.transform.position(), (Vector3{6, -4, 3}));
       }},  // the parent is at x 5
      {"LocalMoveTo",
       [](GameObject& o) {
         return engine::LocalMoveTo(o.transform, {0, 0, 9}, 1);
       },
       [](GameObject& o) {
         EXPECT_EQ(o.transform.localPosition, (Vector3{0, 0, 9}));
       }},
      {"LocalMoveYTo", [](GameObject& o) { return engine::LocalMoveYTo(o.transform, 2.5f, 1); },
       [=](GameObject& o) {
         // x and z must keep their start values; the lambda holds its own copy of start.
         EXPECT_EQ(o.transform.localPosition, (Vector3{start.x, 2.5f, start.z}));
       }},
      {"JumpTo",
       [](GameObject& o) {
         return engine::JumpTo(o.transform, {5, 0, 0}, 3, 1, 1);
       },
       [](GameObject& o) {
         EXPECT_EQ(o.transform.position(), (Vector3{5, 0, 0}));
       }},
      {"ScaleTo", [](GameObject& o) { return engine::ScaleTo(o.transform, 2.2f, 1); },
       [](GameObject& o) {
         EXPECT_EQ(o.transform.localScale, (Vector3{2.2f, 2.2f, 2.2f}));
       }},
      {"ScaleXTo", [](GameObject& o) { return engine::ScaleXTo(o.transform, 1.1f, 1); },
       [](GameObject& o) {
         EXPECT_EQ(o.transform.localScale, (Vector3{1.1f, 1, 1}));
       }},
      {"ScaleYTo", [](GameObject& o) { return engine::ScaleYTo(o.transform, 0.9f, 1); },
       [](GameObject& o) {
         EXPECT_EQ(o.transform.localScale, (Vector3{1, 0.9f, 1}));
       }},
      {"LocalRotateTo",
       [](GameObject& o) {
         return engine::LocalRotateTo(o.transform, {0, -135, 0}, 1);
       },
       [](GameObject& o) {
         // Compares by angle with a tolerance, since an interpolated rotation need not match the
         // target component by component.
         EXPECT_LT(Quaternion::Angle(o.transform.localRotation, Quaternion::Euler(0, -135, 0)),
                   0.1f);  // degrees
       }},
      {"ColorTo",
       [](GameObject& o) {
         return engine::ColorTo(*o.GetComponent<SpriteRenderer>(), Color{0.6f, 0.6f, 0.6f, 1}, 1);
       },
       [](GameObject& o) {
         EXPECT_EQ(o.GetComponent<SpriteRenderer>()->color, (Color{0.6f, 0.6f, 0.6f, 1}));
       }},
      {"FadeTo", [](GameObject& o) { return engine::FadeTo(*o.GetComponent<SpriteRenderer>(), 0, 1); },
       [](GameObject& o) {
         // The sprite starts out white, so a fade to 0 may change nothing but the alpha.
         EXPECT_EQ(o.GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 0}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    GameObject* parent = world.CreateObject("Parent");
    // The offset parent separates world from local space: local x 1 is world x 6, so a helper that
    // mixed the two would miss its target.
    parent->transform.localPosition = {5, 0, 0};
    GameObject* o = world.CreateObject("Thing", parent);
    o->transform.localPosition = start;
    o->AddComponent<SpriteRenderer>();
    TweenPtr t = c.start(*o);
    // A null tween ends the whole test here, before t is used below.
    ASSERT_TRUE(t);
    // Eleven frames of 0.1 s make 1.1 s, so rounding in the sum cannot leave a tween of 1 s
    // unfinished.
    for (int i = 0; i < 11; ++i)
      world.RunFrame(0.1);
    EXPECT_FALSE(t->IsActive());
    c.check(*o);
  }
}

TEST(TransformTweens, AJumpHopsAboveTheLineAndDiesWithItsObject) {
  World world;
  GameObject* o = world.CreateObject("Pickup");
  auto jump = engine::JumpTo(o->transform, {4, 0, 0}, 3, 1, 1);
  // With a linear ease half the time is half the way: after 0.5 s, x is 2 of 4 and the hop is at
  // its height of 3.
  jump->SetEase(engine::Ease::Linear);
  for (int i = 0; i < 5; ++i)
    world.RunFrame(0.1);
  EXPECT_NEAR(o->transform.position().y, 3, 1e-3f) << "half way, at the top of the hop";
  EXPECT_NEAR(o->transform.position().x, 2, 1e-3f);
  world.Destroy(o);
  world.RunFrame(0.1);
  world.RunFrame(0.1);
  EXPECT_FALSE(jump->IsActive());
  EXPECT_EQ(world.tweens.ActiveCount(), 0);
}

}  // namespace
