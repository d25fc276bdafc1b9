// The timed process on a driven UTC clock: the poll, the finish, the skip and its cost, the
// collect, and the edges (caught up after days away, exact durations, a clock set back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extensions.h"
#include "core/player_manager.h"
#include "core/timed_process.h"
#include "core_world.h"

namespace {

using coretest::CoreWorld;
using DS = DataStructures;
using engine::TimeSpan;

// An owner as a farm plot is: its record, its views (noted), its poll.
struct Plot : engine::Component {
  // Bind hands the process the address of this record. It is declared before process and so is
  // destroyed after it.
  DS::ProcessData record{"plot_1", false};
  TimedProcess process;
  std::vector<std::string> seen;
  TimeSpan lastElapsed;
  // Stays -1 until a progress call has come, which tells "not called" from a real number of
  // seconds.
  int lastSeconds = -1;

  // Polling is started last, once the record is bound and the callbacks are in place, because a
  // poll reports through them.
  void Start() override {
    process.Bind(*this, &record);
    process.freeDuration = 1;
    process.onIdle = [this] { seen.push_back("idle"); };
    process.onProgress = [this](TimeSpan elapsed, int seconds, bool) {
      seen.push_back("progress");
      lastElapsed = elapsed;
      lastSeconds = seconds;
    };
    process.onFinish = [this] { seen.push_back("finish"); };
    process.StartPolling();
  }
};

class TimedProcessTest : public CoreWorld {
 protected:
  Plot* plot = nullptr;
  PlayerManager* player = nullptr;

  // No poll happens before a test runs its first frame. A test may therefore fill the record first
  // and see it judged by the first poll, or run one frame to begin from a process that is idle.
  void SetUp() override {
    Store();
    player = Add<PlayerManager>("PlayerManager");
    plot = Add<Plot>("Farmland_1");
    plot->process.duration = 3600;
  }
  engine::DateTime Now() const { return world->clock.UtcNow(); }
  // Prices the remaining time directly, without the cases in which CurrentSkipCost answers 0, such
  // as a free or a finished record.
  int Cost() const { return TimedProcess::SkipCost(plot->process.Remaining()); }
};

TEST_F(TimedProcessTest, AnIdleRecordShowsIdleAndStopsPolling) {
  // The record has no start time, so one poll reports idle and ends the polling; an idle plot
  // costs nothing until Begin starts it again.
  Frames(1);
  EXPECT_EQ(plot->seen, (std::vector<std::string>{"idle"}));
  EXPECT_FALSE(plot->process.IsPolling());
  EXPECT_FALSE(plot->process.processing);
  EXPECT_FALSE(plot->process.done);
}

TEST_F(TimedProcessTest, OneSecondIntoAnHourShowsFiftyNineMinutesAndCostsSixty) {
  Frames(1);
  const std::string algae = "Algae";
  plot->process.Begin(Now(), &algae);
  EXPECT_EQ(plot->record.ProductName, algae);
  EXPECT_TRUE(plot->process.IsPolling());
  world->clock.AdvanceUtc(TimeSpan::FromSeconds(1));
  // Check judges the record at once, without waiting for a frame. 3600 s less 1 s leaves 59 min 59
  // s, which costs 59 + 1 = 60.
  plot->process.Check();
  EXPECT_TRUE(plot->process.processing);
  EXPECT_EQ(Extensions::ConvertTimeToString(plot->process.Remaining()), "59M 59S");
  EXPECT_EQ(Cost(), 60);
}

TEST_F(TimedProcessTest, PollsEveryThreeTenthsOfASecond) {
  Frames(1);
  plot->process.Begin(Now());
  // Drops the idle report of the first frame, so that the counts below are of polls made after
  // Begin.
  plot->seen.clear();
  Frames(1, 0.0);  // the poll at once
  EXPECT_EQ(plot->seen.size(), 1u);
  Frames(1, 0.15);
  Frames(1, 0.1);
  EXPECT_EQ(plot->seen.size(), 1u) << "0.25 s after the first poll";
  Frames(1, 0.1);
  EXPECT_EQ(plot->seen.size(), 2u) << "0.35 s after the first poll";
}

TEST_F(TimedProcessTest, FinishedStatesAreFoundAtTheFirstPoll) {
  struct Case {
    const char* what;
    TimeSpan startedAgo;
    int duration;
    bool skipped;
  };
  const std::vector<Case> cases = {
      {"two days away from a 600 s process", TimeSpan::FromDays(2), 600, false},
      {"elapsed exactly the duration", TimeSpan::FromSeconds(600), 600, false},
      {"skipped, whatever the time", TimeSpan::FromSeconds(1), 86400, true},
  };
  // Each turn writes the record directly and starts the polling again, since the finish of the
  // turn before has stopped it. Elapsed equal to the duration already counts as finished, and
  // Skipped wins even with 1 s of 86400 gone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plot->record.Time = Now() - c.startedAgo;
    plot->record.Skipped = c.skipped;
    plot->process.duration = c.duration;
    plot->seen.clear();
    plot->process.StartPolling();
    Frames(1, 0.0);
    EXPECT_EQ(plot->seen, (std::vector<std::string>{"finish"}));
    EXPECT_TRUE(plot->process.done);
    EXPECT_FALSE(plot->process.processing);
    EXPECT_FALSE(plot->process.IsPolling());
    // The start time is what keeps a finished process apart from an idle one, so it has to stay
    // until Collect clears it.
    EXPECT_TRUE(plot->record.Time) << "finished and not yet collected";
  }
}

TEST_F(TimedProcessTest, OneTickShortOfTheDurationStillRuns) {
  // With the exact-duration case above this fixes the boundary: 600 s is finished, 600 s less one
  // tick is not. Rounding the elapsed time up to seconds would break it.
  plot->record.Time = Now() - TimeSpan(600 * TimeSpan::TicksPerSecond - 1);
  plot->process.duration = 600;
  Frames(1, 0.0);
  EXPECT_EQ(plot->seen, (std::vector<std::string>{"progress"}));
}

TEST_F(TimedProcessTest, AClockSetBackShowsTheWholeDurationAndItsFullCost) {
  // The start lies 30 minutes ahead, so the elapsed time is -30 min. A plain subtraction would
  // leave 3 h and cost 31; the remaining time is held to the duration of 2 h 30 min, which costs
  // 20 + 30 + 1 = 51.
  plot->record.Time = Now() + TimeSpan::FromMinutes(30);
  plot->process.duration = 2 * 3600 + 30 * 60;
  Frames(1, 0.0);
  EXPECT_EQ(plot->seen, (std::vector<std::string>{"progress"}));
  EXPECT_LT(plot->lastElapsed.Ticks(), 0);
  EXPECT_EQ(plot->process.Remaining(), TimeSpan::FromSeconds(2 * 3600 + 30 * 60));
  EXPECT_EQ(Cost(), 51);
}

TEST_F(TimedProcessTest, AFreeRecordUsesTheFreeDuration) {
  plot->record.IsFree = true;
  plot->record.Time = Now();
  Frames(1, 0.0);
  // The callback is given the duration in force: freeDuration, 1 s, in place of the 3600 s set in
  // SetUp.
  EXPECT_EQ(plot->lastSeconds, 1);
  world->clock.AdvanceUtc(TimeSpan::FromSeconds(1));
  // The step is longer than the 0.3 s between polls, so a second poll comes and sees the second
  // that has passed on the UTC clock.
  Frames(1, 0.35);
  EXPECT_TRUE(plot->process.done);
}

TEST_F(TimedProcessTest, SkipCostCountsTenPerHourAndOnePerMinutePlusOne) {
  struct Case {
    TimeSpan remaining;
    int cost;
    int obstacleCost;
  };
  // Seconds are dropped before pricing. 1 h 0 min 30 s costs 10 + 0 + 1 = 11, but 0 + 1 = 1 by the
  // obstacle rule, which leaves the hours out; 150 min is 2 h 30 min, so 51 against 31.
  const std::vector<Case> cases = {
      {TimeSpan::FromSeconds(10), 1, 1},
      {TimeSpan::FromSeconds(59 * 60 + 59), 60, 60},
      {TimeSpan::FromSeconds(3600 + 30), 11, 1},
      {TimeSpan::FromMinutes(150), 51, 31},
      {TimeSpan::FromSeconds(0), 1, 1},
      {TimeSpan::FromDays(1) + TimeSpan::FromMinutes(5), 6, 6},  // whole days are not counted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining.TotalSeconds());
    EXPECT_EQ(TimedProcess::SkipCost(c.remaining), c.cost);
    EXPECT_EQ(TimedProcess::ObstacleSkipCost(c.remaining), c.obstacleCost);
  }
  // 3600 - 5000 would be -1400 s; an overdue process has zero left.
  EXPECT_EQ(TimedProcess::Remaining(TimeSpan::FromSeconds(5000), 3600), TimeSpan()) << "never below zero";
}

TEST_F(TimedProcessTest, SkippingPaysTheCostOfTheMomentOrChangesNothingWhenShort) {
  Frames(1);
  plot->process.Begin(Now());
  world->clock.AdvanceUtc(TimeSpan::FromSeconds(1));
  Frames(1, 0.0);
  EXPECT_EQ(plot->process.CurrentSkipCost(), 60);
  // One less than the price of 60, the closest balance that must still be refused.
  player->SetData("HC", 59);
  EXPECT_EQ(plot->process.Skip(), TimedProcess::SkipResult::TooLittleHC);
  EXPECT_EQ(player->GetData()->HC, 59);
  EXPECT_FALSE(plot->record.Skipped);
  EXPECT_TRUE(plot->process.IsPolling()) << "the process keeps running";

  // Half an hour later, before any poll has updated a panel, the price is that of 29 min 59 s.
  world->clock.AdvanceUtc(TimeSpan::FromMinutes(30));
  player->SetData("HC", 100);
  plot->seen.clear();
  // Skip works out the price from the clock at the call: 1801 s have passed, 29 min 59 s are left,
  // and 100 - 30 = 70. No frame runs before the checks, so the finish report and the saved balance
  // must both come from within Skip.
  EXPECT_EQ(plot->process.Skip(), TimedProcess::SkipResult::Skipped);
  EXPECT_EQ(player->GetData()->HC, 70);
  EXPECT_TRUE(plot->record.Skipped);
  EXPECT_EQ(plot->seen, (std::vector<std::string>{"finish"}));
  EXPECT_EQ(OnDisk<DS::PlayerData>("Player")->HC, 70);
}

TEST_F(TimedProcessTest, OnlyARunningProcessCanBeSkipped) {
  Frames(1);
  player->SetData("HC", 100);
  EXPECT_EQ(plot->process.Skip(), TimedProcess::SkipResult::NotRunning) << "idle";

  plot->process.Begin(Now());
  Frames(1, 0.0);
  ASSERT_EQ(plot->process.Skip(), TimedProcess::SkipResult::Skipped);
  const int afterFirst = player->GetData()->HC;
  plot->seen.clear();
  // Skipped stays set until Collect, and a record so marked no longer counts as running. A double
  // tap therefore neither pays nor finishes again.
  EXPECT_EQ(plot->process.Skip(), TimedProcess::SkipResult::NotRunning) << "already skipped";
  EXPECT_EQ(player->GetData()->HC, afterFirst);
  EXPECT_TRUE(plot->seen.empty()) << "not finished twice";

  // Finished on its own, even before a poll has seen it: nothing to pay for.
  plot->process.Collect();
  // The record is changed behind the process's back and no poll follows, so Skip and
  // CurrentSkipCost must judge by the record and the clock, not by the flags the last poll left.
  plot->record.Time = Now() - TimeSpan::FromHours(2);
  EXPECT_EQ(plot->process.CurrentSkipCost(), 0);
  EXPECT_EQ(plot->process.Skip(), TimedProcess::SkipResult::NotRunning);
  EXPECT_EQ(player->GetData()->HC, afterFirst);
  EXPECT_FALSE(plot->record.Skipped);
}

TEST_F(TimedProcessTest, AFreeRecordSkipsForNothingAndTheCostRuleIsTheOwners) {
  Frames(1);
  plot->process.Begin(Now());
  plot->record.IsFree = true;
  player->SetData("HC", 5);
  EXPECT_EQ(plot->process.CurrentSkipCost(), 0);
  // Free is decided before any price rule, so the balance of 5 is untouched; clearFree also uses
  // up the record's IsFree mark.
  EXPECT_EQ(plot->process.Skip(/*clearFree=*/true), TimedProcess::SkipResult::Skipped);
  EXPECT_EQ(player->GetData()->HC, 5);
  EXPECT_FALSE(plot->record.IsFree);

  plot->process.Collect();
  plot->process.Begin(Now() - TimeSpan::FromMinutes(10));
  // The rule is a function of the remaining time, so an owner changes the price without changing
  // Skip. Starting 10 minutes back leaves 50 of 60, which gives 50 + 1.
  plot->process.skipCostRule = &TimedProcess::ObstacleSkipCost;
  EXPECT_EQ(plot->process.CurrentSkipCost(), 51) << "50 min left, the minutes only";
}

TEST_F(TimedProcessTest, CollectingEmptiesTheRecord) {
  const std::string kelp = "Kelp";
  plot->record.ProductName = kelp;
  plot->record.Time = Now() - TimeSpan::FromDays(1);
  plot->record.Skipped = true;
  plot->record.IsFree = true;
  Frames(1, 0.0);
  ASSERT_TRUE(plot->process.done);
  // Collect clears what belongs to one run, which makes the record idle and ready for the next
  // Begin. Skipped and IsFree must go too, or the next run would finish at once or last just the
  // free duration.
  plot->process.Collect();
  EXPECT_FALSE(plot->record.Time);
  EXPECT_FALSE(plot->record.ProductName);
  EXPECT_FALSE(plot->record.Skipped);
  EXPECT_FALSE(plot->record.IsFree);
  EXPECT_FALSE(plot->process.done);
  EXPECT_EQ(plot->record.Id, "plot_1") << "the owner's id stays";
}

}  // namespace
