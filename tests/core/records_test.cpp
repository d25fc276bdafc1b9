// The record classes' constructors and list operations.
#include <gtest/gtest.h>

#include "core/records/data_structures.h"

namespace {

using DS = DataStructures;

TEST(Records, ConstructorsSetWhatTheyPromise) {
  // The five arguments are gold, HC, energy, population and capacity, in that order. All five
  // values differ, so a swapped pair would show; the population of 3 also fills TempPopulation.
  const DS::PlayerData player(100, 5, 7, 3, 10);
  EXPECT_EQ(player.Level, 1);
  EXPECT_EQ(player.Gold, 100);
  EXPECT_EQ(player.HC, 5);
  EXPECT_EQ(player.Energy, 7);
  EXPECT_EQ(player.Population, 3);
  EXPECT_EQ(player.PopulationCapacity, 10);
  EXPECT_EQ(player.TempPopulation, 3);
  EXPECT_EQ(player.XP + player.Waste + player.CurrentReward, 0);

  // The one string given to the token goes on to the Process it creates, so Process is never null
  // here.
  const DS::CreatureTokenData token("t");
  EXPECT_EQ(token.Level, 1);
  EXPECT_EQ(token.about, std::string());
  EXPECT_EQ(token.Process->Id, "t");
  EXPECT_EQ(DS::CreatureInfoData("c").Level, 0);
  EXPECT_EQ(DS::ObstacleSpawnerData().Process->Id, "ObstacleSpawner");
  EXPECT_TRUE(DS::ObstacleSpawnerData().obstaclesData.empty());
  // An empty list and a null list are two states of the record, and this constructor must give the
  // empty one.
  EXPECT_FALSE(DS::ObstacleSpawnerData().obstaclesData.IsNull());
  EXPECT_EQ(DS::OrderData(4).RewardSize, 4);
  EXPECT_FALSE(DS::OrderData::Order(1, 2).Products.has_value());
  EXPECT_EQ(DS::ObstacleSpawnerData::ObstacleData("o", "Rock", {1, 2, 3}, true).Position,
            (std::vector<float>{1, 2, 3}));
  EXPECT_FALSE(DS::ElixirRewardData(3).Time.has_value());
}

TEST(Records, FindItemAppendsOnceAndReturnsTheSameItem) {
  DS::InventoryData inventory;
  // The second argument is the amount for an item that has to be appended. For a name already in
  // the list it is ignored, so asking for Algae with 9 below leaves its amount at 0.
  inventory.FindItem("Wheat", 2);
  DS::InventoryData::Item* algae = inventory.FindItem("Algae", 0);
  EXPECT_EQ(algae->Name, "Algae");
  EXPECT_EQ(algae->Amount, 0);
  EXPECT_EQ(inventory.FindItem("Algae", 9), algae);
  EXPECT_EQ(algae->Amount, 0);
  // The lower-case name matches nothing and is appended as the third item. The pointer to Algae
  // stays good while the list grows.
  EXPECT_NE(inventory.FindItem("algae", 0), algae);  // exact comparison
  EXPECT_EQ(inventory.Items.size(), 3u);
}

TEST(Records, SetItemMovesTheItemToTheEndAndRemoveItemDropsIt) {
  DS::InventoryData inventory;
  DS::InventoryData::Item* a = inventory.FindItem("A", 1);
  DS::InventoryData::Item* b = inventory.FindItem("B", 1);
  // SetItem takes the item out and appends it again, so [A, B] becomes [B, A].
  inventory.SetItem(a);
  EXPECT_EQ(inventory.Items[0], b);
  EXPECT_EQ(inventory.Items[1], a);
  EXPECT_EQ(a->Name, "A");  // still the same object
  inventory.RemoveItem(b);
  EXPECT_EQ(inventory.Items.size(), 1u);
  EXPECT_EQ(inventory.Items.version(), 5);  // two adds, remove + add, remove: as .NET counts
}

TEST(Records, FindBuildMatchesThePlacementIdNotTheKind) {
  DS::BuildData builds;
  // This build has no placement and stands first, so FindBuild has to step past a null placement
  // before it reaches the hub, whose placement id is "Bakery".
  builds.AddBuild(std::make_unique<DS::BuildData::Build>("Bakery", nullptr));
  DS::BuildData::Build* hub = builds.AddBuild(std::make_unique<DS::BuildData::Build>(
      "EnergyHub", std::make_unique<DS::PlacementData>("Bakery", engine::Vector3{}, false)));
  EXPECT_EQ(builds.FindBuild("Bakery"), hub);
  EXPECT_EQ(builds.FindBuild("EnergyHub"), nullptr);
  // Moving the first build to the end leaves the hub at index 0.
  builds.SetBuild(builds.Builds[0]);
  EXPECT_EQ(builds.Builds[0], hub);
  builds.RemoveBuild(hub);
  EXPECT_EQ(builds.FindBuild("Bakery"), nullptr);
}

TEST(Records, FindCreatureMatchesTheName) {
  DS::CreaturesData creatures;
  auto* seahorse = creatures.AddCreature(std::make_unique<DS::CreaturesData::Creature>(
      "Seahorse", std::make_unique<DS::PlacementData>("cr_1", engine::Vector3{}, false)));
  EXPECT_EQ(creatures.FindCreature("Seahorse"), seahorse);
  // Creatures are looked up by name and not by placement id, the reverse of FindBuild.
  EXPECT_EQ(creatures.FindCreature("cr_1"), nullptr);
  creatures.RemoveCreature(seahorse);
  EXPECT_TRUE(creatures.Creatures.empty());
}

}  // namespace
