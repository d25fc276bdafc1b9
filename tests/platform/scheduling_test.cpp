/*
 * Checks calls that a component schedules for later, once or repeatedly, in simulated frames so
 * that no real time passes. Each test builds its own World, schedules through Invoke or
 * InvokeRepeating, and moves the clock with RunFrame; counters then tell how many calls came due.
 * The tests also fix what becomes of waiting calls when they are cancelled, or when their object
 * is deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/event.h"
#include "platform/world.h"

namespace {

using engine::Component;
using engine::World;

struct Counter : Component {
  int calls = 0;
};

// The 1e-9 slack keeps rounding in the summed t from adding a frame: 0.6 s at 0.01 s is 60 frames,
// not 61.
void RunSeconds(World& world, double seconds, double step = 0.01) {
  for (double t = 0; t < seconds - 1e-9; t += step)
    world.RunFrame(step);
}

TEST(SchedulingTest, OnceAfterDelayAndRepeatingAtInterval) {
  World world;
  auto* c = world.CreateObject("o")->AddComponent<Counter>();
  int once = 0;
  c->Invoke(
      "Once", [&] { ++once; }, 0.5f);
  c->InvokeRepeating(
      "Poll", [&] { ++c->calls; }, 0.0f, 0.3f);
  EXPECT_TRUE(c->IsInvoking("Once"));
  world.RunFrame(0.01);
  EXPECT_EQ(c->calls, 1) << "a repeating call with no delay runs at once";
  RunSeconds(world, 0.6);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(c->IsInvoking("Once"));
  EXPECT_EQ(c->calls, 3);  // t = 0.01, 0.31, 0.61
  c->CancelInvoke("Poll");
  RunSeconds(world, 1.0);
  EXPECT_EQ(c->calls, 3);
  EXPECT_FALSE(c->IsInvoking());
}

TEST(SchedulingTest, InactiveObjectHoldsItsCallsUntilActiveAgain) {
  World world;
  auto* o = world.CreateObject("o");
  auto* c = o->AddComponent<Counter>();
  c->Invoke(
      "Once", [&] { ++c->calls; }, 0.2f);
  o->SetActive(false);
  // The call falls due at 0.2 s, inside this second, so it is overdue on waking and a single frame
  // delivers it.
  RunSeconds(world, 1.0);
  EXPECT_EQ(c->calls, 0);
  EXPECT_TRUE(c->IsInvoking("Once"));
  o->SetActive(true);
  world.RunFrame(0.01);
  EXPECT_EQ(c->calls, 1);
}

TEST(SchedulingTest, DestroyedComponentIsNeverCalled) {
  World world;
  auto* o = world.CreateObject("o");
  auto* c = o->AddComponent<Counter>();
  bool called = false;
  c->InvokeRepeating(
      "Poll", [&] { called = true; }, 0.5f, 0.5f);
  world.Destroy(o);
  RunSeconds(world, 2.0);
  EXPECT_FALSE(called);
}

TEST(SchedulingTest, AComponentRemovedAloneIsNeverCalledWhileItsObjectLivesOn) {
  World world;
  auto* o = world.CreateObject("o");
  auto* removed = o->AddComponent<Counter>();
  auto* kept = o->AddComponent<Counter>();
  engine::Event<> ping;
  for (Counter* c : {removed, kept}) {
    c->InvokeRepeating(
        "Poll", [c] { ++c->calls; }, 0.1f, 0.1f);
    // A ping adds 100 to tell it from the polls: five polls, at 0.1 to 0.5 s, and one ping make
    // 105.
    ping.Add(c, [c] { c->calls += 100; });
  }
  world.Destroy(removed);
  RunSeconds(world, 0.55);
  ping.Invoke();  // the destroyed listener is skipped; a use after free would show under ASan
  EXPECT_EQ(kept->calls, 105);
  EXPECT_EQ(o->GetComponents<Counter>().size(), 1u);
}

TEST(SchedulingTest, CancelAllByOwnerLeavesOthers) {
  World world;
  auto* a = world.CreateObject("a")->AddComponent<Counter>();
  auto* b = world.CreateObject("b")->AddComponent<Counter>();
  a->InvokeRepeating(
      "Poll", [&] { ++a->calls; }, 0.0f, 0.1f);
  b->InvokeRepeating(
      "Poll", [&] { ++b->calls; }, 0.0f, 0.1f);
  a->CancelInvoke();
  RunSeconds(world, 0.25);
  EXPECT_EQ(a->calls, 0);
  // Three polls fit into 0.25 s, due at about 0, 0.1 and 0.2 s.
  EXPECT_EQ(b->calls, 3);
}

// A poll started twice is two polls; a one-shot call of the same name, another method or a
// cancelled poll is not counted.
TEST(SchedulingTest, CountRepeatingShowsAPollThatStacks) {
  World world;
  auto* c = world.CreateObject("o")->AddComponent<Counter>();
  const auto count = [&] { return world.scheduler.CountRepeating(c, "Poll"); };
  EXPECT_EQ(count(), 0);
  c->InvokeRepeating(
      "Poll", [] {}, 0.0f, 0.3f);
  c->InvokeRepeating(
      "Poll", [] {}, 0.1f, 0.3f);
  c->Invoke(
      "Poll", [] {}, 0.5f);
  c->InvokeRepeating(
      "Other", [] {}, 0.0f, 0.3f);
  EXPECT_EQ(count(), 2);
  // One second outlasts the one-shot call at 0.5 s and gives both polls time to run more than
  // once.
  RunSeconds(world, 1.0);
  EXPECT_EQ(count(), 2) << "repeating calls stay after they ran";
  c->CancelInvoke("Poll");
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(world.scheduler.CountRepeating(c, "Other"), 1);
}

}  // namespace
