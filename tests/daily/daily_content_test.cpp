// The daily activities as content tunes them: every task kind is one the game reports, has a row
// in the panel and a target range a day can reach; the day's rewards are things the game can
// give; the daily gold is a gift, not a fortune; the elixir can pay a clearing when full and
// refills within a play session; the fortune tent draws the amounts its letters stand for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/player_manager.h"
#include "core/products.h"
#include "daily/daily_gold.h"
#include "daily/daily_tasks_manager.h"
#include "daily/daily_tasks_ui.h"
#include "daily/elixir_reward.h"
#include "land/obstacle_ui.h"
#include "production/appointment_task.h"
#include "ui/ui_controller.h"
#include "world/placeable_object.h"
#include "world/world_support.h"

namespace {

class DailyContentTest : public worldtest::GameWorld {
 protected:
  void SetUp() override { StartGame(); }
  bool Giveable(const std::string& name) {
    static const std::set<std::string> currencies{"Gold", "HC", "Energy", "Elixir"};
    return currencies.contains(name) || world->Service<Products>()->FindProduct(name) != nullptr;
  }
};

TEST_F(DailyContentTest, TaskKindsAreReportedShownAndReachableInADay) {
  const std::set<std::string> reported{"algae", "harvestAlgae", "harvest", "feed",         "recycle",
                                       "clean", "deliver",      "trade",   "collectWaste", "gold"};
  const DailyTasksManager* tasks = world->Service<DailyTasksManager>();
  ASSERT_NE(tasks, nullptr);
  const DailyTasksUI* panel = world->FindObjectOfType<DailyTasksUI>();
  ASSERT_NE(panel, nullptr);
  EXPECT_GE(tasks->maxTasksPerDay, 1);
  EXPECT_GT(tasks->maxChancePerTaskToAdd, 0.0f);
  EXPECT_LE(tasks->maxChancePerTaskToAdd, 1.0f);
  for (const auto& type : tasks->taskTypes) {
    EXPECT_TRUE(reported.contains(type.taskID)) << type.taskID;
    EXPECT_NE(panel->GetTaskItemUI(type.taskID), nullptr) << type.taskID << " has no row";
    EXPECT_GE(type.taskMin, 1) << type.taskID;
    EXPECT_LT(type.taskMin, type.taskMax) << type.taskID << ": the target range is empty";
    EXPECT_FALSE(type.taskData.title.empty()) << type.taskID;
  }
  // One-off actions a new player can repeat a few times a day: no more than ten.
  for (const auto& type : tasks->taskTypes) {
    if (type.taskID == "gold" || type.taskID == "recycle" || type.taskID == "trade" ||
        type.taskID == "collectWaste")
      continue;
    EXPECT_LE(type.taskMax - 1, 10) << type.taskID;
  }
}

TEST_F(DailyContentTest, TheDaysRewardsAreThingsTheGameGivesInSmallAmounts) {
  const DailyTasksManager* tasks = world->Service<DailyTasksManager>();
  ASSERT_GE(tasks->rewards.size(), 2u) << "a claim draws one to all but one of them";
  const int startingGold = world->Service<PlayerManager>()->defaultGold;
  for (const auto& reward : tasks->rewards) {
    EXPECT_TRUE(Giveable(reward.rewardItem.Name)) << reward.rewardItem.Name;
    EXPECT_FALSE(reward.rewardItem.Render.empty()) << reward.rewardItem.Name;
    EXPECT_GE(reward.rewardMin, 1) << reward.rewardID;
    EXPECT_LT(reward.rewardMin, reward.rewardMax) << reward.rewardID;
    if (reward.rewardItem.Name == "Gold") {
      EXPECT_LE(reward.rewardMax, startingGold / 5);
    }
  }
}

TEST_F(DailyContentTest, TheDailyGoldIsAGiftAndTheElixirPaysAClearing) {
  const DailyGold* gold = world->FindObjectOfType<DailyGold>();
  ASSERT_NE(gold, nullptr);
  EXPECT_GT(gold->money, 0);
  EXPECT_LE(gold->money, world->Service<PlayerManager>()->defaultGold / 2);
  EXPECT_FALSE(gold->adsId.empty());

  const ElixirReward* elixir = world->Service<ElixirReward>();
  ASSERT_NE(elixir, nullptr);
  const ObstacleUI* obstacle = UIController::Of(*world)->Screen<ObstacleUI>();
  ASSERT_NE(obstacle, nullptr);
  EXPECT_GE(elixir->maxCount, obstacle->int_elixirAmount) << "a full stock pays a clearing";
  // A clearing's worth comes back within an hour of play.
  EXPECT_LE(obstacle->int_elixirAmount * elixir->totalSeconds / elixir->rewardCount, 3600);
  EXPECT_GE(elixir->totalSeconds, 60);
}

TEST_F(DailyContentTest, TheFortuneTentsLettersGiveTheirThingsInTheirRanges) {
  const AppointmentTask* tent = world->FindObjectOfType<AppointmentTask>();
  ASSERT_NE(tent, nullptr);
  struct Letter {
    const AppointmentTask::RewardItem& item;
    const char* name;
    int min, max;
  };
  for (const Letter& l : {Letter{tent->gold, "Gold", 20, 100}, Letter{tent->hc, "HC", 1, 5},
                          Letter{tent->fruit, "Fruit", 1, 2}, Letter{tent->algae, "Algae", 2, 10}}) {
    EXPECT_EQ(l.item.item.Name, l.name);
    EXPECT_TRUE(Giveable(l.item.item.Name)) << l.name;
    EXPECT_FALSE(l.item.item.Render.empty()) << l.name;
    EXPECT_EQ(l.item.min, l.min) << l.name;
    EXPECT_EQ(l.item.max, l.max) << l.name;
  }
  EXPECT_FALSE(tent->adsId.empty());
  const PlaceableObject* placed = tent->GetComponent<PlaceableObject>();
  ASSERT_NE(placed, nullptr);
  EXPECT_GE(placed->requiredLevel, 1);
  EXPECT_LE(placed->requiredLevel, 3) << "a new player meets it in the first days";
}

}  // namespace
