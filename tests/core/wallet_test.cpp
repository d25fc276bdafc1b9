// The wallet: spends the balance must cover, credits that never wrap, one change event, the
// experience rule without any panel, and accounts kept by whoever holds the balance.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/player_manager.h"
#include "core/wallet.h"
#include "core_world.h"
#include "platform/log.h"

namespace {

using coretest::CoreWorld;
using DS = DataStructures;

class WalletTest : public CoreWorld {
 protected:
  void SetUp() override {
    Store();
    player = Add<PlayerManager>("PlayerManager");
    // The listener writes to a member of this fixture, so a test that wants the events of one step
    // clears changes before it.
    wallet().Changed.Add([this](const ResourceChange& c) { changes.push_back(c); });
  }
  Wallet& wallet() { return Wallet::Of(*world); }
  // The member pointer lets one helper read any int field from the saved file. -1 stands for no
  // file, so a missing save can't pass for a balance of 0.
  int Saved(int DS::PlayerData::*field) const {
    auto saved = OnDisk<DS::PlayerData>("Player");
    return saved ? (*saved).*field : -1;
  }

  PlayerManager* player = nullptr;
  std::vector<ResourceChange> changes;
};

TEST_F(WalletTest, ASpendTheBalanceCannotCoverIsRefusedAndChangesNothing) {
  player->SetData("Gold", 200);
  // Leaves out whatever the SetData above reported, so that the list holds the spends alone.
  changes.clear();
  EXPECT_FALSE(wallet().CanSpend(Resource::Gold, 201));
  EXPECT_FALSE(wallet().Spend(Resource::Gold, 201));
  EXPECT_FALSE(wallet().Spend(Resource::Gold, -5)) << "a negative spend would be a credit";
  EXPECT_EQ(wallet().Balance(Resource::Gold), 200);
  EXPECT_TRUE(changes.empty()) << "nothing is told";

  EXPECT_TRUE(wallet().Spend(Resource::Gold, 200)) << "exactly the balance";
  EXPECT_EQ(player->GetData()->Gold, 0);
  EXPECT_EQ(Saved(&DS::PlayerData::Gold), 0);
  // The refused spends add nothing, and the one that succeeds reports once, with the balance on
  // both sides of it.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].resource, Resource::Gold);
  EXPECT_EQ(changes[0].before, 200);
  EXPECT_EQ(changes[0].after, 0);
  EXPECT_TRUE(wallet().Spend(Resource::Gold, 0)) << "nothing always may be spent";
  EXPECT_FALSE(wallet().Spend(Resource::Gold, 1));
}

TEST_F(WalletTest, CreditsStopAtTheIntegerLimitAndNegativeOnesAtZero) {
  player->SetData("HC", INT_MAX - 10);
  // 10 below the limit, a credit of 50 adds 10 and the rest is lost. The sum must not be formed in
  // a plain int first, as signed overflow is undefined.
  wallet().Credit(Resource::HC, 50);
  EXPECT_EQ(player->GetData()->HC, INT_MAX) << "never wraps to a negative balance";
  wallet().Credit(Resource::HC, INT_MAX);
  EXPECT_EQ(player->GetData()->HC, INT_MAX);

  player->SetData("Energy", 30);
  // 30 - 50 would be -20; a negative credit stops at 0, where a spend of the same size would be
  // refused outright.
  wallet().Credit(Resource::Energy, -50);
  EXPECT_EQ(player->GetData()->Energy, 0);
  EXPECT_EQ(Saved(&DS::PlayerData::Energy), 0);
}

TEST_F(WalletTest, TheSetterTakesAnyTotalAndGainsCountTowardTheDailyTasks) {
  std::vector<std::pair<std::string, int>> counted;
  auto* tasks = world->CreateObject("DailyTasks");
  // The hook is set on behalf of an object, here a stand-alone one in place of the real daily
  // tasks.
  GameHooks::Of(*world).incrementTask.Set(tasks,
                                          [&](const std::string& id, int n) { counted.emplace_back(id, n); });
  wallet().Credit(Resource::Gold, 500);
  EXPECT_TRUE(wallet().Spend(Resource::Gold, 300));
  wallet().Credit(Resource::Waste, 7);
  // SetData goes round the limits that Spend and Credit keep. Neither it nor the spend of 300 is
  // counted as a gain, so the tasks hear of 500 gold and 7 waste.
  player->SetData("Gold", -5);
  EXPECT_EQ(wallet().Balance(Resource::Gold), -5) << "SetData sets what it is given";
  EXPECT_EQ(counted, (std::vector<std::pair<std::string, int>>{{"gold", 500}, {"collectWaste", 7}}));
}

// A pickup's panel may be gone or behind: the experience rule is the wallet's, so an XP credit
// levels up without any bar in the scene.
TEST_F(WalletTest, AnExperienceCreditLevelsUpWithoutAnyPanel) {
  int opened = 0;
  auto* screen = world->CreateObject("LevelUpUI");
  GameHooks::Of(*world).showLevelUp.Set(screen, [&] { ++opened; });
  player->SetData("Capacity", 20);
  wallet().Credit(Resource::XP, 40);
  EXPECT_EQ(player->GetData()->XP, 40);
  // 40 + 25 = 65 passes the first level's cap of 50. The level rises once, XP restarts at 0
  // without the surplus 15, and the capacity goes from 20 to 40; the credit of 40 before it stayed
  // under the cap.
  wallet().Credit(Resource::XP, 25);
  EXPECT_EQ(player->GetData()->Level, 2);
  EXPECT_EQ(player->GetData()->XP, 0) << "the 15 above the cap are dropped";
  EXPECT_EQ(player->GetData()->PopulationCapacity, 40);
  EXPECT_EQ(player->XPCap(), 100);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Saved(&DS::PlayerData::Level), 2);
}

// Elixir is kept by the elixir reward, not the player: any holder opens its account.
class Elixir : public engine::Component {
 public:
  int count = 5;
  int saves = 0;
  void Awake() override {
    Wallet::Account account;
    // The reference return type is needed: the wallet changes the holder's own count through it,
    // and without it the lambda would return a copy.
    account.balance = [this]() -> int& { return count; };
    account.save = [this] { ++saves; };
    // Passing the component as the holder ties the account to its life, so the holder needs no
    // closing call of its own.
    Wallet::Of(world()).Open(Resource::Elixir, *this, std::move(account));
  }
};

TEST_F(WalletTest, AnAccountIsKeptByItsHolderAndClosesWithIt) {
  std::vector<std::string> log;
  // The sink refers to the local log, so it has to be taken off again before this test returns.
  engine::Log::SetSink([&](const std::string& line) { log.push_back(line); });
  EXPECT_FALSE(wallet().IsOpen(Resource::Elixir));
  EXPECT_EQ(wallet().Balance(Resource::Elixir), 0);
  EXPECT_FALSE(wallet().Spend(Resource::Elixir, 1));
  wallet().Credit(Resource::Elixir, 3);
  // One line for three calls: with no account open, Balance answers 0 and Spend false without a
  // word, and just the lost credit is logged.
  EXPECT_EQ(log.size(), 1u) << "a credit no one can keep is dropped and said";

  Elixir* elixir = Add<Elixir>("ElixirReward");
  EXPECT_TRUE(wallet().Spend(Resource::Elixir, 2));
  EXPECT_EQ(elixir->count, 3);
  EXPECT_EQ(elixir->saves, 1);
  player->SetData("Elixir", 9);
  EXPECT_EQ(elixir->count, 3) << "not one of the player's names";

  world->Destroy(elixir->gameObject);
  // The frame lets the destruction take effect; after it the account is closed and spends are
  // refused as before it opened.
  Frames(1);
  EXPECT_FALSE(wallet().IsOpen(Resource::Elixir));
  EXPECT_FALSE(wallet().Spend(Resource::Elixir, 1));
  engine::Log::SetSink(nullptr);
}

TEST_F(WalletTest, ResourceNamesAreTheSettersOwn) {
  for (const char* name :
       {"Gold", "HC", "Energy", "Waste", "XP", "Level", "Population", "Capacity", "Temp"}) {
    // Each name must survive the way to a resource and back, so a name added to one function needs
    // its match in the other. Case counts: "gold" names nothing.
    const auto resource = ResourceNamed(name);
    ASSERT_TRUE(resource) << name;
    EXPECT_STREQ(ResourceName(*resource), name);
  }
  EXPECT_FALSE(ResourceNamed("gold"));
  EXPECT_FALSE(ResourceNamed(""));
}

}  // namespace
