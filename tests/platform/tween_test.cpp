/*
 * Checks easing curves, tweens, the random source and the simulated clock without real time
 * passing. The tween tests share one path: a tween reads a value through a getter, RunFrame moves
 * it on, and a setter writes the result back, so a test looks at the value and at the callbacks.
 * Each tween is tied to an owner, whose destruction ends it without a completion callback.
 */
#include <gtest/gtest.h>

#include "platform/world.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::World;

struct Box : engine::Component {
  float value = 0;
};

// The box is passed as the owner as well as captured by both lambdas. They hold a raw pointer, so
// the tween must end with the box, which the owner makes possible.
engine::TweenPtr TweenValue(World& world, Box* box, float target, float duration) {
  return world.tweens.To<float>(
      box, [box] { return box->value; }, [box](float v) { box->value = v; }, target, duration);
}

// Counts frames, not seconds: at the default step, 10 frames are 0.1 s.
void Frames(World& world, int frames, double dt = 0.01) {
  for (int i = 0; i < frames; ++i)
    world.RunFrame(dt);
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so a curve placed outside the range from Linear to InOutBounce would
  // not be tested.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const auto ease = static_cast<Ease>(e);
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << e;
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << e;
  }
  EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.7f), 1.0f) << "out-back overshoots";
  EXPECT_LT(engine::Evaluate(Ease::InBack, 0.2f), 0.0f) << "in-back pulls back first";
  EXPECT_NEAR(engine::Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
}

TEST(TweenTest, ReachesTargetAfterDelayAndDurationThenCompletes) {
  World world;
  auto* box = world.CreateObject("o")->AddComponent<Box>();
  int completed = 0;
  // The delay and the duration add up to 0.4 s. The first 5 frames reach 0.05 s, inside the delay,
  // and the next 40 reach 0.45 s, past the end. OutBack overshoots on the way, yet the final value
  // must be exactly 10.
  TweenValue(world, box, 10, 0.3f)->SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([&] { ++completed; });
  Frames(world, 5);
  EXPECT_FLOAT_EQ(box->value, 0) << "still in the delay";
  Frames(world, 40);
  EXPECT_FLOAT_EQ(box->value, 10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(world.tweens.ActiveCount(), 0);
}

TEST(TweenTest, OneSecondAtSixtyFramesEndsOnTheSixtiethFrame) {
  World world;
  auto* box = world.CreateObject("o")->AddComponent<Box>();
  int completedAt = -1;
  TweenValue(world, box, 4, 1.0f)->SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
    completedAt = world.clock.frameCount;
  });
  // 0.5 s of delay and 1 s of movement are 90 frames of 1/60 s. No spare frame is run, so if
  // rounding made the tween end one frame late, completedAt would stay -1.
  Frames(world, 90, 1.0 / 60);
  EXPECT_EQ(completedAt, 90);
  EXPECT_FLOAT_EQ(box->value, 4);
}

TEST(TweenTest, StartValueIsReadWhenTheTweenStarts) {
  World world;
  auto* box = world.CreateObject("o")->AddComponent<Box>();
  TweenValue(world, box, 2.5f, 0.1f)->SetRelative().SetDelay(0.05f).SetEase(Ease::Linear);
  // Set after the tween is made but before its delay ends. The relative target counts from this
  // value, 1 + 2.5 = 3.5; a start read at creation would give 2.5.
  box->value = 1;
  Frames(world, 30);
  EXPECT_FLOAT_EQ(box->value, 3.5f);
}

TEST(TweenTest, YoyoLoopsGoBackAndForth) {
  World world;
  auto* box = world.CreateObject("o")->AddComponent<Box>();
  int completed = 0;
  // Two yoyo loops are one leg up and one leg back, 0.1 s each, and completion is reported once
  // for the pair. The checks below fall at 0.1 s (top), 0.15 s (half way down) and 0.25 s (past
  // the end).
  TweenValue(world, box, 1, 0.1f)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
    ++completed;
  });
  Frames(world, 10);
  EXPECT_NEAR(box->value, 1, 1e-4);
  Frames(world, 5);
  EXPECT_NEAR(box->value, 0.5, 1e-3);
  Frames(world, 10);
  EXPECT_NEAR(box->value, 0, 1e-4);
  EXPECT_EQ(completed, 1);
}

TEST(TweenTest, EndlessLoopsNeverCompleteAndDieByIdWithoutCallback) {
  World world;
  auto* box = world.CreateObject("o")->AddComponent<Box>();
  int completed = 0;
  TweenValue(world, box, 1, 0.1f)->SetLoops(-1, LoopType::Yoyo).SetId("Focus_7").OnComplete([&] {
    ++completed;
  });
  TweenValue(world, box, 1, 0.1f)->SetLoops(-1, LoopType::Restart).SetId(7);
  // One second is ten loops of 0.1 s, enough for a tween that wrongly counted -1 loops to have
  // ended.
  Frames(world, 100);
  EXPECT_EQ(world.tweens.ActiveCount(), 2);
  EXPECT_EQ(world.tweens.Kill("Focus_7"), 1);
  EXPECT_EQ(world.tweens.Kill("7"), 0) << "a text id and a number id differ";
  EXPECT_EQ(world.tweens.Kill(7), 1);
  Frames(world, 2);
  EXPECT_EQ(world.tweens.ActiveCount(), 0);
  EXPECT_EQ(completed, 0);
}

TEST(TweenTest, ChainedTweenStartsWhenTheFirstEndsAndDiesWithIt) {
  World world;
  auto* box = world.CreateObject("o")->AddComponent<Box>();
  auto rise = TweenValue(world, box, 2.5f, 0.1f);
  rise->SetRelative().SetEase(Ease::Linear).SetId("lift");
  // Made before rise has moved, but its relative target counts from where rise ends: 2.5 - 0.5 =
  // 2.
  auto sink = TweenValue(world, box, -0.5f, 0.15f);
  sink->SetRelative().SetEase(Ease::Linear).SetId("lift");
  bool ended = false;
  sink->OnComplete([&] { ended = true; });
  rise->Then(sink);
  Frames(world, 10);
  EXPECT_NEAR(box->value, 2.5f, 1e-4);
  // 0.16 s covers the 0.15 s of sink with one frame to spare for rounding.
  Frames(world, 16);
  EXPECT_NEAR(box->value, 2.0f, 1e-4);
  EXPECT_TRUE(ended);

  auto again = TweenValue(world, box, 0, 0.1f);
  auto after = TweenValue(world, box, 9, 0.1f);
  bool afterEnded = false;
  after->OnComplete([&] { afterEnded = true; });
  again->Then(after);
  // Killed before its first frame, so the box stays at 2 and the chained tween has nothing to
  // start it.
  again->Kill();
  Frames(world, 30);
  EXPECT_FALSE(afterEnded);
  EXPECT_NEAR(box->value, 2.0f, 1e-4);
}

TEST(TweenTest, DestroyedOwnerEndsItsTweensSilently) {
  World world;
  auto* o = world.CreateObject("o");
  auto* box = o->AddComponent<Box>();
  bool completed = false;
  TweenValue(world, box, 1, 0.5f)->OnComplete([&] { completed = true; });
  world.Destroy(o);
  Frames(world, 100);
  EXPECT_FALSE(completed);
  EXPECT_EQ(world.tweens.ActiveCount(), 0);
}

TEST(TweenTest, AChainedTweenWhoseOwnerDiedNeverStarts) {
  // The first tween's object lives on; the second's is destroyed before the first ends. The
  // time left over from the first must not be spent moving what is gone.
  World world;
  auto* first = world.CreateObject("first")->AddComponent<Box>();
  auto* gone = world.CreateObject("gone");
  auto* second = gone->AddComponent<Box>();
  bool secondEnded = false;
  auto lead = TweenValue(world, first, 1, 0.05f);
  auto follow = world.tweens.To<float>(
      second, [second] { return second->value; }, [second](float v) { second->value = v; }, 1, 0.01f);
  follow->OnComplete([&] { secondEnded = true; });
  lead->Then(follow);
  world.Destroy(gone);
  Frames(world, 1);
  // The first tween has used 0.01 of its 0.05 s. Frames of 0.03 s bring it to 0.04 and then 0.07
  // s, leaving 0.02 s over, more than the 0.01 s the second tween would need to run and complete
  // within that same frame.
  Frames(world, 10, 0.03);
  EXPECT_FLOAT_EQ(first->value, 1);
  EXPECT_FALSE(secondEnded);
  EXPECT_EQ(world.tweens.ActiveCount(), 0);
}

TEST(TweenTest, JumpLandsOnTargetAfterHopping) {
  World world;
  auto* o = world.CreateObject("o");
  float highest = 0;
  world.tweens
      .Jump(
          o, [o] { return o->transform.position(); },
          [o, &highest](engine::Vector3 p) {
            o->transform.SetPosition(p);
            // The hop ends at height 0 again, so its peak has to be caught in the setter while it
            // moves.
            highest = std::max(highest, p.y);
          },
          {4, 0, 0}, 3.0f, 1, 1.0f)
      ->SetEase(Ease::Linear);
  Frames(world, 120);
  EXPECT_NEAR(o->transform.position().x, 4, 1e-4);
  EXPECT_NEAR(o->transform.position().y, 0, 1e-4);
  EXPECT_NEAR(highest, 3.0f, 0.01f);
}

TEST(RandomTest, IntegerRangeExcludesUpperBoundAndRealRangeIncludesBoth) {
  engine::Random random(42);
  bool sawLow = false, sawHighMinusOne = false;
  // The range holds 40 integers, so 20000 draws have ample room to hit both ends, and the fixed
  // seed makes each run draw the same numbers.
  for (int i = 0; i < 20000; ++i) {
    const int v = random.Range(-20, 20);
    ASSERT_GE(v, -20);
    ASSERT_LT(v, 20);
    sawLow |= v == -20;
    sawHighMinusOne |= v == 19;
    const float f = random.Range(2.0f, 4.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 4.0f);
  }
  EXPECT_TRUE(sawLow && sawHighMinusOne);
  EXPECT_EQ(random.Range(5, 5), 5) << "an empty range gives its lower bound";
  engine::Random a(7), b(7);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << "seeded sources repeat";
}

TEST(ClockTest, SimulatedTimeFollowsFramesAndJumps) {
  World world;
  const engine::DateTime start = engine::DateTime::FromDate({2026, 12, 23}, engine::DateTimeKind::Utc);
  world.clock.UseSimulatedTime(start, engine::TimeSpan::FromHours(1));
  for (int i = 0; i < 60; ++i)
    world.RunFrame(1.0 / 60);
  EXPECT_NEAR((world.clock.UtcNow() - start).TotalSeconds(), 1.0, 1e-6);
  EXPECT_NEAR(world.clock.time, 1.0, 1e-9);
  // The start date plus one second and one day is just past midnight on 24 December in UTC.
  world.clock.AdvanceUtc(engine::TimeSpan::FromDays(1));
  EXPECT_EQ(world.clock.Today(), (engine::LocalDate{2026, 12, 24}));
  EXPECT_NEAR(world.clock.time, 1.0, 1e-9) << "a jump of the calendar does not move the game clock";
  // Moves the local date alone: Today gives 5 January 2027 while UtcNow stays on 24 December 2026.
  world.clock.SetLocalDate({2027, 1, 5});
  EXPECT_EQ(world.clock.Today(), (engine::LocalDate{2027, 1, 5}));
  EXPECT_EQ(world.clock.UtcNow().Date(), (engine::LocalDate{2026, 12, 24}));
}

}  // namespace
