// The HUD as the game builds it: the not-enough pop-ups, the order badge, the reward strip and
// the bottom bar's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "platform/audio/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "ui/content_ui.h"
#include "ui/resource_panels.h"
#include "ui/screens.h"
#include "ui_world.h"

namespace {

// Drives the HUD of the loaded game scene through its methods, lets time pass, and checks the
// visible state, the sounds, the player record and the calls that reach other screens. The fixture
// empties the audio queue once the scene has settled, and Sounds() empties it again at each look,
// so an expected list holds just what was played since. Shop stands in for the store and the order
// board, while hooks set by the tests play the tutorial.
class HudTest : public uitest::UiWorld {
 protected:
  void SetUp() override {
    LoadGameScene();
    Seconds(1);
    world->Get<engine::AudioOutput>().Take();
  }
  // The interface sounds played since the last look.
  std::vector<std::string> Sounds() {
    std::vector<std::string> clips;
    for (const engine::AudioCommand& c : world->Get<engine::AudioOutput>().Take()) {
      // Commands from other sources are dropped here, but Take() has already removed them from the
      // queue.
      if (c.source == UI()->SFX->Source()->GetInstanceID()) clips.push_back(c.clip);
    }
    return clips;
  }
  bool Open(const engine::Ref<engine::GameObject>& content) const { return content->activeSelf(); }
};

TEST_F(HudTest, OnlyOneNotEnoughPopupIsOpenAtATime) {
  HUD* hud = Hud();
  hud->ShowEnoughGoldPanel();
  EXPECT_TRUE(Open(hud->enoughGoldContent));
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"ui_notenough_open"}));
  Seconds(0.4);
  EXPECT_FLOAT_EQ(hud->enoughGoldBackground->alpha, 1);
  EXPECT_FLOAT_EQ(hud->enoughGoldPanel->transform.localScale.x, 1);
  // The gold pop-up is still open, so both requests must be refused without a sound.
  hud->ShowEnoughHCPanel();
  hud->ShowEnoughPanel();
  EXPECT_FALSE(Open(hud->enoughHcContent));
  EXPECT_FALSE(Open(hud->enoughContent));
  EXPECT_TRUE(Sounds().empty());
  hud->HideEnoughGoldPanel();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"ui_notenough_close"}));
  // showEnoughPanel is the lock the three pop-ups share. It stays set while the closing animation
  // runs, so the HC pop-up asked for next is refused; the same request succeeds at the end of the
  // test, once the lock has cleared.
  EXPECT_TRUE(hud->showEnoughPanel) << "until the closing ends";
  hud->ShowEnoughHCPanel();
  EXPECT_FALSE(Open(hud->enoughHcContent));
  Seconds(0.4);
  EXPECT_FALSE(Open(hud->enoughGoldContent));
  EXPECT_FALSE(hud->showEnoughPanel);
  hud->HideEnoughGoldPanel();
  EXPECT_TRUE(Sounds().empty()) << "closing a closed pop-up does nothing";
  hud->ShowEnoughHCPanel();
  EXPECT_TRUE(Open(hud->enoughHcContent));
}

TEST_F(HudTest, TheCloseButtonClosesItsPopup) {
  Hud()->ShowEnoughPanel();
  Seconds(0.4);
  engine::GameObject* close = Hud()->enoughContent->Find("Panel/CloseBtn");
  ASSERT_NE(close, nullptr);
  close->GetComponent<engine::Button>()->Press();
  Seconds(0.4);
  EXPECT_FALSE(Open(Hud()->enoughContent));
}

TEST_F(HudTest, TheOrderBadgeShowsOnlyAnAmount) {
  HUD* hud = Hud();
  hud->SetOrderAmount(3);
  EXPECT_TRUE(hud->orderPopupView->gameObject->activeSelf());
  EXPECT_EQ(hud->orderAmountText->text, "3");
  hud->SetOrderAmount(0);
  EXPECT_FALSE(hud->orderPopupView->gameObject->activeSelf());
}

TEST_F(HudTest, TheRewardStripFillsOneStepThenSlidesAway) {
  HUD* hud = Hud();
  // The bar starts at the given 3 of 5 and then fills by one to 4. The waits add up: in place by
  // 0.6 s, filled by 1.05 s, still visible at 1.65 s, hidden and moved back up by 2.35 s.
  hud->ShowRewardPanel(3, 5);
  EXPECT_TRUE(hud->rewardPanel->gameObject->activeSelf());
  EXPECT_EQ(hud->rewardAmountText->text, "3/5");
  EXPECT_FLOAT_EQ(hud->rewardBar->maxValue(), 5);
  EXPECT_FLOAT_EQ(hud->rewardBar->value(), 3);
  Seconds(0.6);
  EXPECT_EQ(hud->rewardPanel->anchoredPosition, engine::Vector2(0, -20));
  Seconds(0.45);
  EXPECT_FLOAT_EQ(hud->rewardBar->value(), 4);
  EXPECT_EQ(hud->rewardAmountText->text, "4/5");
  Seconds(0.6);
  EXPECT_TRUE(hud->rewardPanel->gameObject->activeSelf()) << "0.7 s after the fill it starts to slide";
  Seconds(0.7);
  EXPECT_FALSE(hud->rewardPanel->gameObject->activeSelf());
  EXPECT_EQ(hud->rewardPanel->anchoredPosition, engine::Vector2(0, 220));
}

// The plus buttons open the currency packs of their resource; the free amounts they give are the
// developer's tools, off in the shipped game.
TEST_F(HudTest, PlusButtonsOpenThePacksAndGiveFreeAmountsToTheDeveloperOnly) {
  // The pointer is taken once and read after later calls, so the buttons have to change this same
  // record.
  const auto* d = world->Service<PlayerManager>()->GetData();
  const auto* packs = UI()->Screen<ContentUI>("IAPManager");
  ASSERT_NE(packs, nullptr);
  Hud()->AddGold();
  EXPECT_TRUE(packs->isShow());
  EXPECT_EQ(d->Gold, 3000) << "nothing for free";

  // The first AddGold() ran with the tools off, so the 3500 expected below is 3000 plus a single
  // gift of 500.
  world->Service<GameManager>()->developerTools = true;
  Hud()->AddGold();
  Hud()->AddCash();
  Hud()->AddEnergy();
  EXPECT_EQ(d->Gold, 3500);
  EXPECT_EQ(d->HC, 150);
  EXPECT_EQ(d->Energy, 20 + 20);
  // The panel keeps its own copy of the amount and the record is also saved to disk, so both must
  // follow the change.
  EXPECT_EQ(Panel<GoldPanel>("GoldPanel")->gold, 3500);
  EXPECT_EQ(OnDisk<DataStructures::PlayerData>("Player")->HC, 150);
}

// The shop and the order board through their slots: a stand-in screen records the calls.
class Shop : public engine::Component, public IStoreUI, public IOrderUI {
 public:
  // Kept in call order, because the tests compare the whole sequence.
  std::vector<std::string> calls;
  void Show() override { calls.push_back("Show"); }
  void SetContent() override { calls.push_back("SetContent"); }
  void ShowContent() override { calls.push_back("ShowContent"); }
};

class ShopButton : public HudTest, public ::testing::WithParamInterface<bool> {};

// The button asks the tutorial's gate and tells it when it opened the shop.
TEST_P(ShopButton, OpensTheShopWhenTheTutorialAllowsAndTellsIt) {
  const bool allowed = GetParam();
  Shop* shop = Add<Shop>("Shop");
  UI()->SetScreen("StoreUI", shop);
  GameHooks& hooks = GameHooks::Of(*world);
  std::vector<std::string> tutorial;
  // Both hooks write to one list, which shows the order of asking and telling. The gate says yes
  // to the ShopButton act alone, so a HUD that asked with another act would fail the allowed case.
  hooks.tutorialAllows.Set(shop, [&](TutorialAct act, const std::string& object) {
    tutorial.push_back("Allows " + object);
    return act == TutorialAct::ShopButton && allowed;
  });
  hooks.tutorialDid.Set(shop,
                        [&](TutorialAct, const std::string& object) { tutorial.push_back("Did " + object); });
  Hud()->ShowStoreUI();
  EXPECT_EQ(shop->calls,
            allowed ? (std::vector<std::string>{"Show", "SetContent"}) : std::vector<std::string>{});
  EXPECT_EQ(tutorial, allowed ? (std::vector<std::string>{"Allows Store", "Did Store"})
                              : std::vector<std::string>{"Allows Store"});
}

INSTANTIATE_TEST_SUITE_P(Steps, ShopButton, ::testing::Bool());

TEST_F(HudTest, TheOrderButtonWaitsForTheTutorialToEnd) {
  Shop* board = Add<Shop>("Orders");
  UI()->SetScreen("OrderUI", board);
  bool running = true;
  // The flag is captured by reference, so clearing it below changes the hook's answer without
  // setting the hook again.
  GameHooks::Of(*world).tutorialRunning.Set(board, [&] { return running; });
  Hud()->ShowOrderUI();
  EXPECT_TRUE(board->calls.empty());
  running = false;
  Hud()->ShowOrderUI();
  EXPECT_EQ(board->calls, (std::vector<std::string>{"ShowContent"}));
}

// The test puts no screen in either slot, so both calls must return without opening any content.
TEST_F(HudTest, WithoutTheScreensTheButtonsDoNothing) {
  Hud()->ShowStoreUI();
  Hud()->ShowOrderUI();
  EXPECT_EQ(UI()->CurrentContent.get(), nullptr);
}

}  // namespace
