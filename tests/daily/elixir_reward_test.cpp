// The elixir: refill steps while the game runs or is closed, spends that restart the step, and
// the stock that never goes below zero nor pays more than it holds.
#include <gtest/gtest.h>

#include <string>

#include "core/core_world.h"
#include "core/wallet.h"
#include "daily/elixir_reward.h"
#include "platform/fields.h"
#include "platform/reflect.h"

namespace {

using coretest::Utc;
using DS = DataStructures;
using engine::TimeSpan;

class ElixirRewardTest : public coretest::CoreWorld {
 protected:
  void Open() {
    Store();
    elixir = Add<ElixirReward>("ElixirPanel");
    elixir->maxCount = 5;
    elixir->rewardCount = 1;
    elixir->totalSeconds = 600;
    Frames(1);
  }
  void Restart() {
    const engine::DateTime now = world->clock.UtcNow();
    NewWorld();
    world->clock.UseSimulatedTime(now);
    Open();
  }
  // Time passes with the game closed.
  void Away(int seconds) {
    const engine::DateTime now = world->clock.UtcNow();
    NewWorld();
    world->clock.UseSimulatedTime(now + TimeSpan::FromSeconds(seconds));
    Open();
  }
  int Count() const { return elixir->data->Count; }
  Wallet& wallet() { return Wallet::Of(*world); }

  ElixirReward* elixir = nullptr;
};

TEST_F(ElixirRewardTest, AFullStockPollsNothingAndASpendStartsTheStep) {
  Open();
  EXPECT_EQ(Count(), 5);
  EXPECT_FALSE(elixir->data->Time);
  EXPECT_FALSE(elixir->IsInvoking(ElixirReward::kPollMethod));
  EXPECT_EQ(wallet().Balance(Resource::Elixir), 5);
  elixir->RemoveElixir(2);
  EXPECT_EQ(Count(), 3);
  ASSERT_TRUE(elixir->data->Time);
  EXPECT_EQ(*elixir->data->Time, world->clock.UtcNow());
  EXPECT_TRUE(elixir->IsInvoking(ElixirReward::kPollMethod));
  auto saved = OnDisk<DS::ElixirRewardData>("ElixirReward");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Count, 3);
  EXPECT_TRUE(saved->Time);
}

TEST_F(ElixirRewardTest, StepsEarnedWhileClosedAreCountedAtTheFirstPoll) {
  Open();
  elixir->RemoveElixir(2);
  Away(1300);  // two steps: full again, and the poll stops
  EXPECT_EQ(Count(), 5);
  EXPECT_FALSE(elixir->data->Time);
  EXPECT_FALSE(elixir->IsInvoking(ElixirReward::kPollMethod));
  EXPECT_FALSE(OnDisk<DS::ElixirRewardData>("ElixirReward")->Time);

  elixir->RemoveElixir(2);
  Away(700);  // one step; the next starts from the check, the 100 s over are not carried
  EXPECT_EQ(Count(), 4);
  ASSERT_TRUE(elixir->data->Time);
  EXPECT_EQ(*elixir->data->Time, world->clock.UtcNow());
  EXPECT_TRUE(elixir->IsInvoking(ElixirReward::kPollMethod));
}

TEST_F(ElixirRewardTest, TheStepEndsWhileTheGameRuns) {
  Open();
  elixir->RemoveElixir(1);
  world->clock.AdvanceUtc(TimeSpan::FromSeconds(599));
  Frames(4);
  EXPECT_EQ(Count(), 4);
  world->clock.AdvanceUtc(TimeSpan::FromSeconds(2));
  Frames(4);
  EXPECT_EQ(Count(), 5);
  EXPECT_FALSE(elixir->IsInvoking(ElixirReward::kPollMethod));
}

TEST_F(ElixirRewardTest, ASpendItCannotCoverIsRefusedAndTheStockNeverGoesBelowZero) {
  Open();
  elixir->RemoveElixir(6);
  elixir->RemoveElixir(-1);
  EXPECT_EQ(Count(), 5);
  EXPECT_FALSE(elixir->data->Time);
  EXPECT_FALSE(wallet().Spend(Resource::Elixir, 6));
  // The obstacle panel spends through the wallet: the step starts the same way.
  EXPECT_TRUE(wallet().Spend(Resource::Elixir, 5));
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(elixir->data->Time);
  wallet().Set(Resource::Elixir, -3);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(OnDisk<DS::ElixirRewardData>("ElixirReward")->Count, 0);
}

TEST_F(ElixirRewardTest, AnEditedSaveIsHeldToTheStock) {
  Open();
  elixir->data->Count = -40;
  Store()->SaveData(elixir->data, RecordKeys::kElixirReward);
  Restart();
  EXPECT_EQ(Count(), 0);
  elixir->data->Count = 1'000'000;
  Store()->SaveData(elixir->data, RecordKeys::kElixirReward);
  Restart();
  EXPECT_EQ(Count(), 5);
}

// The refill divides by the interval: content may not set one of 0 or less.
TEST(ElixirRewardContentTest, AnIntervalBelowOneSecondIsAContentFault) {
  const engine::TypeInfo* type = engine::TypeRegistry::Global().Find("ElixirReward");
  if (!type) {
    engine::TypeRegistry::Global().Register<ElixirReward>();
    type = engine::TypeRegistry::Global().Find("ElixirReward");
  }
  const engine::FieldInfo* field = type->FindField("totalSeconds");
  ASSERT_NE(field, nullptr);
  class Context final : public engine::FieldContext {
    engine::GameObject* ResolveObject(const std::string&) override { return nullptr; }
    bool HasTemplate(const std::string&) override { return false; }
    void Defer(std::function<void()>) override {}
  };
  ElixirReward elixir;
  for (int bad : {0, -600}) {
    Context ctx;
    EXPECT_FALSE(field->read(&elixir, nlohmann::json(bad), ctx));
    EXPECT_EQ(ctx.error, "must be at least 1, found " + std::to_string(bad));
  }
  EXPECT_EQ(elixir.totalSeconds, 600);
  Context ctx;
  EXPECT_TRUE(field->read(&elixir, nlohmann::json(1), ctx));
  EXPECT_EQ(elixir.totalSeconds, 1);
}

}  // namespace
