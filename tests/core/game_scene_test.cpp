// The game scene from content/: it builds, its managers wake in the order the game needs, and
// the shipped catalogue and pools make a playable, balanced early game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/game_manager.h"
#include "core/inventory.h"
#include "core/object_pooler.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/store_inventory.h"
#include "core_world.h"
#include "game_content.h"
#include "platform/content/scene_manager.h"

namespace {

using coretest::CoreWorld;
using coretest::GameContent;
using Product = Products::Product;

// Every test starts with scene 1 built but no frame run, so a test that needs what the first frame
// sets up, such as GameManager's timer, calls Frames(1) itself. A fatal failure in SetUp keeps the
// test body from running.
class GameSceneTest : public CoreWorld {
 protected:
  void SetUp() override {
    // The content goes in before the load, because the scene manager finds scene 1 in it.
    engine::InstallContent(*world, GameContent());
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, /*additive=*/true), nullptr);
  }
  // The raw products are taken by address, so these pointers hold only while the Products service
  // leaves that list alone. The processed ones arrive as pointers already.
  std::vector<const Product*> All() const {
    std::vector<const Product*> all;
    for (const Product& p : world->Service<Products>()->GetAllProducts())
      all.push_back(&p);
    for (const Product* p : world->Service<Products>()->GetAllProcessedProducts())
      all.push_back(p);
    return all;
  }
};

TEST_F(GameSceneTest, TheManagersWakeAndReachEachOtherFromTheFirstFrame) {
  ASSERT_NE(world->Service<DataManager>(), nullptr);
  ASSERT_NE(world->Service<PlayerManager>(), nullptr);
  ASSERT_NE(world->Service<Products>(), nullptr);
  ASSERT_NE(world->Service<Inventory>(), nullptr);
  ASSERT_NE(world->Service<StoreInventory>(), nullptr);
  ASSERT_NE(world->Service<GameManager>(), nullptr);
  ASSERT_NE(world->Service<ObjectPooler>(), nullptr);
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->Gold, 3000);
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->HC, 100);
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->Level, 1);
  EXPECT_GT(world->Service<PlayerManager>()->GetData()->PopulationCapacity, 0);
  EXPECT_GT(world->Service<Inventory>()->DefaultCapacity(), 0);
  EXPECT_EQ(world->Service<GameManager>()->Timer(), nullptr) << "only from the first frame on";
  Frames(1);
  EXPECT_NE(world->Service<GameManager>()->Timer(), nullptr);
  EXPECT_FALSE(world->Service<ObjectPooler>()->poolDictionary.empty());
}

TEST_F(GameSceneTest, EveryPickupTagTheGameSpawnsHasAFullPool) {
  Frames(1);
  const auto& pools = world->Service<ObjectPooler>()->poolDictionary;
  // Product names double as pool tags. The five fixed ones are pickups listed here by hand, so a
  // new kind of pickup has to be added here to be covered.
  std::vector<std::string> tags = {"XP", "Gold", "Energy", "Waste", "Population"};
  for (const Product* p : All())
    tags.push_back(p->Name);
  for (const std::string& tag : tags) {
    SCOPED_TRACE(tag);
    // This has to stop the test, as at() below would throw for a tag without a pool.
    ASSERT_TRUE(pools.count(tag));
    // The size is read before the spawn, so it is the pool as first filled.
    EXPECT_GE(pools.at(tag).size(), 2u);
    engine::GameObject* copy = world->Service<ObjectPooler>()->SpawnFromPool(tag, {}, {});
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
  }
}

TEST_F(GameSceneTest, TheCatalogueIsUniqueAndComplete) {
  std::set<std::string> names, icons;
  for (const Product* p : All()) {
    SCOPED_TRACE(p->Name);
    // insert() reports false in `second` when the value was there already, so a name used by both
    // a raw and a processed product fails at its second appearance.
    EXPECT_TRUE(names.insert(p->Name).second) << "names are unique across both lists";
    EXPECT_FALSE(p->Icon.empty());
    // Icons are compared by name in a set of their own: two differently named products with the
    // same picture fail too.
    EXPECT_TRUE(icons.insert(p->Icon.name).second);
    EXPECT_GE(p->RequiredLevel, 1);
    EXPECT_GT(p->TotalSeconds, 0);
    EXPECT_GT(p->SalePrice, 0);
    EXPECT_GT(p->XP, 0);
  }
  const Product* algae = world->Service<Products>()->FindProduct(kAlgaeProduct);
  ASSERT_NE(algae, nullptr) << "the creatures' food";
  EXPECT_EQ(algae->Type, Products::ProductType::ALGAE_FARM);
  EXPECT_NE(world->Service<Products>()->FindProduct("Fruit"), nullptr) << "what a creature yields by default";
  EXPECT_EQ(world->Service<Products>()->FindProduct("Fruit")->Type, Products::ProductType::CREATURE);
}

TEST_F(GameSceneTest, TheEarlyGameMovesFirstAlgaeInAboutAMinuteOthersLonger) {
  const Product* algae = world->Service<Products>()->FindProduct(kAlgaeProduct);
  ASSERT_NE(algae, nullptr);
  EXPECT_EQ(algae->RequiredLevel, 1);
  EXPECT_GE(algae->TotalSeconds, 30);
  EXPECT_LE(algae->TotalSeconds, 90);
  std::map<Products::ProductType, int> levelOneCrops;
  for (const Product& p : world->Service<Products>()->GetAllProducts()) {
    SCOPED_TRACE(p.Name);
    // Compared by address, so only the algae entry itself is let off; it could not take longer
    // than itself.
    if (&p != algae) {
      EXPECT_GT(p.TotalSeconds, algae->TotalSeconds);
    }
    // Creature products skip the price and plant checks but still have to take longer than algae.
    if (p.Type != Products::ProductType::CREATURE) {
      EXPECT_GT(p.PurchasePrice, 0) << "planting costs gold";
      // The margin is strict: a seed bought for 10 has to sell for at least 11 as a harvest.
      EXPECT_GT(p.SalePrice, p.PurchasePrice) << "a harvest sells for more than its seed";
      EXPECT_GT(p.PlantID, 0);
      if (p.RequiredLevel == 1) ++levelOneCrops[p.Type];
    }
  }
  // A type with no level one crop was never counted, and operator[] then gives 0, so the check
  // fails instead of throwing.
  EXPECT_GE(levelOneCrops[Products::ProductType::FARM], 1);
  EXPECT_GE(levelOneCrops[Products::ProductType::ALGAE_FARM], 1);
}

TEST_F(GameSceneTest, RecipesUseRawProductsOfTheirLevelAndSellForMoreThanTheirIngredients) {
  for (const auto& made : world->Service<Products>()->processedProducts) {
    SCOPED_TRACE(made.Name);
    ASSERT_FALSE(made.requirements.empty());
    EXPECT_FALSE(made.disabledIcon.empty());
    int ingredients = 0;
    for (const auto& need : made.requirements) {
      // Only the raw list is searched. A recipe that asks for another processed product finds
      // nothing here and ends the test.
      const Product* raw = nullptr;
      for (const Product& p : world->Service<Products>()->GetAllProducts()) {
        if (p.Name == need.Name) raw = &p;
      }
      ASSERT_NE(raw, nullptr) << need.Name << " is a raw product";
      EXPECT_GT(need.Amount, 0);
      EXPECT_LE(raw->RequiredLevel, made.RequiredLevel) << need.Name << " is available by then";
      // Ingredients count at their sale price, which is what the player gives up by not selling
      // them raw. Two at 6 and one at 5 make 17, so the result has to sell for 18 or more.
      ingredients += raw->SalePrice * need.Amount;
    }
    EXPECT_GT(made.SalePrice, ingredients);
  }
}

}  // namespace
