// The step kinds as the gate answers them: for each kind, what it lets through, what it refuses
// and which of the game's actions report it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutorial/tutorial_gate.h"

namespace {

using TutorialGate::Step;
using A = TutorialAct;

struct Case {
  const char* focus;
  const char* action;
  int count;
  int actionCount;
  bool shopItem;
  A act;
  const char* object;
  bool allowed;
  bool reports;
};

Step StepOf(const Case& c) {
  Step s;
  s.focus = c.focus;
  s.action = c.action;
  s.count = c.count;
  s.actionCount = c.actionCount;
  s.shopItem = c.shopItem;
  return s;
}

std::string Describe(const Case& c) {
  return std::string(c.focus) + " / " + c.action + " (" + std::to_string(c.count) + "/" +
         std::to_string(c.actionCount) + ") act " + std::to_string(static_cast<int>(c.act)) + " on \"" +
         c.object + "\"";
}

const std::vector<Case> kCases = {
    // A dialogue: taps pass (the box covers the world), nothing is reported, the shop is shut.
    {"", "", 0, 1, false, A::Tap, "House_0", true, false},
    {"", "", 0, 1, false, A::ShopButton, "Store", false, false},
    {"", "", 0, 1, false, A::Plant, "AlgaeFarm_0", false, false},
    // World taps reach only what the step points at, by containment.
    {"Algae", "Planting", 0, 3, false, A::Tap, "AlgaeFarm_1", true, false},
    {"Algae", "Planting", 0, 3, false, A::Tap, "House_0", false, false},
    // Farms: planting and harvesting each in their own kind.
    {"Algae", "Planting", 0, 3, false, A::Plant, "AlgaeFarm_1", true, true},
    {"Algae", "Planting", 0, 3, false, A::Harvest, "AlgaeFarm_1", false, false},
    {"Algae", "Harvesting", 1, 3, false, A::Harvest, "AlgaeFarm_2", true, true},
    {"Farm", "Planting", 0, 1, false, A::Plant, "AlgaeFarm_0", true, true},
    {"Algae", "Planting", 0, 1, false, A::Plant, "Farm_0", false, false},
    // The shop: its button only in "Store" / "Clicking", which holds the shop open.
    {"Store", "Clicking", 0, 1, false, A::ShopButton, "Store", true, true},
    {"Store", "Clicking", 0, 1, false, A::ClosePanel, "Store", false, false},
    {"Algae Farm", "Selecting", 0, 1, true, A::ShopEntry, "Algae Farm", true, true},
    {"Algae Farm", "Selecting", 0, 1, true, A::ShopEntry, "Small House", false, false},
    {"Algae Farm", "Selecting", 0, 1, true, A::ClosePanel, "Store", false, false},
    {"Algae Farm", "Selecting", 0, 1, true, A::Place, "", false, false},
    // "Algae Farm" / "Buying" (three): the next ghosts report, only the last placement does, a
    // fourth is refused, and the placement cannot be cancelled before the third.
    {"Algae Farm", "Buying", 0, 3, true, A::Place, "", true, false},
    {"Algae Farm", "Buying", 1, 3, true, A::ShopEntryAgain, "Algae Farm", true, true},
    {"Algae Farm", "Buying", 2, 3, true, A::Place, "", true, true},
    {"Algae Farm", "Buying", 3, 3, true, A::Place, "", false, false},
    {"Algae Farm", "Buying", 3, 3, true, A::ShopEntryAgain, "Algae Farm", false, false},
    {"Algae Farm", "Buying", 2, 3, true, A::CancelPlacement, "", false, false},
    {"Algae Farm", "Buying", 3, 3, true, A::CancelPlacement, "", true, false},
    // One building: its placement reports at once.
    {"Energy Hub", "Buying", 0, 1, true, A::Place, "", true, true},
    {"Small House", "Buying", 0, 1, true, A::Place, "", true, true},
    // Outside the shop's steps placements are the game's own business.
    {"Construction", "Opening", 0, 1, false, A::Place, "", true, false},
    {"Construction", "Opening", 0, 1, false, A::OpenConstruction, "ConstructionSmall_0", true, true},
    {"Construction", "Opening", 0, 1, false, A::OpenConstruction, "AlgaeFarm_0", false, false},
    {"Construction", "Collecting", 0, 1, false, A::OpenConstruction, "ConstructionSmall_0", false, false},
    // The order center: the unlock, the first tap, the order, the delivery and the chest.
    {"OrderCenter", "Clicking_Popup", 0, 2, false, A::Unlock, "OrderCenter_0", true, true},
    {"OrderCenter", "Clicking_Popup", 1, 2, false, A::CollectUnlock, "OrderCenter_0", true, true},
    {"OrderCenter", "Selecting", 0, 1, false, A::Unlock, "OrderCenter_0", false, false},
    {"OrderCenter", "Selecting", 0, 1, false, A::Select, "OrderCenter_0", true, true},
    {"OrderCenter", "Selecting", 0, 1, false, A::ClosePanel, "Order", false, false},
    {"OrderCenter", "In_Clicking", 0, 2, false, A::Select, "OrderCenter_0", true, true},
    {"OrderCenter", "In_Clicking", 0, 2, false, A::ChooseOrder, "OrderCard", true, true},
    {"OrderCenter", "In_Clicking", 0, 2, false, A::Deliver, "OrderCenter_0", false, false},
    // Back at the step with its first report counted (a restart): the tap on the center and
    // the choice no longer count, only the delivery ends it.
    {"OrderCenter", "In_Clicking", 1, 2, false, A::ChooseOrder, "OrderCard", true, false},
    {"OrderCenter", "In_Clicking", 1, 2, false, A::Select, "OrderCenter_0", true, false},
    {"OrderCenter", "In_Clicking", 1, 2, false, A::Deliver, "OrderCenter_0", true, true},
    {"OrderCenter", "In_Clicking", 1, 2, false, A::ClosePanel, "Order", false, false},
    {"OrderCenter", "In_Clicking", 2, 2, false, A::ClosePanel, "Order", true, false},
    {"OrderCenter", "RewardOpening", 0, 1, false, A::OpenReward, "OrderCenter_0", true, true},
    {"House", "Collecting", 0, 1, false, A::OpenReward, "OrderCenter_0", false, false},
    // The trade center.
    {"TradeCenter", "Selecting", 0, 1, false, A::Select, "TradeCenter_0", true, true},
    {"TradeCenter", "Selecting", 0, 1, false, A::Select, "OrderCenter_0", false, false},
    {"TradeCenter", "In_Clicking", 0, 2, false, A::ChooseTradeProduct, "Algae", true, true},
    {"TradeCenter", "In_Clicking", 0, 2, false, A::Trade, "TradeCard", false, false},
    {"TradeCenter", "In_Clicking", 1, 2, false, A::Trade, "TradeCard", true, true},
    {"TradeCenter", "In_Clicking", 1, 2, false, A::ChooseTradeProduct, "Kelp", true, false},
    {"TradeCenter", "In_Clicking", 1, 2, false, A::Select, "TradeCenter_0", true, false},
    {"TradeCenter", "In_Clicking", 1, 2, false, A::ClosePanel, "Trade", false, false},
    // Houses, the energy hub.
    {"House", "Collecting", 0, 1, false, A::CollectWaste, "House_1", true, true},
    {"House", "Focusing", 0, 1, false, A::CollectWaste, "House_1", true, true},
    {"EnergyHub", "Collecting", 0, 1, false, A::CollectWaste, "House_1", false, false},
    {"EnergyHub", "Selecting", 0, 1, false, A::Select, "EnergyHub_0", true, true},
    {"EnergyHub", "Clicking", 0, 1, false, A::Generate, "EnergyHub_0", true, true},
    {"EnergyHub", "Clicking", 0, 1, false, A::ClosePanel, "EnergyHub", false, false},
    // The panel shut by a restart in the middle of a "Clicking" step opens again, uncounted.
    {"EnergyHub", "Clicking", 0, 1, false, A::Select, "EnergyHub_0", true, false},
    {"CreatureCenter", "Clicking", 0, 1, false, A::Select, "CreatureCenter_0", true, false},
    {"obstacle", "Clicking", 0, 1, false, A::Select, "obstacle_1", true, false},
    {"EnergyHub", "Collecting", 0, 1, false, A::Generate, "EnergyHub_0", false, false},
    {"EnergyHub", "Collecting", 0, 1, false, A::CollectEnergy, "EnergyHub_0", true, true},
    // Creatures: the first tap, the free creature, its chest, feeding.
    {"CreatureCenter", "Selecting", 0, 1, false, A::Select, "CreatureCenter_0", true, true},
    {"CreatureCenter", "Clicking", 0, 1, false, A::BuyCreature, "CreatureCenter_0", true, true},
    {"CreatureCenter", "Clicking", 0, 1, false, A::ClosePanel, "Creature", false, false},
    {"CreatureCenter", "Selecting", 0, 1, false, A::BuyCreature, "CreatureCenter_0", false, false},
    {"CreatureCenter", "Opening", 0, 1, false, A::OpenChest, "CreatureCenter_0", true, true},
    {"Creature", "Focusing", 0, 1, false, A::Feed, "Fish", true, false},
    {"Creature", "Eating", 0, 1, false, A::Feed, "Fish", true, true},
    {"House", "Collecting", 0, 1, false, A::Feed, "Fish", false, false},
    // Obstacles: the first tap, the clear button, the cleared sign; the panel is held.
    {"obstacle", "Selecting", 0, 1, false, A::Select, "obstacle_1", true, true},
    {"obstacle", "Selecting", 0, 1, false, A::ClosePanel, "Obstacle", false, false},
    {"obstacle", "Clicking", 0, 1, false, A::ClearObstacle, "obstacle_1", true, true},
    {"obstacle", "Collecting", 0, 1, false, A::CollectObstacle, "obstacle_1", true, true},
    {"obstacle", "Collecting", 0, 1, false, A::ClosePanel, "Obstacle", true, false},
    // A complete step (its count reached while it moves on) reports nothing more.
    {"Algae", "Planting", 3, 3, false, A::Plant, "AlgaeFarm_2", true, false},
    // Letting go and other panels are never held or reported.
    {"OrderCenter", "In_Clicking", 0, 2, false, A::Leave, "OrderCenter_0", true, false},
    {"Store", "Clicking", 0, 1, false, A::ClosePanel, "Farming", true, false},
};

TEST(TutorialGate, EveryStepKindAllowsAndCountsWhatItsRulesSay) {
  for (const Case& c : kCases) {
    const Step step = StepOf(c);
    EXPECT_EQ(TutorialGate::Allows(step, c.act, c.object), c.allowed) << Describe(c);
    EXPECT_EQ(TutorialGate::Reports(step, c.act, c.object), c.reports) << Describe(c);
  }
}

TEST(TutorialGate, OnlyTheChestsWaitForTheirPanels) {
  EXPECT_TRUE(TutorialGate::Waits(A::OpenReward));
  EXPECT_TRUE(TutorialGate::Waits(A::OpenChest));
  EXPECT_FALSE(TutorialGate::Waits(A::OpenConstruction)) << "the site decides: the energy hub's waits";
  EXPECT_FALSE(TutorialGate::Waits(A::Plant));
}

}  // namespace
