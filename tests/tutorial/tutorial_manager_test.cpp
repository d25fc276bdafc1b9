// The tutorial's state machine on small step lists: reports while a step moves on, an empty
// list, saving steps, and the dialogue box's typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_world.h"
#include "core/records/data_manager.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/graphic.h"
#include "tutorial/dialogue.h"
#include "tutorial/tutorial_manager.h"

namespace {

StateEvent Pointing(const char* focus, const char* action, int count, bool save = false) {
  StateEvent e;
  e.ShowDialog = false;
  e.FocusObject = true;
  e.focusObjectName = focus;
  e.action = action;
  e.actionCount = count;
  e.SaveState = save;
  return e;
}

class TutorialTest : public coretest::CoreWorld {
 protected:
  void SetUp() override { world->Get<TutorialLaunch>().skip = false; }
  TutorialManager* Start(std::vector<StateEvent> steps) {
    Store();
    engine::GameObject* o = world->CreateObject("Tutorial");
    o->SetActive(false);
    auto* t = o->AddComponent<TutorialManager>();
    t->events = std::move(steps);
    o->SetActive(true);
    Frames(1);
    t->LoadState();
    return t;
  }
};

// A drag of the seed over a row of three plots: the first completes a one-plot step, and the
// plots it passes during the step's half second of moving on count for nothing, neither
// completing the next step nor starting it with a count.
TEST_F(TutorialTest, ReportsWhileAStepMovesOnAreIgnoredAndTheNextStepStartsAtZero) {
  TutorialManager* t = Start({Pointing("Algae", "Planting", 1), Pointing("Algae", "Planting", 2),
                              Pointing("Algae", "Harvesting", 1)});
  t->Did(TutorialAct::Plant, "AlgaeFarm_0");
  EXPECT_TRUE(t->Advancing());
  t->Did(TutorialAct::Plant, "AlgaeFarm_1");
  t->Did(TutorialAct::Plant, "AlgaeFarm_2");
  Frames(6);
  EXPECT_EQ(t->data->State, 1) << "one step, not two";
  EXPECT_EQ(t->data->Action, 0) << "no count carried into the next step";
  t->Did(TutorialAct::Plant, "AlgaeFarm_1");
  t->Did(TutorialAct::Plant, "AlgaeFarm_1");
  EXPECT_EQ(t->data->Action, 1) << "a plot reports once a step";
  t->Did(TutorialAct::Harvest, "AlgaeFarm_2");
  EXPECT_EQ(t->data->Action, 1) << "another step kind's report";
  t->Did(TutorialAct::Plant, "AlgaeFarm_2");
  Frames(6);
  EXPECT_EQ(t->data->State, 2);
  EXPECT_EQ(t->data->Action, 0);
}

TEST_F(TutorialTest, AnEmptyListFinishesAtOnceAndSavesIt) {
  TutorialManager* t = Start({});
  EXPECT_FALSE(t->Continue);
  auto saved = OnDisk<DataStructures::TutorialData>("Tutorial");
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->Finished);
}

TEST_F(TutorialTest, ASavingStepKeepsItsCountAcrossARestartAndTheLastStepFinishes) {
  const std::vector<StateEvent> steps = {Pointing("Construction", "Opening", 2, /*save=*/true)};
  TutorialManager* t = Start(steps);
  t->Did(TutorialAct::OpenConstruction, "ConstructionMedium_0");
  auto saved = OnDisk<DataStructures::TutorialData>("Tutorial");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Action, 1);

  NewWorld();
  world->Get<TutorialLaunch>().skip = false;
  t = Start(steps);
  EXPECT_TRUE(t->Continue);
  EXPECT_EQ(t->data->Action, 1);
  t->Did(TutorialAct::OpenConstruction, "ConstructionMedium_1");
  Frames(6);
  EXPECT_FALSE(t->Continue);
  saved = OnDisk<DataStructures::TutorialData>("Tutorial");
  EXPECT_TRUE(saved->Finished);
}

// The unlock collected is saved as the step done: a restart begins at the next step instead of
// at an unlock button that is gone.
TEST_F(TutorialTest, ASavingStepsLastReportIsSavedAsTheNextStep) {
  StateEvent talk;
  talk.title = "Open for business";
  const std::vector<StateEvent> steps = {Pointing("OrderCenter", "Clicking_Popup", 2, /*save=*/true), talk,
                                         Pointing("OrderCenter", "Selecting", 1)};
  TutorialManager* t = Start(steps);
  t->Did(TutorialAct::Unlock, "OrderCenter_0");
  EXPECT_EQ(OnDisk<DataStructures::TutorialData>("Tutorial")->Action, 1);
  t->Did(TutorialAct::CollectUnlock, "OrderCenter_0");
  EXPECT_EQ(t->data->State, 0) << "the step is still moving on";
  auto saved = OnDisk<DataStructures::TutorialData>("Tutorial");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->State, 1);
  EXPECT_EQ(saved->Action, 0);
  EXPECT_FALSE(saved->Finished);

  NewWorld();
  world->Get<TutorialLaunch>().skip = false;
  t = Start(steps);
  EXPECT_EQ(t->data->State, 1);
  EXPECT_TRUE(t->FocusObjectName.empty()) << "the dialogue after the unlock";
}

TEST_F(TutorialTest, AStepCompletedByAChestWaitsAndMovesOnWhenNoScreenCame) {
  TutorialManager* t =
      Start({Pointing("OrderCenter", "RewardOpening", 1), Pointing("House", "Collecting", 1)});
  t->Did(TutorialAct::OpenReward, "OrderCenter_0");
  Frames(10);
  EXPECT_EQ(t->data->State, 0) << "held for the reward panel";
  t->Did(TutorialAct::CollectWaste, "House_0");
  EXPECT_EQ(t->data->Action, 0) << "nothing counts while it waits";
  Frames(12);
  EXPECT_EQ(t->data->State, 1);
}

TEST_F(TutorialTest, AnEditedSaveWithAStepPastTheListEndsTheTutorial) {
  DataStructures::TutorialData edited;
  edited.State = 99;
  edited.Action = -4;
  Store()->SaveData(&edited, "Tutorial");
  NewWorld();
  world->Get<TutorialLaunch>().skip = false;
  TutorialManager* t = Start({Pointing("Store", "Clicking", 1)});
  EXPECT_FALSE(t->Continue);
}

// The dialogue box types one character every 0.02 s; a tap shows the rest at once and keeps
// Writing for 0.3 s so the same tap does not also move the tutorial on.
class DialogueTest : public coretest::CoreWorld {
 protected:
  Dialogue* Box() {
    engine::GameObject* o = world->CreateObject("DialogueLayout");
    o->SetActive(false);
    auto* d = o->AddComponent<Dialogue>();
    engine::GameObject* label = world->CreateObject("Description", o);
    d->descriptionText = label->AddComponent<engine::Text>();
    o->SetActive(true);
    return d;
  }
};

TEST_F(DialogueTest, FiftyCharactersShowTheLastAtOneSecondAndEndAtOnePointOTwo) {
  Dialogue* d = Box();
  const std::string text(50, 'a');
  d->SetContent("Title", text);
  Frames(1, 0.5);
  EXPECT_TRUE(d->Writing);
  EXPECT_EQ(d->descriptionText->text.size(), 25u);
  Frames(1, 0.495);
  EXPECT_EQ(d->descriptionText->text.size(), 49u);
  Frames(1, 0.006);
  EXPECT_EQ(d->descriptionText->text.size(), 50u) << "at 1.00 s";
  EXPECT_TRUE(d->Writing);
  Frames(1, 0.02);
  EXPECT_FALSE(d->Writing) << "at 1.02 s";
  EXPECT_FALSE(d->talking);
}

TEST_F(DialogueTest, ATapShowsTheWholeTextAndWritingHoldsAFurtherThreeTenths) {
  Dialogue* d = Box();
  d->SetContent("Title", "Hello, neighbour! This sleepy corner is yours.");
  Frames(1, 0.1);
  d->FinishWriting();
  EXPECT_EQ(d->descriptionText->text, "Hello, neighbour! This sleepy corner is yours.");
  EXPECT_TRUE(d->Writing) << "a tap now is not the tutorial's next tap";
  d->FinishWriting();  // a second tap does not stack another hold
  Frames(2, 0.1);
  EXPECT_TRUE(d->Writing);
  Frames(2, 0.1);
  EXPECT_FALSE(d->Writing);
}

}  // namespace
