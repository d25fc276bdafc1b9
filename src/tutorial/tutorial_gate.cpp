#include "tutorial/tutorial_gate.h"

namespace TutorialGate {
namespace {

bool Is(const Step& step, const char* focus, const char* action) {
  return step.focus == focus && step.action == action;
}

}  // namespace

bool Names(const std::string& object, const std::string& focus) {
  return object.find(focus) != std::string::npos;
}

bool Holds(const Step& step, const std::string& panel) {
  const bool open = step.count < step.actionCount;
  if (panel == "Order")
    return step.focus == "OrderCenter" &&
           (step.action == "Selecting" || (step.action == "In_Clicking" && step.count < 2));
  if (panel == "Trade") return Is(step, "TradeCenter", "In_Clicking") && step.count < 2;
  if (panel == "Creature") return Is(step, "CreatureCenter", "Clicking") && step.count <= 0;
  if (panel == "Store")
    return Is(step, "Store", "Clicking") || (step.shopItem && step.action == "Selecting" && open);
  if (panel == "Obstacle")
    return step.focus == "obstacle" && (step.action == "Selecting" || step.action == "Clicking");
  if (panel == "EnergyHub") return Is(step, "EnergyHub", "Clicking");
  return false;
}

bool Allows(const Step& step, TutorialAct act, const std::string& object) {
  const bool named = Names(object, step.focus);
  const bool open = step.count < step.actionCount;
  const std::string& a = step.action;
  switch (act) {
    case TutorialAct::Tap:
      return step.focus.empty() || named;
    case TutorialAct::ClosePanel:
      return !Holds(step, object);
    case TutorialAct::Leave:
      return true;
    case TutorialAct::ShopButton:
      return Is(step, "Store", "Clicking");
    case TutorialAct::ShopEntry:
    case TutorialAct::ShopEntryAgain:
      return object == step.focus && (a == "Selecting" || a == "Buying") && open;
    case TutorialAct::Place:
      // Only the step's own building, and no more of it than the step counts.
      return !step.shopItem || (a == "Buying" && open);
    case TutorialAct::CancelPlacement:
      return !(step.shopItem && a == "Buying" && open);
    case TutorialAct::OpenConstruction:
      return named && a == "Opening";
    case TutorialAct::Plant:
      return named && a == "Planting";
    case TutorialAct::Harvest:
      return named && a == "Harvesting";
    case TutorialAct::Select:
      // A "Clicking" step's button is on the panel the tap opens: after a restart in the middle
      // of it the panel is shut, and the tap opens it again (without counting).
      return named && (a == "Selecting" || a == "In_Clicking" || a == "Clicking");
    case TutorialAct::Unlock:
    case TutorialAct::CollectUnlock:
      return named && a == "Clicking_Popup";
    case TutorialAct::ChooseOrder:
      // Choosing stays open until the delivery: a player who came back to the step with its
      // first report counted (a restart, a second tap on the center) still picks the order.
      return Is(step, "OrderCenter", "In_Clicking") && open;
    case TutorialAct::Deliver:
      return Is(step, "OrderCenter", "In_Clicking") && step.count == 1;
    case TutorialAct::OpenReward:
      return Is(step, "OrderCenter", "RewardOpening");
    case TutorialAct::ChooseTradeProduct:
      // As with orders, picking what to send stays open until the trade.
      return Is(step, "TradeCenter", "In_Clicking") && open;
    case TutorialAct::Trade:
      return Is(step, "TradeCenter", "In_Clicking") && step.count == 1;
    case TutorialAct::Generate:
      return Is(step, "EnergyHub", "Clicking");
    case TutorialAct::CollectEnergy:
      return named && a == "Collecting";
    case TutorialAct::CollectWaste:
      return named && (a == "Collecting" || a == "Focusing");
    case TutorialAct::BuyCreature:
      return Is(step, "CreatureCenter", "Clicking");
    case TutorialAct::OpenChest:
      return named && a == "Opening";
    case TutorialAct::Feed:
      return step.focus == "Creature" && (a == "Focusing" || a == "Eating");
    case TutorialAct::ClearObstacle:
      return Is(step, "obstacle", "Clicking");
    case TutorialAct::CollectObstacle:
      return named && a == "Collecting";
  }
  return false;
}

bool Reports(const Step& step, TutorialAct act, const std::string& object) {
  if (step.focus.empty() || step.count >= step.actionCount) return false;
  switch (act) {
    case TutorialAct::Tap:
    case TutorialAct::ClosePanel:
    case TutorialAct::Leave:
    case TutorialAct::CancelPlacement:
      return false;
    case TutorialAct::Place:
      // The last of the step's buildings reports; the others were counted as their ghosts came.
      return step.shopItem && step.action == "Buying" && step.count == step.actionCount - 1;
    case TutorialAct::Feed:
      return Is(step, "Creature", "Eating");
    // In an "In_Clicking" step the tap on the center and the choice both stand for its first
    // report; once it is counted they count no more, so only the delivery or the trade ends it.
    case TutorialAct::Select:
      return Allows(step, act, object) && step.action != "Clicking" &&
             (step.action != "In_Clicking" || step.count == 0);
    case TutorialAct::ChooseOrder:
    case TutorialAct::ChooseTradeProduct:
      return Allows(step, act, object) && step.count == 0;
    default:
      return Allows(step, act, object);
  }
}

bool Waits(TutorialAct act) {
  return act == TutorialAct::OpenReward || act == TutorialAct::OpenChest;
}

}  // namespace TutorialGate
