// The level-up panel and the reward panel in the game scene as content/ ships it: what a level-up
// lists and pays, what the chest shows, and that nothing is paid twice or lost across a pause, a
// quit, a level-up on top of another and a double tap of the advertisement's reward.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/inventory.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/wallet.h"
#include "creatures/creatures_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/level_event.h"
#include "rewards/level_up_ui.h"
#include "rewards/reward_items.h"
#include "rewards/reward_ui.h"
#include "rewards/rewards.h"
#include "shop/store.h"
#include "ui/ui_world.h"

namespace {

using Item = Rewards::Event::RewardItem;

class RewardsGame : public uitest::UiWorld {
 protected:
  void SetUp() override { Start(); }
  void Start() {
    LoadGameScene();
    Seconds(0.5);
  }
  // The game closed and opened again on the same saves.
  void Restart() {
    NewWorld();
    Start();
  }
  LevelUpUI* LevelUp() const { return UI()->Screen<LevelUpUI>(); }
  RewardUI* Panel() const { return RewardUI::Of(*world); }
  Chest* TheChest() const { return Panel()->chest.get(); }
  Wallet& Purse() const { return Wallet::Of(*world); }
  int Held(const std::string& product) const { return world->Service<Inventory>()->HeldAmount(product); }
  int Creatures() const {
    return static_cast<int>(world->Service<CreaturesManager>()->data->Creatures.size());
  }
  // Experience that fills the current level's bar.
  void FillLevel() { Purse().Credit(Resource::XP, world->Service<PlayerManager>()->XPCap()); }
  void SetLevelRewards(int level, std::vector<LevelEvent::Event::Reward> rewards) {
    for (LevelEvent::Event& e : world->Service<LevelEvent>()->events) {
      if (e.Level == level) e.Rewards = std::move(rewards);
    }
  }
  // A tap on the chest once it has shown its reward.
  void TapChest() {
    TheChest()->NextReward();
    Seconds(0.8);
  }
  std::vector<std::string> UnlockLabels() const {
    std::vector<std::string> labels;
    for (const auto& tile : LevelUp()->contentRewards) {
      if (auto* unlock = dynamic_cast<UnlockItem*>(tile.get())) labels.push_back(unlock->nameText->text);
    }
    return labels;
  }
};

TEST_F(RewardsGame, ALevelUpListsExactlyWhatTheNewLevelUnlocksAndTheLevelsRewards) {
  FillLevel();
  ASSERT_TRUE(LevelUp()->isShow());
  EXPECT_EQ(LevelUp()->level, 2);
  EXPECT_EQ(LevelUp()->levelText->text, "2");
  Seconds(3);
  std::vector<std::string> expected;
  for (const Store::Item& item : world->Service<Store>()->items) {
    if (item.RequiredLevel == 2) expected.push_back(item.Name);
  }
  for (const Products::Product& product : world->Service<Products>()->products) {
    if (product.RequiredLevel == 2) expected.push_back(product.Name);
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(UnlockLabels(), expected);
  const LevelEvent::Event* entry = world->Service<LevelEvent>()->Find(2);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(LevelUp()->rewardList.size(), entry->Rewards.size());
  EXPECT_EQ(LevelUp()->contentRewards.size(), expected.size() + entry->Rewards.size());
}

TEST_F(RewardsGame, ARewardTileShowsTheProductsIconTheGoldIconAResourcesIconOrElseTheHcIcon) {
  const LevelUpUI* panel = LevelUp();
  const struct {
    const char* name;
    std::string icon;
  } cases[] = {
      {"Algae", world->Service<Products>()->FindProduct("Algae")->Icon.name},
      {"Gold", panel->goldIcon.name},
      {"XP", "icon_xp"},
      {"Energy", "icon_energy"},
      {"Sparkles", panel->hcIcon.name},
  };
  for (const auto& c : cases)
    EXPECT_EQ(panel->IconOf(c.name).name, c.icon) << c.name;
}

TEST_F(RewardsGame, ClaimCreditsTheRewardsOnceAndTheyLandOnTheirCounters) {
  const int gold = Purse().Balance(Resource::Gold);
  const int hc = Purse().Balance(Resource::HC);
  FillLevel();
  Seconds(3);
  LevelUp()->Claim();
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 250);
  EXPECT_EQ(Purse().Balance(Resource::HC), hc + 5);
  LevelUp()->Claim();  // a second tap while it closes
  Seconds(4);
  EXPECT_FALSE(LevelUp()->isShow());
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 250);
  EXPECT_EQ(OnDisk<DataStructures::PlayerData>("Player")->Gold, gold + 250);
}

// On a pause every unclaimed reward is paid by its kind: energy to the wallet, XP by the level
// rules, a product into the inventory; nothing that is no product goes into the inventory.
TEST_F(RewardsGame, APauseWithRewardsUnclaimedPaysEachByItsKindAndClaimThenPaysNothing) {
  SetLevelRewards(2, {{"Energy", 7}, {"XP", 10}, {"Algae", 3}, {"Gold", 20}, {"Sparkles", 4}});
  const int gold = Purse().Balance(Resource::Gold);
  const int energy = Purse().Balance(Resource::Energy);
  FillLevel();
  Seconds(3);
  ASSERT_EQ(LevelUp()->rewardList.size(), 5u);
  world->SetApplicationPaused(true);
  world->SetApplicationPaused(false);
  EXPECT_EQ(Purse().Balance(Resource::Energy), energy + 7);
  EXPECT_EQ(Purse().Balance(Resource::XP), 10);
  EXPECT_EQ(Purse().Balance(Resource::Level), 2);
  EXPECT_EQ(Held("Algae"), 3);
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 20);
  for (const auto& item : world->Service<Inventory>()->Items())
    EXPECT_EQ(item->Name, "Algae");
  LevelUp()->Claim();
  Seconds(4);
  EXPECT_EQ(Purse().Balance(Resource::Energy), energy + 7);
  EXPECT_EQ(Purse().Balance(Resource::XP), 10);
  EXPECT_EQ(Held("Algae"), 3);
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 20);
}

TEST_F(RewardsGame, ALevelUpWhileThePanelIsOpenIsShownWhenItClosesAndBothArePaid) {
  const int gold = Purse().Balance(Resource::Gold);
  FillLevel();
  FillLevel();  // level 3 while the panel of level 2 is open
  EXPECT_EQ(Purse().Balance(Resource::Level), 3);
  EXPECT_EQ(LevelUp()->level, 2);
  EXPECT_EQ(LevelUp()->pendingLevels.size(), 1u);
  Seconds(3);
  LevelUp()->Claim();
  Seconds(2);
  ASSERT_TRUE(LevelUp()->isShow());
  EXPECT_EQ(LevelUp()->level, 3);
  Seconds(3);
  LevelUp()->Claim();
  Seconds(2);
  EXPECT_FALSE(LevelUp()->isShow());
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 250 + 400);
}

TEST_F(RewardsGame, TheChestCountsDownTheRewardsLeftAndAnAmountOfZeroShowsNone) {
  Rewards::Event bundle;
  bundle.Rewards = {Item{"Gold", {"icon_gold"}, {}, 10}, Item{"Hopling", {"creature_hopling"}, {}, 0},
                    Item{"Kelp", {"product_kelp"}, {}, 2}};
  const int gold = Purse().Balance(Resource::Gold);
  Panel()->Show(Rewards::Event{}, false);  // nothing to open
  EXPECT_FALSE(Panel()->isShow());
  Panel()->Show(bundle, false);
  // Credited as the panel opens, the creature in the registry at once.
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 10);
  EXPECT_EQ(Held("Kelp"), 2);
  EXPECT_EQ(Creatures(), 1);
  Seconds(1.2);
  Chest* chest = TheChest();
  EXPECT_EQ(chest->index, 1);
  EXPECT_TRUE(chest->remainingPanel->activeSelf());
  EXPECT_EQ(chest->remainingText->text, "Remaining Items: x2");
  EXPECT_TRUE(chest->amountText->gameObject->activeSelf());
  EXPECT_EQ(chest->amountText->text, "x10");
  TapChest();
  EXPECT_EQ(chest->index, 2);
  EXPECT_EQ(chest->remainingText->text, "Remaining Items: x1");
  EXPECT_FALSE(chest->amountText->gameObject->activeSelf());
  EXPECT_EQ(chest->rewardNameText->text, "Hopling");
  TapChest();
  EXPECT_EQ(chest->index, 3);
  EXPECT_FALSE(chest->remainingPanel->activeSelf());
  TapChest();
  EXPECT_TRUE(Panel()->rewardContent->activeSelf());
  EXPECT_EQ(Panel()->rewardItems.size(), 3u);
  Panel()->Hide();
  Seconds(1);
  EXPECT_FALSE(Panel()->isShow());
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 10);
  EXPECT_EQ(Held("Kelp"), 2);
  EXPECT_EQ(Creatures(), 1);
}

TEST_F(RewardsGame, TheOrderBundlesComeInOrderSurviveAQuitMidBundleAndStopWhenUsedUp) {
  const std::vector<Rewards::Event> events =
      world->Service<Rewards>()->events;  // a copy: the world is made again
  ASSERT_GE(events.size(), 2u);
  const int gold = Purse().Balance(Resource::Gold);
  Panel()->Show(true);
  Seconds(1.2);  // the first reward shown, the rest still in the chest
  ASSERT_EQ(TheChest()->index, 1);
  Restart();
  int expected = gold;
  for (const Item& item : events[0].Rewards) {
    if (item.Name == "Gold") expected += item.Amount;
  }
  EXPECT_EQ(Purse().Balance(Resource::Gold), expected);
  EXPECT_EQ(Creatures(), 1);
  EXPECT_EQ(world->Service<PlayerManager>()->data->CurrentReward, 1);
  Panel()->Show(false);
  EXPECT_EQ(TheChest()->rewards.size(), 0u);  // filled once the background is in
  Seconds(0.5);
  EXPECT_EQ(TheChest()->rewards.size(), events[1].Rewards.size());
  EXPECT_EQ(TheChest()->rewards[0].Name, events[1].Rewards[0].Name);
  EXPECT_EQ(world->Service<PlayerManager>()->data->CurrentReward, 2);

  // Used up: the panel does not open; an edited negative counter starts from the first bundle.
  Panel()->Hide();
  Seconds(1);
  world->Service<PlayerManager>()->data->CurrentReward = static_cast<int>(events.size());
  Panel()->Show(true);
  EXPECT_FALSE(Panel()->isShow());
  world->Service<PlayerManager>()->data->CurrentReward = -5;
  EXPECT_EQ(world->Service<Rewards>()->GetEvent(), &world->Service<Rewards>()->events[0]);
}

TEST_F(RewardsGame, TheAdvertisementsRewardIsTakenOnceAndOnlyForItsOwnUnit) {
  world->Service<Rewards>()->adsEvents = {Item{"Gold", {"icon_gold"}, {}, 77}};
  Rewards::Event bundle;
  bundle.Rewards = {Item{"HC", {"icon_hc"}, {}, 1}};
  Panel()->Show(bundle, true);
  Seconds(1.2);
  TapChest();  // the summary
  ASSERT_TRUE(Panel()->rewardContent->activeSelf());
  EXPECT_TRUE(Panel()->adsButton->gameObject->activeSelf());
  engine::AdEvents& events = world->Get<engine::AdService>().rewarded.events;
  events.rewardReceived.Invoke("another-unit", engine::AdReward{}, engine::AdInfo{});
  EXPECT_FALSE(Panel()->adsPanel->activeSelf());
  events.rewardReceived.Invoke(Panel()->adsId, engine::AdReward{}, engine::AdInfo{});
  ASSERT_TRUE(Panel()->adsPanel->activeSelf());
  const int gold = Purse().Balance(Resource::Gold);
  Panel()->GetADSReward();
  Seconds(0.1);
  Panel()->GetADSReward();  // a second tap while the panel fades
  Seconds(1);
  EXPECT_EQ(Purse().Balance(Resource::Gold), gold + 77);
  EXPECT_FALSE(Panel()->isShow());
}

TEST_F(RewardsGame, DuringTheTutorialTheAdvertisementButtonIsHidden) {
  GameHooks::Of(*world).tutorialRunning.Set(Panel(), [] { return true; });
  Rewards::Event bundle;
  bundle.Rewards = {Item{"HC", {"icon_hc"}, {}, 1}};
  Panel()->Show(bundle, true);
  Seconds(1.2);
  TapChest();
  ASSERT_TRUE(Panel()->rewardContent->activeSelf());
  EXPECT_FALSE(Panel()->adsButton->gameObject->activeSelf());
}

}  // namespace
