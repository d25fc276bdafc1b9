// Choosing buildings with taps, and the tutorial's say over taps, placements and the sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/hooks.h"
#include "platform/ui/event_system.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/construction.h"
#include "world/construction_ui.h"
#include "world/debug_store_entry.h"
#include "world/drag_controller.h"
#include "world/placeable_object.h"
#include "world/select_controller.h"
#include "world/selectable_object.h"
#include "world_support.h"

namespace {

using worldtest::CellCenter;

// A building type that notes what the selection controller tells it.
class Probe : public SelectableObject {
 public:
  SEABED_COMPONENT(Probe)
  std::vector<std::string> heard;
  void Choose() override { heard.push_back("Choose"); }
  // The flag is kept in the text because it tells two cases apart: false when another building
  // takes the selection over, true when the selection ends with nothing in its place.
  void Leave(bool hideUI) override { heard.push_back(hideUI ? "Leave(true)" : "Leave(false)"); }
  void CutFocus() override { heard.push_back("CutFocus"); }
};

// The tutorial's gate, as a test sets it: it allows what `allows` says and notes every question
// and report.
struct FakeTutorial {
  // Allows everything until a test replaces it. The hook reads this member at each question, so it
  // can be changed after Install.
  std::function<bool(TutorialAct, const std::string&)> allows = [](TutorialAct, const std::string&) {
    return true;
  };
  std::vector<std::string> calls;
  void Install(engine::World& world, engine::Object* owner) {
    GameHooks& h = GameHooks::Of(world);
    h.tutorialRunning.Set(owner, [] { return true; });
    h.tutorialAllows.Set(owner, [this](TutorialAct act, const std::string& object) {
      // Noted before the answer is known, so refused questions are in the list too.
      calls.push_back("Allows " + object);
      return allows(act, object);
    });
    h.tutorialDid.Set(owner,
                      [this](TutorialAct, const std::string& object) { calls.push_back("Did " + object); });
    h.tutorialClearTools.Set(owner, [this] { calls.push_back("ClearTools"); });
  }
  bool Heard(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

class SelectTest : public worldtest::GameWorld {
 protected:
  void SetUp() override {
    // Probe is known only to this test, so its type is registered before it is added to the
    // running game's buildings.
    engine::TypeRegistry::Global().Register<Probe>();
    StartGame();
    a = Find<PlaceableObject>("Builds/House A")->gameObject->AddComponent<Probe>();
    b = Find<PlaceableObject>("Builds/House B")->gameObject->AddComponent<Probe>();
  }
  // The screen point is worked out at each tap, so it still fits after the camera has moved.
  void TapOn(const std::string& path) { Tap(ScreenOf(*Find<PlaceableObject>("Builds/" + path))); }
  Probe* a = nullptr;
  Probe* b = nullptr;
};

TEST_F(SelectTest, ATapChoosesABuildingAndTheNextTapMovesTheSelectionOrEndsIt) {
  TapOn("House A");
  EXPECT_EQ(a->heard, (std::vector<std::string>{"Choose"}));
  EXPECT_EQ(world->Service<SelectController>()->selectedObj.get(), a);
  TapOn("House B");
  // Leave(false), because the selection passes straight on to House B; the tap on empty ground
  // further down gives Leave(true).
  EXPECT_EQ(a->heard.back(), "Leave(false)");
  EXPECT_EQ(b->heard, (std::vector<std::string>{"Choose"}));
  Tap(Screen(CellCenter(-1, -5)));  // empty ground
  EXPECT_EQ(b->heard.back(), "Leave(true)");
  EXPECT_EQ(world->Service<SelectController>()->selectedObj.get(), nullptr);
}

TEST_F(SelectTest, PanningSendsCutFocusWithoutEndingTheSelectionAndALongTouchIsNoTap) {
  TapOn("House A");
  const engine::Vector2 at{540, 700};
  Down(at);
  MoveTo(at + engine::Vector2{200, 0}, 4);
  Up(at + engine::Vector2{200, 0});
  // Searched for rather than compared as a whole list, since a pan over several frames may send it
  // more than once.
  EXPECT_NE(std::find(a->heard.begin(), a->heard.end(), "CutFocus"), a->heard.end());
  EXPECT_EQ(world->Service<SelectController>()->selectedObj.get(), a);

  // A touch on empty ground that keeps moving (within the threshold) for over a second is no
  // tap: the selection stays.
  a->heard.clear();
  const engine::Vector2 ground = Screen(CellCenter(1, 3));
  Down(ground);
  // The offset switches between 1 and 2 pixels, so the finger moves at each step yet stays within
  // 2 pixels of where it went down. What rules out a tap is then the time and not the distance.
  for (int i = 0; i < 70; ++i)
    MoveTo(ground + engine::Vector2{static_cast<float>(1 + i % 2), 0});
  Up(ground);
  EXPECT_TRUE(a->heard.empty());
  EXPECT_EQ(world->Service<SelectController>()->selectedObj.get(), a);
}

TEST_F(SelectTest, PickingABuildingUpEndsItsSelection) {
  TapOn("House A");
  // Held long enough to start a drag. The press must not count as another tap, so the entry right
  // after the first "Choose" is the Leave.
  Press(ScreenOf(*a->placeableObject), 0.7);
  ASSERT_TRUE(world->Service<DragController>()->Dragging());
  // Guards the index below, which would otherwise read past the end when no Leave was sent.
  ASSERT_GE(a->heard.size(), 2u);
  EXPECT_EQ(a->heard[1], "Leave(true)");
  EXPECT_TRUE(a->IsEditing()) << "so building types ignore the taps that reach them now";
}

TEST_F(SelectTest, WhileTheTutorialRunsATapChoosesOnlyWhatItsGateAllows) {
  engine::GameObject* owner = world->CreateObject("Tutorial");
  FakeTutorial tutorial;
  tutorial.Install(*world, owner);
  // Both the act and the name have to match, so a tap on House A and any other act are refused.
  tutorial.allows = [this](TutorialAct act, const std::string& object) {
    return act == TutorialAct::Tap && object == b->PlacedName();
  };
  TapOn("House A");
  EXPECT_TRUE(a->heard.empty());
  // Shows that the tap did reach House A and that the gate was asked, so the empty list above is a
  // refusal and not a missed tap.
  EXPECT_TRUE(tutorial.Heard("Allows " + a->PlacedName()));
  TapOn("House B");
  EXPECT_EQ(b->heard, (std::vector<std::string>{"Choose"}));
  // And no building can be picked up while it runs.
  Press(ScreenOf(*a->placeableObject), 0.8);
  // The press is longer than the 0.7 seconds that start a drag in the test above, so its length
  // cannot be the reason.
  EXPECT_FALSE(world->Service<DragController>()->Dragging());
}

class TutorialPlacementTest : public worldtest::GameWorld {
 protected:
  void SetUp() override {
    StartGame();
    LookAtOpenGround();
    tutorial.Install(*world, world->CreateObject("Tutorial"));
  }
  ConstructionUI& Panel() { return *UIController::Of(*world)->Screen<ConstructionUI>(); }
  // Either size of site counts as placed, so the test does not depend on which one the purchase
  // leads to.
  bool Placed() {
    return Find("Builds/Construction Medium") != nullptr || Find("Builds/Construction Small") != nullptr;
  }
  FakeTutorial tutorial;
};

TEST_F(TutorialPlacementTest, ThePlacementPanelPlacesAndCancelsOnlyAsTheGateAllowsAndTellsItThePlacement) {
  bool allowed = false;
  // `allowed` is captured by reference, so setting it to true further down opens the gate without
  // a new function. Acts other than placing and cancelling pass from the start, which lets the
  // purchase begin.
  tutorial.allows = [&](TutorialAct act, const std::string&) {
    return (act != TutorialAct::Place && act != TutorialAct::CancelPlacement) || allowed;
  };
  Find<DebugStoreEntry>("Debug Shop/Algae Farm")->Purchase();
  Seconds(0.5);
  Panel().Place();
  // The same wait is enough for the allowed placement below, so finding no site here means it was
  // refused and not that it is late.
  Seconds(0.6);
  EXPECT_FALSE(Placed()) << "refused by the gate";
  Panel().Cancel();
  EXPECT_TRUE(world->Service<DragController>()->Dragging()) << "cancelling refused as well";
  EXPECT_FALSE(std::any_of(tutorial.calls.begin(), tutorial.calls.end(), [](const std::string& c) {
    // rfind from position 0 can match only at the start, so this asks whether the call begins with
    // "Did".
    return c.rfind("Did", 0) == 0;
  })) << "nothing refused is reported";
  allowed = true;
  Seconds(0.3);
  Panel().Place();
  Seconds(0.6);
  EXPECT_TRUE(Placed());
  EXPECT_TRUE(std::any_of(tutorial.calls.begin(), tutorial.calls.end(),
                          [](const std::string& c) { return c.rfind("Did", 0) == 0; }));
}

TEST_F(TutorialPlacementTest, TheSignOpensOnlyWhenTheGateAllowsAndIsReported) {
  Find<DebugStoreEntry>("Debug Shop/Energy Hub")->Purchase();
  Seconds(0.5);
  Panel().Place();
  Seconds(0.6);
  Construction* site = Find<Construction>("Builds/Construction Large");
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(site->done) << "free during the tutorial";
  tutorial.allows = [](TutorialAct act, const std::string&) { return act != TutorialAct::OpenConstruction; };
  // Drops what the purchase and the placement have noted, so the exact comparison below sees this
  // one attempt.
  tutorial.calls.clear();
  site->FinishConstruction();
  // One question and no "Did": a refused act is asked about but not reported.
  EXPECT_EQ(tutorial.calls, (std::vector<std::string>{"Allows " + site->PlacedName()}));
  EXPECT_TRUE(site->done) << "refused: nothing changes";
  tutorial.allows = [](TutorialAct, const std::string&) { return true; };
  site->FinishConstruction();
  // Once allowed, the report comes after the question, so it is the last call in the list.
  EXPECT_EQ(tutorial.calls.back(), "Did " + site->PlacedName());
  // The building does not have to stand at once; the site gets a second to be replaced by the
  // first energy hub, hence the number 0.
  Seconds(1);
  EXPECT_NE(world->Service<Builds>()->FindBuildInObject("EnergyHub_0"), nullptr);
}

}  // namespace
