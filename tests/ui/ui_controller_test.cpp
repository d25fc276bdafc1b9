// The screen registry: which screens it finds, what it closes when a full panel opens, the side
// panels' own show and hide, and the HUD bars moving with the panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "ui/complete_ui.h"
#include "ui/content_ui.h"
#include "ui/screen_registry.h"
#include "ui/screens.h"
#include "ui/side_panel.h"
#include "ui/storage_ui.h"
#include "ui_world.h"

namespace {

using Log = std::vector<std::string>;

// A screen of a later subsystem under the name the controller looks for, writing down every
// call the shell makes on it.
class FakeScreen : public ContentUI, public IOrderUI, public IStoreUI, public IRewardUI {
 public:
  // The type name is given per object, so this one class can stand in for every later screen. The
  // log is borrowed and shared: calls on different screens land in one list in the order they were
  // made, and the list must outlive the screens.
  FakeScreen(std::string typeName, Log* calls) : calls_(calls) { info_.name = std::move(typeName); }
  const engine::TypeInfo* GetTypeInfo() const override { return &info_; }

  // The two Hide overloads leave different notes, "Hide()" and "Hide(true)", so a test can tell
  // which of them was called.
  void Hide() { Note("Hide()"); }
  void Hide(bool tutorial) { Note(std::string("Hide(") + (tutorial ? "true" : "false") + ")"); }
  void HidePlantPanel() { Note("HidePlantPanel"); }
  void HideToolPanel() { Note("HideToolPanel"); }
  void HideEatPanel() { Note("HideEatPanel"); }
  void ClearPanel() { Note("ClearPanel"); }
  void ShowContent() override { Note("ShowContent"); }
  void HideContent(bool tutorial) { Note(std::string("HideContent(") + (tutorial ? "true" : "false") + ")"); }
  void Show() override { Note("Show()"); }
  void SetContent() override { Note("SetContent"); }
  void Show(bool showAds) override { Note(std::string("Show(") + (showAds ? "true" : "false") + ")"); }

 private:
  // Notes read as screen, dot, call, for example "OrderUI.HideContent(true)". The expected lists
  // below are spelled the same way, so changing this format means changing them too.
  void Note(const std::string& call) { calls_->push_back(info_.name + "." + call); }
  engine::TypeInfo info_;
  Log* calls_;
};

// One object is created for each name here, and LaterScreens() must have a row for the same names.
// The order differs from the table's on purpose of the check: BuildingUI is created before
// ConstructionUI yet closes after it, so the closing order can't come from the order of creation.
const char* const kLaterScreens[] = {
    "BuildingUI",     "FarmingUI",  "LevelUpUI",    "OrderUI",    "StoreUI",    "CursorUI",
    "ConstructionUI", "CreatureUI", "TradeUI",      "RewardUI",   "FieldUI",    "ObstacleUI",
    "EnergyHubUI",    "BakeryUI",   "DailyTasksUI", "IAPManager", "DailyGoldUI"};

// The screens of the later subsystems as each will register itself: the name it announces,
// what its opening closes, and how it closes with the others. A group closes in this order.
struct LaterScreen {
  // Matched against the screen's type name.
  const char* type;
  // The name passed to ShowEvent when the screen opens or closes. Empty for CursorUI, which has no
  // event to announce.
  const char* event;
  ScreenOpening opening;
  // Plain function pointers, so the lambdas in the table cannot capture anything.
  std::vector<std::pair<ScreenGroup, void (*)(FakeScreen&)>> closes;
  // True for the edit and construction panels, the two that BuildingOrConstructionShown() answers
  // for.
  bool holdsTaps = false;
};
// Built on the first call and shared afterwards. Row order carries meaning: screens of one group
// close in the order of their rows, and the expected call lists depend on it.
const std::vector<LaterScreen>& LaterScreens() {
  using G = ScreenGroup;
  using O = ScreenOpening;
  const auto hide = [](FakeScreen& s) { s.Hide(); };
  const auto hideTutorial = [](FakeScreen& s) { s.Hide(true); };
  // Used for two groups, so the farming panels close both when the interactions are cleared and
  // when an opening closes farming alone.
  const auto farming = [](FakeScreen& s) {
    s.HidePlantPanel();
    s.HideToolPanel();
    s.HideEatPanel();
  };
  static const std::vector<LaterScreen> screens = {
      {"CursorUI", "", O::Nothing, {{G::Cursor, [](FakeScreen& s) { s.ClearPanel(); }}}},
      {"ConstructionUI", "Construction", O::ClosesFarming, {{G::Interactions, hide}}, true},
      {"BuildingUI", "Building", O::ClosesFarmingAndBars, {{G::Interactions, hide}}, true},
      {"FarmingUI", "Farming", O::ClosesFarming, {{G::Interactions, farming}, {G::Farming, farming}}},
      {"OrderUI",
       "Order",
       O::ClosesInteractions,
       {{G::Buildings, [](FakeScreen& s) { s.HideContent(true); }}}},
      {"StoreUI", "Store", O::ClosesInteractions, {{G::Buildings, hideTutorial}}},
      {"CreatureUI", "Creature", O::ClosesInteractions, {{G::Buildings, hideTutorial}}},
      {"TradeUI", "Trade", O::ClosesInteractions, {{G::Buildings, hideTutorial}}},
      {"FieldUI", "Field", O::ClosesInteractions, {{G::Buildings, hide}}},
      {"ObstacleUI", "Obstacle", O::ClosesInteractions, {{G::Buildings, hideTutorial}}},
      {"EnergyHubUI", "EnergyHub", O::ClosesInteractions, {{G::Buildings, hideTutorial}}},
      {"BakeryUI", "Bakery", O::ClosesInteractions, {{G::Buildings, hide}}},
      {"LevelUpUI", "Level", O::ClosesInteractionsAndBuildings, {}},
      {"RewardUI", "Reward", O::ClosesInteractionsAndBuildings, {}},
      {"IAPManager", "IAP", O::ClosesInteractionsAndBuildings, {}},
      {"DailyTasksUI", "DailyTasks", O::ClosesInteractions, {}},
      {"DailyGoldUI", "DailyGold", O::ClosesInteractions, {}},
  };
  return screens;
}

// A UI root with a screen of every later subsystem and two side panels, no HUD.
class ControllerTest : public uitest::UiWorld {
 protected:
  // The order matters: the registry is settled first, then the screens and side panels are put
  // under the UI root, and the controller is added last, when what it has to find is already
  // there.
  void SetUp() override {
    // The shell's own screens as the UI folder registers them; the later ones as stand-ins.
    ScreenRegistry& registry = ScreenRegistry::Of(*world);
    ScreenRegistry shell;
    for (const ScreenEntry& own : registry.Entries()) {
      if (own.type == "StorageUI" || own.type == "CompleteUI") shell.Add(own);
    }
    registry = shell;
    for (const LaterScreen& later : LaterScreens()) {
      ScreenEntry entry{later.type, later.event, later.opening, later.holdsTaps, {}, {}};
      for (const auto& [group, close] : later.closes) {
        // The registry hands a closer a plain Component, so the table's typed function is wrapped
        // with a cast. The capture is written as close = close because C++17 does not let a lambda
        // capture a structured binding by name.
        entry.closes.push_back(
            {group, [close = close](engine::Component& c) { close(dynamic_cast<FakeScreen&>(c)); }});
      }
      registry.Add(std::move(entry));
    }
    // Created before the root, which hangs under its object.
    Add<GameManager>("GameManager");
    engine::GameObject* uiRoot = world->CreateObject("UI", world->Service<GameManager>()->gameObject);
    for (const char* name : kLaterScreens) {
      screens.push_back(world->CreateObject(name, uiRoot)->AddComponent<FakeScreen>(name, &calls));
    }
    locked = Add<SidePanel>("GoldPanel", uiRoot);
    // Set before the first frame, since panels that are not locked are hidden when the controller
    // starts.
    locked->locked = true;
    unlocked = Add<SidePanel>("WastePanel", uiRoot);
    ui = uiRoot->AddComponent<UIController>();
    Frames(1);
  }
  FakeScreen* Screen(const std::string& name) const {
    for (FakeScreen* s : screens) {
      if (s->TypeName() == name) return s;
    }
    return nullptr;
  }

  Log calls;
  std::vector<FakeScreen*> screens;
  SidePanel* locked = nullptr;
  SidePanel* unlocked = nullptr;
  UIController* ui = nullptr;
};

TEST_F(ControllerTest, FindsEveryScreenByItsTypeNameAndIsReachedThroughTheGameManager) {
  ASSERT_EQ(UIController::Of(*world), ui);
  for (const char* name : kLaterScreens) {
    EXPECT_EQ(ui->Screen(name), Screen(name)) << name;
  }
  EXPECT_EQ(ui->HUD.get(), nullptr);
  EXPECT_EQ(ui->StorageUI.get(), nullptr);
}

// Both panels are plain SidePanel objects, so the object name is the one thing that tells them
// apart. The match is exact, including case.
TEST_F(ControllerTest, UnlockedSidePanelsStartHiddenAndFindPanelGoesByObjectName) {
  EXPECT_TRUE(locked->gameObject->activeSelf());
  EXPECT_FALSE(unlocked->gameObject->activeSelf());
  EXPECT_EQ(ui->FindPanel("GoldPanel"), locked);
  EXPECT_EQ(ui->FindPanel("WastePanel"), unlocked) << "hidden panels are still found";
  EXPECT_EQ(ui->FindPanel("NoSuchPanel"), nullptr);
  EXPECT_EQ(ui->FindPanel("goldpanel"), nullptr);
}

// An announcement, by name and whether the panel was shown or hidden, and the exact calls it
// should cause.
struct ShowRule {
  const char* name;
  bool shown;
  Log calls;
};

// What clearing the interactions calls: the cursor's group first, then the Interactions group in
// table order, with three calls for farming.
const Log kInteractions = {"CursorUI.ClearPanel",      "ConstructionUI.Hide()",   "BuildingUI.Hide()",
                           "FarmingUI.HidePlantPanel", "FarmingUI.HideToolPanel", "FarmingUI.HideEatPanel"};
const Log kFarming = {"FarmingUI.HidePlantPanel", "FarmingUI.HideToolPanel", "FarmingUI.HideEatPanel"};
// Takes its first list by value, so the shared constants are not changed by the appending.
Log Plus(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The Buildings group in table order. The differing arguments follow each row's closer: FieldUI
// and BakeryUI use the plain Hide.
const Log kBuildingPanels = {"OrderUI.HideContent(true)", "StoreUI.Hide(true)", "CreatureUI.Hide(true)",
                             "TradeUI.Hide(true)",        "FieldUI.Hide()",     "ObstacleUI.Hide(true)",
                             "EnergyHubUI.Hide(true)",    "BakeryUI.Hide()"};

class ShowRules : public ControllerTest, public ::testing::WithParamInterface<ShowRule> {};

// DailyGoldUI raises every announcement, whatever name it carries, so the outcome depends on the
// name and not on the sender. The whole log is compared: a call too many, too few or out of order
// fails.
TEST_P(ShowRules, ClosesWhatMustNotStayOpenWithThePanel) {
  const ShowRule& rule = GetParam();
  // Raised by a registered panel, as the screens do.
  Screen("DailyGoldUI")->ShowEvent.Invoke(rule.name, rule.shown);
  EXPECT_EQ(calls, rule.calls);
}

// Storage and Complete come from the shell's own entries, the other known names from the table. An
// unknown name, a name in the wrong case and a hidden panel must close nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, ShowRules,
    ::testing::Values(ShowRule{"Storage", true, kInteractions}, ShowRule{"Field", true, kInteractions},
                      ShowRule{"Complete", true, kInteractions}, ShowRule{"Trade", true, kInteractions},
                      ShowRule{"DailyGold", true, kInteractions},
                      ShowRule{"Level", true, Plus(kInteractions, kBuildingPanels)},
                      ShowRule{"Reward", true, Plus(kInteractions, kBuildingPanels)},
                      ShowRule{"IAP", true, Plus(kInteractions, kBuildingPanels)},
                      ShowRule{"Farming", true, kFarming}, ShowRule{"Construction", true, kFarming},
                      ShowRule{"Building", true, kFarming}, ShowRule{"Somewhere", true, {}},
                      ShowRule{"storage", true, {}}, ShowRule{"Reward", false, {}},
                      ShowRule{"Storage", false, {}}),
    [](const auto& param) {
      // Reward and Storage appear both shown and hidden, so the state has to be part of the name
      // to keep it unique.
      return std::string(param.param.name) + (param.param.shown ? "Shown" : "Hidden");
    });

// A reward panel without a chest is a developer's tool: the shipped game's Space key does nothing.
TEST_F(ControllerTest, TheSpaceKeyOpensTheRewardPanelWithTheAdvertOfferForTheDeveloperOnly) {
  // The controller passes this flag on to the reward panel, which is why the call below reads
  // Show(true).
  ui->showAds = true;
  world->Get<engine::Input>().KeyDown(engine::Key::Space);
  Frames(1);
  EXPECT_TRUE(calls.empty());
  // The key has to come up first, or the second KeyDown would not be a new press.
  world->Get<engine::Input>().KeyUp(engine::Key::Space);
  Frames(1);
  world->Service<GameManager>()->developerTools = true;
  world->Get<engine::Input>().KeyDown(engine::Key::Space);
  Frames(1);
  EXPECT_EQ(calls, (Log{"RewardUI.Show(true)"}));
  // The key is still down during these frames, so a check for a held key would log five more
  // calls.
  Frames(5);
  EXPECT_EQ(calls.size(), 1u) << "once per press";
}

TEST_F(ControllerTest, PanelsThatAreMissingAreSkipped) {
  for (FakeScreen* s : screens)
    world->Destroy(s->gameObject);
  // After this the pointers in screens refer to destroyed objects, so Screen() must not be used
  // for the rest of the test.
  Frames(1);
  ui->ShowEvent("Reward", true);
  ui->AllClearBuildsUI();
  ui->ClearIntectionsUI();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(ui->BuildingOrConstructionShown());
}

// The flags are set directly, so no event is raised and nothing gets closed along the way. StoreUI
// is there as a panel that is open but does not hold the taps.
TEST_F(ControllerTest, TheEditOrConstructionPanelShownIsWhatBuildingsAsk) {
  EXPECT_FALSE(ui->BuildingOrConstructionShown());
  Screen("ConstructionUI")->_isShow = true;
  EXPECT_TRUE(ui->BuildingOrConstructionShown());
  Screen("ConstructionUI")->_isShow = false;
  Screen("BuildingUI")->_isShow = true;
  EXPECT_TRUE(ui->BuildingOrConstructionShown());
  Screen("BuildingUI")->_isShow = false;
  Screen("StoreUI")->_isShow = true;
  EXPECT_FALSE(ui->BuildingOrConstructionShown());
}

// Side panels ------------------------------------------------------------------------------------

class SidePanelTest : public uitest::UiWorld {
 protected:
  // Starts the panel as a finished hide leaves it: collapsed sideways and inactive. Show therefore
  // has to activate it as well as widen it.
  void SetUp() override {
    panel = Add<SidePanel>("EnergyPanel");
    panel->transform().localScale = {0, 1, 1};
    panel->gameObject->SetActive(false);
  }
  // Both are needed, because an active object alone does not mean the panel was shown: a locked
  // panel is active with show still false.
  bool Up() const { return panel->gameObject->activeSelf() && panel->show; }
  SidePanel* panel = nullptr;
};

TEST_F(SidePanelTest, ShowingWithHideComesInAndGoesAwayThreeSecondsLater) {
  panel->Show(true);
  EXPECT_TRUE(Up());
  Seconds(0.35);
  EXPECT_FLOAT_EQ(panel->transform().localScale.x, 1);
  // 2.85 s after the call the panel is still up; at 3.65 s the wait and the collapse are both
  // over.
  Seconds(2.5);
  EXPECT_TRUE(Up());
  Seconds(0.8);
  EXPECT_FALSE(panel->gameObject->activeSelf());
  EXPECT_FALSE(panel->show);
  EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0) << "it collapses sideways";
  EXPECT_FLOAT_EQ(panel->transform().localScale.y, 1);
}

// The second call must restart the wait. If the first call's timer still ran, the panel would be
// gone soon after 3 s; instead it is up at 4.9 s and down by 5.4 s.
TEST_F(SidePanelTest, ShownAgainWithinThreeSecondsItStaysThreeSecondsFromTheSecondCall) {
  panel->Show(true);
  Seconds(2);
  panel->Show(true);
  Seconds(2.9);
  EXPECT_TRUE(Up()) << "4.9 s after the first call";
  Seconds(0.5);
  EXPECT_FALSE(Up());
}

TEST_F(SidePanelTest, ShowingWithoutHideStaysUntilHidden) {
  panel->Show(false);
  // Well past the three seconds, so a hide that was scheduled by mistake would show here.
  Seconds(10);
  EXPECT_TRUE(Up());
  panel->Hide();
  Seconds(0.4);
  EXPECT_FALSE(panel->gameObject->activeSelf());
}

TEST_F(SidePanelTest, AShowDuringTheHideKeepsThePanelUp) {
  panel->Show(false);
  Seconds(0.5);
  panel->Hide();
  // Stops partway through the collapse. The new Show must cancel what is left of the hide, or its
  // end would switch the object off under a panel that was just shown.
  Seconds(0.1);
  panel->Show(false);
  Seconds(1);
  EXPECT_TRUE(Up());
  EXPECT_FLOAT_EQ(panel->transform().localScale.x, 1);
}

TEST_F(SidePanelTest, ALockedPanelIgnoresShowAndHide) {
  // Undoes the hidden state from SetUp, since a locked panel will not come up through Show.
  panel->gameObject->SetActive(true);
  panel->transform().localScale = {1, 1, 1};
  panel->locked = true;
  panel->Hide();
  Seconds(1);
  EXPECT_TRUE(panel->gameObject->activeSelf());
  EXPECT_FLOAT_EQ(panel->transform().localScale.x, 1);
  panel->Show(true);
  EXPECT_FALSE(panel->show);
  // Longer than the three seconds, so it also shows that the ignored Show(true) started no timer
  // that would hide the panel.
  Seconds(4);
  EXPECT_TRUE(panel->gameObject->activeSelf());
}

// The HUD's bars with the panels of the game -----------------------------------------------------

class BarsTest : public uitest::UiWorld {
 protected:
  void SetUp() override { LoadGameScene(); }
  // Offsets from where the bars rest, so (0, 0) means in place. Hidden, the bottom bar is 400
  // down, the left top one 600 to the left and the right top one 600 to the right.
  engine::Vector2 Bottom() const { return Hud()->bottomPanel->anchoredPosition; }
  engine::Vector2 LeftTop() const { return Hud()->leftTopPanel->anchoredPosition; }
  engine::Vector2 RightTop() const { return Hud()->rightTopPanel->anchoredPosition; }
};

// The storage moves the bottom bar alone; the left top bar must be in place both while the screen
// is open and after.
TEST_F(BarsTest, OpeningTheStorageHidesTheBottomBarAndClosingItBringsBothBack) {
  UI()->StorageUI->ShowContent(true);
  Seconds(0.5);
  EXPECT_EQ(Bottom(), engine::Vector2(0, -400));
  EXPECT_EQ(LeftTop(), engine::Vector2(0, 0));
  UI()->StorageUI->HideContent(true);
  Seconds(0.5);
  EXPECT_EQ(Bottom(), engine::Vector2(0, 0));
  EXPECT_EQ(LeftTop(), engine::Vector2(0, 0));
}

TEST_F(BarsTest, TheEditPanelHidesBothBars) {
  // Given to the controller directly, so the bars are checked against the announcement by itself,
  // with no edit panel having to open.
  UI()->ShowEvent("Building", true);
  Seconds(0.5);
  EXPECT_EQ(Bottom(), engine::Vector2(0, -400));
  EXPECT_EQ(LeftTop(), engine::Vector2(-600, 0));
  EXPECT_EQ(RightTop(), engine::Vector2(600, 0));
  UI()->ShowEvent("Building", false);
  Seconds(0.5);
  EXPECT_EQ(LeftTop(), engine::Vector2(0, 0));
  EXPECT_EQ(RightTop(), engine::Vector2(0, 0));
  EXPECT_EQ(Bottom(), engine::Vector2(0, 0));
}

// Closing every building panel when the level-up screen opens must not bring the bars back over
// it because a panel that was not open "closed".
TEST_F(BarsTest, ClosingPanelsThatWereNotOpenLeavesTheBarsHidden) {
  UI()->ShowEvent("Level", true);
  Seconds(0.5);
  EXPECT_EQ(Bottom(), engine::Vector2(0, -400));
}

TEST_F(BarsTest, TheConfirmationDialogAnnouncesItselfAndBecomesTheCurrentContent) {
  CompleteUI* dialog = UI()->CompleteUI.get();
  ASSERT_NE(dialog, nullptr);
  dialog->Show();
  // Checked before any time passes: the dialog becomes the current content within Show, not at the
  // end of its animation.
  EXPECT_EQ(UI()->CurrentContent.get(), dialog);
  Seconds(0.5);
  EXPECT_EQ(Bottom(), engine::Vector2(0, -400));
  dialog->Hide();
  Seconds(0.5);
  EXPECT_EQ(Bottom(), engine::Vector2(0, 0));
}

}  // namespace
