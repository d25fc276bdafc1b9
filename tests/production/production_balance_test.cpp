// The production buildings as content tunes them: larger houses pile up more waste more slowly,
// the hub burns a delivery's waste before the house has piled up the next, the bakery offers
// exactly the catalogue's recipes, and the hub and the bakery are within a new player's reach at
// their levels (the people they need, from houses the player can afford, and their price).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/player_manager.h"
#include "core/products.h"
#include "production/bakery.h"
#include "production/bakery_ui.h"
#include "production/energy_hub.h"
#include "production/energy_hub_ui.h"
#include "production/house.h"
#include "shop/store.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/placeable_object.h"
#include "world/world_support.h"

namespace {

using worldtest::CellCenter;

// Checks numbers tuned in the game's content against each other, in a started game scene and not
// with made-up values. Make builds a real building from its asset and Item finds its entry in the
// shop, so a test can compare the component's fields with the price, level and population the shop
// states. CapacityAt and GoldForPeople turn player and shop settings into what a new player could
// house and pay for. Apart from creating buildings, the tests only read.
class ProductionBalanceTest : public worldtest::GameWorld {
 protected:
  void SetUp() override { StartGame(); }
  // Gives null when the asset is not found, creation fails or the building lacks a T. The
  // expectation inside does not stop the test, so callers assert on the result before using it.
  template <class T>
  T* Make(const std::string& asset) {
    Builds& builds = *world->Service<Builds>();
    const engine::TemplateRef* ref = builds.FindBuild(asset);
    EXPECT_NE(ref, nullptr) << asset;
    PlaceableObject* made = ref ? builds.Create(*ref, CellCenter(30, 30), {}) : nullptr;
    return made ? made->GetComponent<T>() : nullptr;
  }
  // Matches the shop name, which can differ from the asset name: "Energy Hub" here, "EnergyHub"
  // for Make. The pointer leads into the store's own list; null means no such entry.
  const ::Store::Item* Item(const std::string& name) {
    for (const ::Store::Item& item : world->Service<::Store>()->items) {
      if (item.Name == name) return &item;
    }
    return nullptr;
  }
  // The people a player can house at `level`: the capacity grows with each level.
  int CapacityAt(int level) {
    const PlayerManager& p = *world->Service<PlayerManager>();
    // Level 1 gives just the default capacity, and level 3 adds the multiplier twice.
    return p.defaultPopulationCapacity + p.populationMultiplier * (level - 1);
  }
  // The least gold that houses on sale at `level` cost for `people` more people.
  int GoldForPeople(int people, int level) {
    // Stays -1 when no house qualifies, which the caller tells apart from a real cost of zero or
    // more.
    int best = -1;
    for (const ::Store::Item& item : world->Service<::Store>()->items) {
      // Leaving out houses that add nobody also keeps the division below from dividing by zero.
      if (item.Category != ::Store::ItemCategory::HOUSE || item.AddedPopulation <= 0 ||
          item.RequiredLevel > level)
        continue;
      // Rounds up to whole houses: 10 people in houses for 4 give (10 + 3) / 4 = 3. Each kind is
      // priced by itself, without mixing kinds.
      const int count = (people + item.AddedPopulation - 1) / item.AddedPopulation;
      if (best < 0 || count * item.Price < best) best = count * item.Price;
    }
    return best;
  }
};

TEST_F(ProductionBalanceTest, LargerHousesPileUpMoreWasteMoreSlowlyAndTheHubKeepsUp) {
  const EnergyHub* hub = Make<EnergyHub>("EnergyHub");
  ASSERT_NE(hub, nullptr);
  EXPECT_GT(hub->energyMultiplier, 0);
  EXPECT_GT(hub->secondsMultiplier, 0);
  EXPECT_GT(hub->xpMultiplier, 0);
  EXPECT_EQ(hub->secondsMultiplier, EnergyHubUI::kPreviewSecondsPerEnergy)
      << "the panel's preview is the burn's time";

  const House* previous = nullptr;
  int previousPeople = 0;
  for (const char* asset : {"Small_House", "House", "Large_House"}) {
    SCOPED_TRACE(asset);
    const House* house = Make<House>(asset);
    ASSERT_NE(house, nullptr);
    const ::Store::Item* item = Item(house->placeableObject->storeName);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(house->wasteTimeSeconds, 0);
    EXPECT_GT(house->wasteAmount, 0);
    EXPECT_GT(house->xpAmount, 0);
    // Waste becomes energy and each energy takes a number of seconds: 7 waste at multipliers 2 and
    // 10 would burn for 140 seconds.
    const int burn = house->wasteAmount * hub->energyMultiplier * hub->secondsMultiplier;
    EXPECT_LE(burn, house->wasteTimeSeconds) << "one delivery's waste burns before the next piles up";
    // The asset list runs from small to large, and the first house has nothing to be compared
    // with. The comparisons are strict, so two equal sizes fail.
    if (previous) {
      EXPECT_GT(item->AddedPopulation, previousPeople);
      EXPECT_GT(house->wasteAmount, previous->wasteAmount);
      EXPECT_GT(house->wasteTimeSeconds, previous->wasteTimeSeconds);
    }
    previous = house;
    previousPeople = item->AddedPopulation;
  }
}

TEST_F(ProductionBalanceTest, TheBakeryOffersEveryRecipeAndSomeCanBeBakedAtItsLevel) {
  const Bakery* bakery = Make<Bakery>("Bakery");
  const ::Store::Item* item = Item("Bakery");
  ASSERT_TRUE(bakery && item);
  const Products& catalogue = *world->Service<Products>();
  // The set drops repeats, so equal sizes prove that no name occurs twice. Together with the
  // catalogue's count and the lookup of each name below, this shows that no recipe is left out.
  std::set<std::string> offered(bakery->productNames.begin(), bakery->productNames.end());
  EXPECT_EQ(offered.size(), bakery->productNames.size()) << "each recipe once";
  EXPECT_EQ(offered.size(), catalogue.processedProducts.size());
  int bakeableAtItsLevel = 0;
  int lastLevel = 0;
  for (const std::string& name : bakery->productNames) {
    SCOPED_TRACE(name);
    const Products::ProcessedProduct* made = catalogue.FindProcessed(name);
    ASSERT_NE(made, nullptr);
    EXPECT_GE(made->RequiredLevel, lastLevel) << "cards in the order they unlock";
    lastLevel = made->RequiredLevel;
    EXPECT_GT(made->TotalSeconds, 0);
    EXPECT_GT(made->XP, 0);
    // One creature product among the needs rules the recipe out for a bakery that has only farms
    // to draw on.
    bool fromFarms = true;
    for (const auto& need : made->requirements) {
      const Products::Product* raw = catalogue.FindProduct(need.Name);
      ASSERT_NE(raw, nullptr) << need.Name;
      fromFarms = fromFarms && raw->Type != Products::ProductType::CREATURE;
    }
    if (fromFarms && made->RequiredLevel <= item->RequiredLevel) ++bakeableAtItsLevel;
  }
  EXPECT_GE(bakeableAtItsLevel, 1) << "a new bakery has something to bake from the farms";
  EXPECT_LE(bakery->productNames.size(), UIController::Of(*world)->Screen<BakeryUI>()->productsView.size())
      << "a card for each";
}

TEST_F(ProductionBalanceTest, TheHubAndTheBakeryAreWithinANewPlayersReachAtTheirLevels) {
  const int gold = world->Service<PlayerManager>()->defaultGold;
  // Adds up over both buildings. The houses for the second are priced from zero people again, so
  // the sum does not rely on those bought for the first.
  int spent = 0;
  for (const char* name : {"Energy Hub", "Bakery"}) {
    SCOPED_TRACE(name);
    const ::Store::Item* item = Item(name);
    ASSERT_NE(item, nullptr);
    EXPECT_GE(item->Limit, 1);
    // The people needed must fit under the cap of the level that unlocks the building, or it would
    // be on sale but out of reach.
    EXPECT_LE(item->NeedPopulation, CapacityAt(item->RequiredLevel));
    const int houses = GoldForPeople(item->NeedPopulation, item->RequiredLevel);
    ASSERT_GE(houses, 0) << "houses are on sale by then";
    spent += houses + item->Price;
  }
  EXPECT_LE(spent, gold) << "the starting gold buys both with the houses they need";
}

}  // namespace
