#include "game_registry.h"

#include <string>

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/platform_types.h"

namespace {

// Every execution order of the game, in one place. Components that wake together (a scene, a
// template) wake and start in this order, lowest first, and run their frame steps in it; every
// type not named here runs at 0, in creation order. A subsystem that needs a place in the
// start-up adds its line here.
struct ExecutionOrder {
  const char* type;
  int order;
};
constexpr ExecutionOrder kExecutionOrders[] = {
    // The record store first: every owner reads its record on creation or before its first frame.
    {"DataManager", -1000},
    // The player's record is loaded before the HUD panels read it on creation.
    {"PlayerManager", -900},
    // The catalogue and the inventories before the buildings and screens that look into them.
    {"Products", -890},
    {"Inventory", -880},
    {"StoreInventory", -880},
    {"GameManager", -800},
    {"ObjectPooler", -700},
    // The grid wakes before anything that computes a footprint.
    {"BuildingSystem", -650},
    // The registry starts before the objects it numbers: they read their records under their
    // final names in their own Start.
    {"Builds", -600},
    // The order board draws its cards before the order center asks it whether the chest is full.
    {"Orders", -550},
    // The tutorial knows whether it runs before the buildings make their records.
    {"TutorialManager", -520},
    // The placeable objects start before the building types beside them.
    {"PlaceableObject", -500},
    // The currency packs settle a credit a kill cut short as soon as the player's balances are
    // open, before the HUD and the buildings read them.
    {"IAPManager", -850},
    // The elixir's account opens with the player's, before the screens read the balances.
    {"ElixirReward", -850},
    // Beside the loader, whose first frame starts the ad service: the ad manager's own first
    // frame (the first load) comes after that.
    {"AdsManager", 100},
    // The stabilizers wake after the camera rig, so they find its camera, and follow its zoom in
    // the same frame, after the rig has handled the fingers.
    {"ScaleStabilizer", 100},
    {"TrailStabilizer", 100},
};

}  // namespace

void RegisterGameTypes(engine::TypeRegistry& registry) {
  engine::RegisterPlatformTypes(registry);
  RegisterSubsystems(registry);
  for (const ExecutionOrder& entry : kExecutionOrders) {
    if (!registry.SetExecutionOrder(entry.type, entry.order))
      engine::Fatal(std::string("execution order for \"") + entry.type + "\", which no subsystem registers");
  }
}
