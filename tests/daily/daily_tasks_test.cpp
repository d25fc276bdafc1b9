// The daily tasks: what a day draws, what counts, the claim, and the reset at the player's local
// midnight in zones west and east of UTC, also across a change of the zone's offset.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "core/core_world.h"
#include "core/hooks.h"
#include "core/player_manager.h"
#include "core/wallet.h"
#include "daily/daily_tasks_manager.h"
#include "daily/daily_tasks_ui.h"
#include "platform/time.h"

namespace {

using coretest::Utc;
using DS = DataStructures;
using engine::TimeSpan;

class DailyTasksTest : public coretest::CoreWorld {
 protected:
  // The game opened at `utc` in the time zone `zone`, with two kinds always drawn.
  void Open(const char* utc, TimeSpan zone = TimeSpan()) {
    world->clock.UseSimulatedTime(Utc(utc), zone);
    store = Store();
    if (tutorialFinished.has_value()) {
      store->TutorialData = std::make_unique<DS::TutorialData>();
      store->TutorialData->Finished = *tutorialFinished;
    }
    player = Add<PlayerManager>("PlayerManager");
    tasks = Add<DailyTasksManager>("DailyTasksManager");
    tasks->maxChancePerTaskToAdd = 1;
    tasks->taskTypes = {{"harvest", 3, 6, {}}, {"deliver", 2, 4, {}}};
    Frames(1);
  }
  void Reopen(const char* utc, TimeSpan zone) {
    NewWorld();
    Open(utc, zone);
  }
  // Moves the UTC clock and lets the poll run.
  void Pass(TimeSpan span) {
    world->clock.AdvanceUtc(span);
    Frames(4);
  }
  const DS::DailyTasksData::DailyTask* Task(const std::string& id) const {
    for (const auto& task : tasks->data->Tasks) {
      if (task->ID == id) return task.get();
    }
    return nullptr;
  }
  std::string LocalReset() const { return tasks->data->Time->ToString(); }

  std::optional<bool> tutorialFinished = true;
  DataManager* store = nullptr;
  PlayerManager* player = nullptr;
  DailyTasksManager* tasks = nullptr;
};

TEST_F(DailyTasksTest, ADayDrawsTheKindsInOrderWithTargetsInTheirRanges) {
  Open("2024-05-01T12:00:00Z");
  std::set<int> harvestTargets;
  for (int day = 0; day < 40; ++day) {
    tasks->GenerateNewTasks();
    ASSERT_EQ(tasks->data->Tasks.size(), 2u);
    EXPECT_EQ(tasks->data->Tasks[0]->ID, "harvest");
    harvestTargets.insert(Task("harvest")->target);
    EXPECT_EQ(Task("harvest")->count, 0);
  }
  EXPECT_EQ(harvestTargets, (std::set<int>{3, 4, 5}));
  auto saved = OnDisk<DS::DailyTasksData>("DailyTasks");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Tasks.size(), 2u);
  EXPECT_FALSE(saved->hasReceivedAward);
}

TEST_F(DailyTasksTest, TheGoldTaskCountsFromTheBalanceAndAimsAboveIt) {
  Open("2024-05-01T12:00:00Z");
  player->SetData("Gold", 1000);
  tasks->taskTypes = {{"gold", 100, 200, {}}};
  for (int i = 0; i < 30; ++i) {
    tasks->GenerateNewTasks();
    const auto* gold = Task("gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->count, 1000);
    EXPECT_GE(gold->target, 1300);
    EXPECT_LT(gold->target, 1400);
  }
  // Each coin gained counts once, from the balance at the drawing on.
  Wallet::Of(*world).Credit(Resource::Gold, 250);
  (void)Wallet::Of(*world).Spend(Resource::Gold, 100);
  EXPECT_EQ(Task("gold")->count, 1250);
}

TEST_F(DailyTasksTest, ADayWithoutTasksOffersItsRewardAtOnceAndTheCapHolds) {
  Open("2024-05-01T12:00:00Z");
  tasks->maxChancePerTaskToAdd = 0;
  tasks->GenerateNewTasks();
  EXPECT_TRUE(tasks->data->Tasks.empty());
  Frames(4);
  EXPECT_TRUE(tasks->HasDailyReward);
  tasks->maxChancePerTaskToAdd = 1;
  tasks->maxTasksPerDay = 1;
  tasks->GenerateNewTasks();
  ASSERT_EQ(tasks->data->Tasks.size(), 1u);
  EXPECT_EQ(tasks->data->Tasks[0]->ID, "harvest");
}

TEST_F(DailyTasksTest, ProgressCountsThroughTheHookWithoutACapAndCompletesTheDay) {
  Open("2024-05-01T12:00:00Z");
  GameHooks& hooks = GameHooks::Of(*world);
  const int harvest = Task("harvest")->target;
  const int deliver = Task("deliver")->target;
  for (int i = 0; i < harvest + 2; ++i)
    hooks.incrementTask("harvest", 1);
  hooks.incrementTask("unknown", 5);
  EXPECT_EQ(Task("harvest")->count, harvest + 2);
  Frames(4);
  EXPECT_FALSE(tasks->HasDailyReward);
  hooks.incrementTask("deliver", deliver);
  Frames(4);
  EXPECT_TRUE(tasks->HasDailyReward);
  EXPECT_EQ(OnDisk<DS::DailyTasksData>("DailyTasks")->Tasks[0]->count, harvest + 2);
}

TEST_F(DailyTasksTest, NothingIsDrawnOrCountedUntilTheTutorialIsFinished) {
  tutorialFinished = false;
  Open("2024-05-01T12:00:00Z");
  GameHooks::Of(*world).incrementTask("harvest", 3);
  EXPECT_TRUE(tasks->data->Tasks.empty());
  EXPECT_FALSE(tasks->data->Time);
  EXPECT_FALSE(FileExists("DailyTasks"));
  // The tutorial ends: the first set is drawn at the next poll and counts from then on.
  store->TutorialData->Finished = true;
  Frames(4);
  ASSERT_EQ(tasks->data->Tasks.size(), 2u);
  GameHooks::Of(*world).incrementTask("harvest", 1);
  EXPECT_EQ(Task("harvest")->count, 1);
}

TEST_F(DailyTasksTest, TheTutorialsOwnAnswerCountsBeforeItsRecordIsSaved) {
  tutorialFinished.reset();  // no record in the store
  Open("2024-05-01T12:00:00Z");
  EXPECT_TRUE(tasks->data->Tasks.empty());
  bool finished = false;
  GameHooks::Of(*world).tutorialFinished.Set(tasks, [&finished] { return std::optional<bool>(finished); });
  Frames(4);
  EXPECT_TRUE(tasks->data->Tasks.empty());
  finished = true;
  Frames(4);
  EXPECT_EQ(tasks->data->Tasks.size(), 2u);
}

TEST_F(DailyTasksTest, AnEditedSaveLosesItsUnnamedTasksAndItsNegativeCounts) {
  auto edited = std::make_unique<DS::DailyTasksData>();
  edited->Time = engine::DateTime(Utc("2024-05-02T00:00:00Z").Ticks(), engine::DateTimeKind::Local);
  auto named = std::make_unique<DS::DailyTasksData::DailyTask>();
  named->ID = "harvest";
  named->count = -7;
  named->target = 4;
  edited->Tasks.Add(std::move(named));
  edited->Tasks.Add(std::make_unique<DS::DailyTasksData::DailyTask>());
  Store()->SaveData(edited.get(), RecordKeys::kDailyTasks);
  NewWorld();
  Open("2024-05-01T12:00:00Z");
  ASSERT_EQ(tasks->data->Tasks.size(), 1u);
  EXPECT_EQ(Task("harvest")->count, 0);
  EXPECT_EQ(Task("harvest")->target, 4);
}

// The reset falls at local midnight, west and east of UTC. The set drawn at 10:00 local time
// keeps its progress until 23:59 and is replaced a minute after midnight, once.
struct Zone {
  const char* name;
  int hours;
  const char* utcAtTenLocal;  // 10:00 local time on 2024-05-01
};
void PrintTo(const Zone& zone, std::ostream* out) {
  *out << zone.name;
}
class DailyTasksZoneTest : public DailyTasksTest, public ::testing::WithParamInterface<Zone> {};

TEST_P(DailyTasksZoneTest, TheSetLastsUntilLocalMidnightAndIsRedrawnOnce) {
  const Zone zone = GetParam();
  Open(zone.utcAtTenLocal, TimeSpan::FromHours(zone.hours));
  EXPECT_EQ(LocalReset(), "2024-05-02T00:00:00");
  GameHooks::Of(*world).incrementTask("harvest", 2);
  Pass(TimeSpan::FromHours(13) + TimeSpan::FromMinutes(59));  // 23:59 local
  EXPECT_EQ(world->clock.LocalNow().ToString(), "2024-05-01T23:59:00");
  EXPECT_EQ(Task("harvest")->count, 2) << zone.name;
  EXPECT_EQ(LocalReset(), "2024-05-02T00:00:00");
  Pass(TimeSpan::FromMinutes(2));  // 00:01 local
  EXPECT_EQ(Task("harvest")->count, 0) << zone.name;
  EXPECT_EQ(LocalReset(), "2024-05-03T00:00:00");
  // Later polls of the new day keep it.
  GameHooks::Of(*world).incrementTask("harvest", 1);
  Pass(TimeSpan::FromHours(12));
  EXPECT_EQ(Task("harvest")->count, 1) << zone.name;
  EXPECT_EQ(OnDisk<DS::DailyTasksData>("DailyTasks")->Tasks[0]->count, 1);
}

INSTANTIATE_TEST_SUITE_P(Zones, DailyTasksZoneTest,
                         ::testing::Values(Zone{"UTC-8", -8, "2024-05-01T18:00:00Z"},
                                           Zone{"UTC-5", -5, "2024-05-01T15:00:00Z"},
                                           Zone{"UTC+9", 9, "2024-05-01T01:00:00Z"},
                                           Zone{"UTC+14", 14, "2024-04-30T20:00:00Z"}),
                         [](const auto& zone) {
                           return std::string(zone.param.hours < 0 ? "West" : "East") +
                                  std::to_string(zone.param.hours < 0 ? -zone.param.hours : zone.param.hours);
                         });

TEST_F(DailyTasksTest, AChangeOfTheZoneMovesTheResetToTheNewZonesMidnight) {
  // Drawn at 22:00 in UTC+2 (20:00 UTC); the device travels west to UTC-5 (15:30 there).
  Open("2024-05-01T20:00:00Z", TimeSpan::FromHours(2));
  GameHooks::Of(*world).incrementTask("harvest", 1);
  Reopen("2024-05-01T20:30:00Z", TimeSpan::FromHours(-5));
  Frames(4);
  EXPECT_EQ(Task("harvest")->count, 1);
  Pass(TimeSpan::FromHours(8) + TimeSpan::FromMinutes(29));  // 23:59 in UTC-5
  EXPECT_EQ(Task("harvest")->count, 1);
  Pass(TimeSpan::FromMinutes(2));
  EXPECT_EQ(Task("harvest")->count, 0);
  EXPECT_EQ(LocalReset(), "2024-05-03T00:00:00");

  // Drawn at 22:00 in UTC-5 (03:00 UTC next day); the device travels east to UTC+9, where it
  // is midday of the next day already: a new set at the first poll, and only one.
  Reopen("2024-05-03T03:00:00Z", TimeSpan::FromHours(-5));
  GameHooks::Of(*world).incrementTask("harvest", 1);
  EXPECT_EQ(LocalReset(), "2024-05-03T00:00:00");
  Reopen("2024-05-03T03:10:00Z", TimeSpan::FromHours(9));
  EXPECT_EQ(Task("harvest")->count, 0);
  EXPECT_EQ(LocalReset(), "2024-05-04T00:00:00");
  GameHooks::Of(*world).incrementTask("harvest", 1);
  Pass(TimeSpan::FromMinutes(5));
  EXPECT_EQ(Task("harvest")->count, 1);
}

TEST(DailyTasksUITest, TheResetTimeReadsHoursMinutesAndSeconds) {
  EXPECT_EQ(DailyTasksUI::FormatRemaining(TimeSpan::FromHours(5) + TimeSpan::FromMinutes(3) +
                                          TimeSpan::FromSeconds(9)),
            "5:03:09");
  EXPECT_EQ(DailyTasksUI::FormatRemaining(TimeSpan::FromSeconds(59)), "0:00:59");
  EXPECT_EQ(DailyTasksUI::FormatRemaining(TimeSpan::FromSeconds(-3)), "0:00:00");
}

}  // namespace
