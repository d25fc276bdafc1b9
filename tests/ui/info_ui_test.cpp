// The progress panels of timed processes and the finish-now dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/hooks.h"
#include "core/products.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "ui/complete_ui.h"
#include "ui/info_ui.h"
#include "ui/product_item.h"
#include "ui_world.h"

namespace {

using engine::TimeSpan;

// Checks the panels that show how far a timed process has come and what finishing it now costs,
// and the dialog that confirms that price. The panel tests build small objects by hand and feed
// them elapsed time and duration. The dialog tests use the one from the loaded game scene and
// follow its path of setting a callback and price, showing, completing and hiding, with waits for
// the animations.
class InfoPanelTest : public uitest::UiWorld {
 protected:
  void SetUp() override {
    engine::GameObject* panel = world->CreateObject("InfoPanel");
    info = panel->AddComponent<InfoUI>();
    info->moneyText = world->CreateObject("Money", panel)->AddComponent<engine::Text>();
    info->timeText = world->CreateObject("Time", panel)->AddComponent<engine::Text>();
    info->timeBar = world->CreateObject("Bar", panel)->AddComponent<engine::Slider>();
    // The obstacle panel is given a bar but no texts, so the price test reads its HC directly.
    obstacle = world->CreateObject("ObstaclePanel")->AddComponent<InfoUIForObstacles>();
    obstacle->timeBar = world->CreateObject("Bar", obstacle->gameObject)->AddComponent<engine::Slider>();
  }
  InfoUI* info = nullptr;
  InfoUIForObstacles* obstacle = nullptr;
};

struct Progress {
  // In seconds; it may be negative or beyond the duration, as with a clock set back or an overdue
  // process.
  double elapsed;
  int duration;
  bool isFree;
  // Leading zero units are left out but later ones stay: "10S", "10M 0S", "1H 0M 30S".
  const char* time;
  const char* money;
  // Ten per full hour, one per full minute of the rest, plus one: 9000 s is 2 h 30 min, so 20 + 30
  // + 1 = 51. A free process costs 0.
  int hc;
  // Counts the minutes part plus one and ignores the hours, so the same 9000 s gives 30 + 1 = 31.
  // This panel takes no free flag, hence 60 in the free case.
  int obstacleHc;
};

class Prices : public InfoPanelTest, public ::testing::WithParamInterface<Progress> {};

TEST_P(Prices, ShowTheTimeLeftAndThePriceOfFinishingNow) {
  const Progress p = GetParam();
  info->SetContent(TimeSpan::FromSeconds(p.elapsed), p.duration, p.isFree);
  EXPECT_EQ(info->timeText->text, p.time);
  EXPECT_EQ(info->moneyText->text, p.money);
  EXPECT_EQ(info->HC, p.hc);
  EXPECT_FLOAT_EQ(info->timeBar->maxValue(), static_cast<float>(p.duration));
  // The bar stays between 0 and the duration: -120 s elapsed shows 0, and 700 s of 600 shows 600.
  EXPECT_FLOAT_EQ(info->timeBar->value(), static_cast<float>(std::clamp(p.elapsed, 0.0, double(p.duration))));
  obstacle->SetContent(TimeSpan::FromSeconds(p.elapsed), p.duration);
  EXPECT_EQ(obstacle->HC, p.obstacleHc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Prices,
    ::testing::Values(
        // A 3600 s crop one second after planting.
        Progress{1, 3600, false, "59M 59S", "60", 60, 60}, Progress{590, 600, false, "10S", "1", 1, 1},
        // 1 h 0 min 30 s left: ten per hour, one per minute, one more.
        Progress{0, 3630, false, "1H 0M 30S", "11", 11, 1},
        Progress{0, 9000, false, "2H 30M 0S", "51", 51, 31},
        // Whole days are not counted.
        Progress{0, 86400 + 3600, false, "1H 0M 0S", "11", 11, 1},
        // Free processes show "Free" and cost nothing.
        Progress{1, 3600, true, "59M 59S", "Free", 0, 60},
        // A clock set back before the start: the whole duration is left, the bar is empty.
        Progress{-120, 600, false, "10M 0S", "11", 11, 11},
        // Due: nothing left.
        Progress{700, 600, false, "0S", "1", 1, 1}));

TEST_F(InfoPanelTest, ShowAndHideSwitchThePanel) {
  info->Hide();
  EXPECT_FALSE(info->IsShown());
  info->Show();
  EXPECT_TRUE(info->IsShown());
}

TEST_F(InfoPanelTest, TheRadialTimerFillsEvenlyOverItsSeconds) {
  engine::GameObject* timer = world->CreateObject("Timer");
  auto* fill = world->CreateObject("Fill", timer)->AddComponent<engine::Image>();
  fill->fillAmount = 0.5f;
  auto* time = timer->AddComponent<TimeUI>();
  // TimeUI finds the child image by itself as it is added, so the child has to exist first.
  ASSERT_EQ(time->fill.get(), fill);
  time->SetContent(10);
  Seconds(5);
  // The fill runs from 0.5 to 1 over 10 s, so after 5 s it is at 0.5 + 0.5 * 5 / 10 = 0.75.
  EXPECT_NEAR(fill->fillAmount, 0.75f, 0.01f);
  Seconds(5.1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);
}

TEST(ProductItemText, NoneIsRedAndAnyOtherAmountPlain) {
  EXPECT_EQ(ProductItem::FormatAmount(0), "<color=red>0</color>");
  EXPECT_EQ(ProductItem::FormatAmount(3), "3");
  EXPECT_EQ(ProductItem::FormatAmount(120), "120");
}

class ProductItemTest : public uitest::UiWorld {};

TEST_F(ProductItemTest, ShowsTheCataloguesIconAndTheAmount) {
  auto* catalogue = Add<Products>("Products");
  catalogue->products.push_back({});
  catalogue->products.back().Name = "Algae";
  catalogue->products.back().Icon = {"product_algae"};
  engine::GameObject* entry = world->CreateObject("Entry");
  auto* item = entry->AddComponent<ProductItem>();
  item->icon = world->CreateObject("Icon", entry)->AddComponent<engine::Image>();
  item->amountText = world->CreateObject("Amount", entry)->AddComponent<engine::Text>();
  item->SetContent("Algae", 0);
  EXPECT_EQ(item->icon->sprite.name, "product_algae");
  EXPECT_EQ(item->amountText->text, "<color=red>0</color>");
  // Runs() splits the text by its colour tags, so the markup must become a red "0" and not show up
  // as text.
  const auto runs = item->amountText->Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "0");
  EXPECT_EQ(runs[0].color, engine::Color::red());
  // Reusing the entry must replace the red markup left by the previous amount.
  item->SetContent("Algae", 3);
  EXPECT_EQ(item->amountText->text, "3");
  EXPECT_EQ(item->Amount, 3);
  EXPECT_EQ(item->Name, "Algae");
}

// The dialog as the game builds it.
class CompleteTest : public uitest::UiWorld {
 protected:
  void SetUp() override {
    LoadGameScene();
    dialog = UI()->CompleteUI.get();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the dialog
    // without checking it.
    ASSERT_NE(dialog, nullptr);
  }
  CompleteUI* dialog = nullptr;
};

TEST_F(CompleteTest, ShowsThePriceAndRunsTheOwnersSkipOnConfirmation) {
  engine::GameObject* owner = world->CreateObject("Farm");
  int skipped = 0;
  dialog->SetContent(CompleteUI::Callback(owner, "SkipHarvesting", [&] { ++skipped; }), 51);
  EXPECT_EQ(dialog->amountText->text, "51");
  dialog->Show();
  EXPECT_TRUE(dialog->canvas->enabled());
  Seconds(0.4);
  EXPECT_FLOAT_EQ(dialog->background->alpha, 1);
  EXPECT_FLOAT_EQ(dialog->panel->transform.localScale.x, 1);
  dialog->Completed();
  EXPECT_EQ(skipped, 1);
  dialog->Hide();
  EXPECT_TRUE(dialog->canvas->enabled()) << "until the closing ends";
  Seconds(0.4);
  EXPECT_FALSE(dialog->canvas->enabled());
  EXPECT_FLOAT_EQ(dialog->panel->transform.localScale.x, 0);
}

TEST_F(CompleteTest, TheCallbackOfAnOwnerThatIsGoneIsSkipped) {
  engine::GameObject* owner = world->CreateObject("Farm");
  int skipped = 0;
  dialog->SetContent(CompleteUI::Callback(owner, "SkipHarvesting", [&] { ++skipped; }), 5);
  world->Destroy(owner);
  // The frame lets the destruction take effect, so that Completed() meets a callback whose owner
  // is gone.
  Frames(1);
  dialog->Completed();
  EXPECT_EQ(skipped, 0);
}

TEST_F(CompleteTest, ShowingTwiceAnnouncesOnceAndPausesTheCameraUntilHidden) {
  std::vector<bool> paused;
  engine::GameObject* rig = world->CreateObject("CameraRig");
  GameHooks::Of(*world).setCameraPause.Set(rig, [&](bool p) { paused.push_back(p); });
  int shown = 0;
  dialog->ShowEvent.Add(rig, [&](const std::string& name, bool isShow) {
    EXPECT_EQ(name, "Complete");
    if (isShow) ++shown;
  });
  dialog->Show();
  // A second Show() on an open dialog must neither raise the event nor pause the camera again,
  // which is why both records below hold a single entry.
  dialog->Show();
  EXPECT_EQ(shown, 1);
  dialog->Hide();
  EXPECT_EQ(paused, (std::vector<bool>{true})) << "the camera stays paused while the panel closes";
  Seconds(0.4);
  EXPECT_EQ(paused, (std::vector<bool>{true, false}));
  // Hiding a closed dialog must not release the camera a second time, so the list stays at two
  // entries.
  dialog->Hide();
  Seconds(0.4);
  EXPECT_EQ(paused.size(), 2u);
}

}  // namespace
