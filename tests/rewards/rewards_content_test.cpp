// The level table, the order chest's bundles and the advertisement pool as content/ ships them,
// held to the rules that keep them balanced.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/products.h"
#include "rewards/level_event.h"
#include "rewards/rewards.h"
#include "shop/store.h"
#include "ui/ui_world.h"

namespace {

using Kind = RewardGrant::Kind;

class RewardsContent : public uitest::UiWorld {
 protected:
  void SetUp() override { LoadGameScene(); }
  const LevelEvent& Levels() const { return *world->Service<LevelEvent>(); }
  const Rewards& Bundles() const { return *world->Service<Rewards>(); }
  int GoldOf(const std::vector<Rewards::Event::RewardItem>& items) const {
    int gold = 0;
    for (const auto& item : items)
      gold += item.Name == "Gold" ? item.Amount : 0;
    return gold;
  }
};

// Every level from 2 up has its entry, in order; each reward is something the game can credit
// (XP would chain level-ups, and a creature is the chest's), in a positive amount; the gold grows
// with the level and always buys at least the cheapest shop item the level unlocks; a product is
// only given once the level offers it; the HC of the first ten levels stays below what the
// smallest currency pack brings twice over.
TEST_F(RewardsContent, TheLevelTableGrowsWithTheLevelAndPaysForWhatTheLevelUnlocks) {
  const auto& events = Levels().events;
  ASSERT_GE(events.size(), 8u);
  int previousGold = 0;
  int hc = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const LevelEvent::Event& e = events[i];
    EXPECT_EQ(e.Level, static_cast<int>(i) + 2);
    ASSERT_FALSE(e.Rewards.empty()) << e.Level;
    int gold = 0;
    for (const auto& reward : e.Rewards) {
      EXPECT_GT(reward.Amount, 0) << e.Level << " " << reward.Name;
      const Kind kind = RewardGrant::KindOf(*world, reward.Name);
      EXPECT_TRUE(kind == Kind::Resource || kind == Kind::Product) << e.Level << " " << reward.Name;
      EXPECT_NE(reward.Name, "XP") << e.Level;
      if (kind == Kind::Product) {
        EXPECT_LE(world->Service<Products>()->FindProduct(reward.Name)->RequiredLevel, e.Level)
            << reward.Name;
      }
      if (reward.Name == "Gold") gold += reward.Amount;
      if (reward.Name == "HC" && e.Level <= 10) hc += reward.Amount;
    }
    EXPECT_GE(gold, previousGold) << e.Level;
    previousGold = gold;
    int cheapest = 0;
    for (const Store::Item& item : world->Service<Store>()->items) {
      if (item.RequiredLevel == e.Level && (cheapest == 0 || item.Price < cheapest)) cheapest = item.Price;
    }
    EXPECT_GE(gold, cheapest) << "level " << e.Level << " cannot buy anything it unlocks";
  }
  EXPECT_LE(hc, 2 * 35 + 50) << "the levels give away more HC than the packs sell";
}

// The bundles: the Hopling once, in one of the first two (the obstacles wait for it); every
// reward a currency, the Hopling, a product or a shop item, with its picture; the gold of a
// bundle never falls. The advertisement's extra reward is worth less than any bundle's gold.
TEST_F(RewardsContent, TheOrderBundlesGiveTheHoplingEarlyAndGrowAndTheAdvertisementAddsLess) {
  const auto& events = Bundles().events;
  ASSERT_GE(events.size(), 5u);
  int hoplings = 0;
  int hoplingAt = -1;
  int previousGold = 0;
  int leastGold = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_FALSE(events[i].Rewards.empty()) << i;
    for (const auto& item : events[i].Rewards) {
      const Kind kind = RewardGrant::KindOf(*world, item.Name);
      EXPECT_NE(kind, Kind::Nothing) << i << " " << item.Name;
      EXPECT_NE(item.Name, "Energy") << "energy is the advertisement's";
      EXPECT_FALSE(item.Render.empty()) << i << " " << item.Name;
      if (kind == Kind::Creature) {
        ++hoplings;
        hoplingAt = static_cast<int>(i);
      } else {
        EXPECT_GT(item.Amount, 0) << i << " " << item.Name;
      }
    }
    const int gold = GoldOf(events[i].Rewards);
    EXPECT_GE(gold, previousGold) << i;
    previousGold = gold;
    leastGold = i == 0 ? gold : std::min(leastGold, gold);
  }
  EXPECT_EQ(hoplings, 1);
  EXPECT_GE(hoplingAt, 0);
  EXPECT_LE(hoplingAt, 1);

  ASSERT_FALSE(Bundles().adsEvents.empty());
  for (const auto& item : Bundles().adsEvents) {
    const Kind kind = RewardGrant::KindOf(*world, item.Name);
    EXPECT_TRUE(kind == Kind::Resource || kind == Kind::Product || kind == Kind::ShopItem) << item.Name;
    EXPECT_GT(item.Amount, 0) << item.Name;
    EXPECT_FALSE(item.Render.empty()) << item.Name;
    if (item.Name == "Gold") {
      EXPECT_LT(item.Amount, leastGold) << "the advertisement outbids a chest";
    }
  }
}

}  // namespace
