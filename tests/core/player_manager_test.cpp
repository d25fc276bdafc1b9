// The player's resources: first-start defaults, the setter for every name, what it reports to
// the daily tasks, and a record saved on each change.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <utility>
#include <vector>

#include "core/hooks.h"
#include "core/player_manager.h"
#include "core_world.h"

namespace {

using coretest::CoreWorld;
using DS = DataStructures;

class PlayerManagerTest : public CoreWorld {
 protected:
  // The store has to be there before the component is added, because the record is looked up in
  // it; the tests read GetData() straight after this call without running a frame themselves.
  PlayerManager* Start() {
    Store();
    return Add<PlayerManager>("PlayerManager");
  }
};

TEST_F(PlayerManagerTest, FirstStartMakesTheDefaultRecordAndSavesItOnlyOnTheFirstChange) {
  PlayerManager* player = Start();
  const DS::PlayerData& data = *player->GetData();
  EXPECT_EQ(data.Gold, 3000);
  EXPECT_EQ(data.HC, 100);
  EXPECT_EQ(data.Level, 1);
  EXPECT_EQ(data.XP, 0);
  EXPECT_EQ(player->XPMultiplier(), 50) << "the XP cap of level 1";
  EXPECT_EQ(player->PopulationMultiplier(), 20);
  // Making the default record does not write it. The first SetData writes the whole record, so the
  // untouched Gold of 3000 reaches the disk along with the new HC.
  EXPECT_FALSE(FileExists("Player"));
  player->SetData("HC", 70);
  auto saved = OnDisk<DS::PlayerData>("Player");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Gold, 3000);
  EXPECT_EQ(saved->HC, 70);
}

TEST_F(PlayerManagerTest, ConfiguredDefaultsSeedTheNewRecordAndTempStartsAtPopulation) {
  Store();
  auto* go = world->CreateObject("PlayerManager");
  // The object is switched off while the component is added, so the component does not wake yet.
  // The defaults set below are therefore in place when SetActive(true) wakes it and the new record
  // is made from them.
  go->SetActive(false);
  auto* player = go->AddComponent<PlayerManager>();
  player->defaultEnergy = 20;
  player->defaultPopulation = 8;
  player->defaultPopulationCapacity = 40;
  go->SetActive(true);
  EXPECT_EQ(player->GetData()->Energy, 20);
  EXPECT_EQ(player->GetData()->Population, 8);
  EXPECT_EQ(player->GetData()->TempPopulation, 8);
  EXPECT_EQ(player->GetData()->PopulationCapacity, 40);
}

TEST_F(PlayerManagerTest, ASavedRecordIsTakenFromTheStore) {
  Start()->SetData("Gold", 1234);
  // The new world drops the player and the store of the old one but leaves the disk alone, so 1234
  // can only come back from the saved file.
  NewWorld();
  EXPECT_EQ(Start()->GetData()->Gold, 1234);
}

TEST_F(PlayerManagerTest, SetDataStoresEachNameNotifiesAndSaves) {
  using Field = int DS::PlayerData::*;
  // Most names match their field, but two do not: "Capacity" sets PopulationCapacity and "Temp"
  // sets TempPopulation.
  const std::vector<std::pair<std::string, Field>> cases = {
      {"Gold", &DS::PlayerData::Gold},
      {"HC", &DS::PlayerData::HC},
      {"Energy", &DS::PlayerData::Energy},
      {"Waste", &DS::PlayerData::Waste},
      {"XP", &DS::PlayerData::XP},
      {"Level", &DS::PlayerData::Level},
      {"Population", &DS::PlayerData::Population},
      {"Capacity", &DS::PlayerData::PopulationCapacity},
      {"Temp", &DS::PlayerData::TempPopulation},
  };
  PlayerManager* player = Start();
  int calls = 0;
  Wallet::Of(*world).Changed.Add([&](const ResourceChange&) { ++calls; });
  // Each name gets its own value, from 501 for Gold to 509 for Temp, so a value left by an earlier
  // case cannot pass for the new one. XP becomes 505 although the cap of level 1 is 50: the setter
  // stores it without capping it.
  int value = 500;
  for (const auto& [name, field] : cases) {
    SCOPED_TRACE(name);
    const int before = calls;
    ++value;
    player->SetData(name, value);
    EXPECT_EQ(player->GetData()->*field, value);
    EXPECT_EQ(calls, before + 1);
    auto saved = OnDisk<DS::PlayerData>("Player");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved).*field, value);
  }
  // A negative value is taken as it is: checking the balance is the caller's.
  player->SetData("Gold", -5);
  EXPECT_EQ(player->GetData()->Gold, -5);
}

TEST_F(PlayerManagerTest, UnknownOrWrongCaseNameChangesNothingButStillNotifiesAndSaves) {
  for (const std::string name : {"gold", "Coins", ""}) {
    SCOPED_TRACE(name);
    NewWorld();
    // The files of the round before have to go, or its Player record would be loaded and the save
    // checked below could be an old one.
    std::filesystem::remove_all(root);
    PlayerManager* player = Start();
    // This is a copy, since GetData() points at the live record that SetData changes; a reference
    // would compare the record with itself.
    const DS::PlayerData before = *player->GetData();
    int calls = 0;
    Wallet::Of(*world).Changed.Add([&](const ResourceChange&) { ++calls; });
    player->SetData(name, 5);
    const DS::PlayerData& after = *player->GetData();
    EXPECT_EQ(after.Gold, before.Gold);
    EXPECT_EQ(after.HC, before.HC);
    EXPECT_EQ(after.Level, before.Level);
    EXPECT_EQ(after.TempPopulation, before.TempPopulation);
    EXPECT_EQ(calls, 1);
    auto saved = OnDisk<DS::PlayerData>("Player");
    ASSERT_TRUE(saved) << "saved even for a name it does not know";
    EXPECT_EQ(saved->Gold, before.Gold);
  }
}

TEST_F(PlayerManagerTest, GoldAndWasteGainsCountTowardTheirDailyTasks) {
  PlayerManager* player = Start();
  std::vector<std::pair<std::string, int>> counted;
  auto* tasks = world->CreateObject("DailyTasks");
  GameHooks::Of(*world).incrementTask.Set(tasks,
                                          [&](const std::string& id, int n) { counted.emplace_back(id, n); });
  // The gain is the new total less the old one, starting from the default 3000. The reported ids
  // are not the resource names: Gold reports as "gold" and Waste as "collectWaste".
  player->SetData("Gold", 3500);  // +500
  player->SetData("Gold", 3200);  // spent: nothing gained
  player->SetData("Waste", 7);    // +7
  player->SetData("HC", 200);     // not a task
  player->SetData("Waste", 7);    // unchanged
  EXPECT_EQ(counted, (std::vector<std::pair<std::string, int>>{{"gold", 500}, {"collectWaste", 7}}));
}

// The rise between two totals is measured wide: from a negative balance to the top of an int it
// is more than an int holds (a signed overflow under the sanitizer before), and counts as the
// most an int holds.
TEST_F(PlayerManagerTest, ARiseBeyondAnIntCountsAsTheLargestInt) {
  PlayerManager* player = Start();
  std::vector<std::pair<std::string, int>> counted;
  auto* tasks = world->CreateObject("DailyTasks");
  GameHooks::Of(*world).incrementTask.Set(tasks,
                                          [&](const std::string& id, int n) { counted.emplace_back(id, n); });
  // Written straight into the record, so the setter sees no change here and reports nothing. The
  // rise that follows is 2147483647 + 10 = 2147483657, ten more than an int holds, and 2147483647
  // is reported.
  player->GetData()->Gold = -10;
  player->SetData("Gold", std::numeric_limits<int>::max());
  EXPECT_EQ(player->GetData()->Gold, std::numeric_limits<int>::max());
  EXPECT_EQ(counted, (std::vector<std::pair<std::string, int>>{{"gold", std::numeric_limits<int>::max()}}));
}

TEST_F(PlayerManagerTest, WithoutDailyTasksTheSetterStillWorks) {
  PlayerManager* player = Start();
  player->SetData("Gold", 10);
  EXPECT_EQ(player->GetData()->Gold, 10);
}

TEST_F(PlayerManagerTest, ADuplicateDestroysItselfButStillLoadsItsRecord) {
  PlayerManager* first = Start();
  PlayerManager* second = Add<PlayerManager>("PlayerManager (2)");
  EXPECT_EQ(world->Service<PlayerManager>(), first);
  EXPECT_NE(second->GetData(), nullptr);
  // The reference turns false once the object is gone, which the raw pointer cannot show. The
  // duplicate is still usable until the frame runs, and the service stays with the first
  // throughout.
  engine::Ref<PlayerManager> dup = second;
  Frames(1);
  EXPECT_FALSE(dup);
  EXPECT_EQ(world->Service<PlayerManager>(), first);
}

}  // namespace
