// The registry in the game scene: ids of the default objects and of new ones, recreation of the
// saved objects, and the record operations.
#include <gtest/gtest.h>

#include "core/records/data_manager.h"
#include "core/records/save_manager_local.h"
#include "world/building_system.h"
#include "world/builds.h"
#include "world/placeable_object.h"
#include "world_support.h"

namespace {

using worldtest::CellCenter;

// The game is not started in SetUp, because SaveEntries has to write its record before StartGame
// reads it.
class RegistryTest : public worldtest::GameWorld {
 protected:
  // A "Builds" record on disk, as an earlier run left it: the objects stand in a row from the
  // cell (-3, -12), on free ground at the south end of the starting area.
  void SaveEntries(std::vector<std::pair<std::string, std::string>> entries) {
    DataStructures::BuildData data;
    int x = -3;
    for (auto& [kind, id] : entries) {
      data.AddBuild(std::make_unique<DataStructures::BuildData::Build>(
          kind, std::make_unique<DataStructures::PlacementData>(id, CellCenter(x, -12), false)));
      // Three cells apart, so the entries stand at x = -3, 0, 3 and a house two cells wide still
      // leaves a free column before the next.
      x += 3;
    }
    SaveManagerLocal(*directory).SaveData(&data, "Builds");
  }
  // The path uses the name of the game object in the scene, such as "House A"; the component's own
  // name is the id it was given, such as "House_0".
  PlaceableObject* Obj(const std::string& path) { return Find<PlaceableObject>("Builds/" + path); }
};

TEST_F(RegistryTest, DefaultObjectsAreNumberedInSceneOrderAndNewOnesGoOnFromThere) {
  StartGame();
  EXPECT_EQ(Obj("House A")->name, "House_0");
  EXPECT_EQ(Obj("House B")->name, "House_1");
  EXPECT_EQ(Obj("House C")->name, "House_2");
  EXPECT_EQ(Obj("Storage")->name, "Storage_0");
  // Asking for an id uses it up, so two calls in a row give 3 and then 4. Kinds are counted apart,
  // and one with no objects yet starts at 0.
  EXPECT_EQ(world->Service<Builds>()->GetBuildId("House"), 3);
  EXPECT_EQ(world->Service<Builds>()->GetBuildId("House"), 4);
  EXPECT_EQ(world->Service<Builds>()->GetBuildId("Small_House"), 0);
  EXPECT_EQ(world->Service<Builds>()->allBuild.size(),
            15u);  // three houses, the storage, five decorations, three locked buildings, the two centers,
                   // the fortune tent
}

TEST_F(RegistryTest, SavedObjectsAreRecreatedAndTheNextIdFollowsTheHighestSavedOne) {
  SaveEntries({{"House", "House_7"}, {"Small_House", "Small_House_0"}, {"Windmill", "Windmill_2"}});
  StartGame();
  PlaceableObject* seven = world->Service<Builds>()->FindBuildInObject("House_7");
  ASSERT_NE(seven, nullptr);
  EXPECT_TRUE(seven->hasBuildData);
  EXPECT_EQ(seven->transform().position(), CellCenter(-3, -12));
  EXPECT_NE(world->Service<Builds>()->FindBuildInObject("Small_House_0"), nullptr);
  EXPECT_FALSE(world->Service<Builds>()->IsLoadedBuild("Windmill_2"))
      << "not in the catalogue: not recreated";
  // Default objects still count from 0 beside a saved House_7.
  EXPECT_EQ(Obj("House A")->name, "House_0");
  // The next id is the highest one plus one, 7 + 1 = 8. The gap from 3 to 6 is not filled, so a
  // new object cannot get the id of a saved one.
  EXPECT_EQ(world->Service<Builds>()->GetBuildId("House"), 8);
  EXPECT_EQ(world->Service<Builds>()->GetBuildId("Small_House"), 1);
}

TEST_F(RegistryTest, RecreatedObjectsTakeExactlyTheirOwnCells) {
  // The order sets the places: the small house gets x = -3 and the house x = 0, which makes x = 2
  // the first column free beside it.
  SaveEntries({{"Small_House", "Small_House_0"}, {"House", "House_7"}});
  StartGame();
  PlaceableObject* small = world->Service<Builds>()->FindBuildInObject("Small_House_0");
  PlaceableObject* house = world->Service<Builds>()->FindBuildInObject("House_7");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(small->Size, (engine::Vector3Int{0, 0, 1})) << "one cell";
  EXPECT_EQ(house->Size, (engine::Vector3Int{1, 1, 1})) << "2 x 2 cells";
  BuildingSystem& grid = *world->Service<BuildingSystem>();
  EXPECT_FALSE(grid.CanBePlaced(CellCenter(-3, -12), {0, 0, 1}));
  // Together with the check above it, this shows that a Size of 0 means one cell and does not
  // spill over to the next.
  EXPECT_TRUE(grid.CanBePlaced(CellCenter(-2, -12), {0, 0, 1})) << "the small house's neighbour is free";
  EXPECT_TRUE(grid.CanBePlaced(CellCenter(-3, -11), {0, 0, 1}));
  EXPECT_FALSE(grid.CanBePlaced(house->GetStartPosition(), house->Size));
  EXPECT_TRUE(grid.CanBePlaced(CellCenter(2, -12), {0, 0, 1})) << "beside the house's two columns";
  EXPECT_TRUE(grid.CanBePlaced(CellCenter(2, -11), {0, 0, 1}));
}

TEST_F(RegistryTest, AnEntryIsNamedByItsIdWithoutTheLastNumber) {
  for (auto [id, kind] : {std::pair{"Small_House_3", "Small_House"}, std::pair{"House_12", "House"},
                          std::pair{"Lantern", "Lantern"}}) {
    // Only the number at the end goes, with its underscore and however many digits it has. The
    // underscore inside "Small_House" stays, and an id without a number is returned whole.
    EXPECT_EQ(Builds::AssetNameOf(id), kind);
  }
}

TEST_F(RegistryTest, AddingSettingAndRemovingAnEntrySaveTheRecordEachTime) {
  StartGame();
  PlaceableObject* made = world->Service<Builds>()->Create(
      *world->Service<Builds>()->FindBuild("Small_House"), CellCenter(12, 12), {});
  ASSERT_NE(made, nullptr);
  // The id comes from the registry, and as the first of its kind it is 0, which the record must
  // show below.
  made->name = "Small_House_" + std::to_string(world->Service<Builds>()->GetBuildId("Small_House"));
  // The object needs its placement data before it is added, since the entry saved by AddBuild
  // carries that data's id.
  made->LoadBuild(DataStructures::PlacementData(made->name, CellCenter(12, 12), false));
  world->Service<Builds>()->AddBuild(*made);
  auto saved = OnDisk<DataStructures::BuildData>("Builds");
  ASSERT_EQ(saved->Builds.size(), 1u);
  EXPECT_EQ(*saved->Builds[0]->Name, "Small_House");
  EXPECT_EQ(*saved->Builds[0]->Data->Id, "Small_House_0");

  // Only the data is changed and the object itself stays put, so the 3 found on disk shows that
  // SetBuild stores the data and not the transform.
  made->data->Position = std::vector<float>{1, 2, 3};
  world->Service<Builds>()->SetBuild(*made);
  saved = OnDisk<DataStructures::BuildData>("Builds");
  EXPECT_FLOAT_EQ((*saved->Builds[0]->Data->Position)[2], 3);

  world->Service<Builds>()->AddEnergyHub();
  world->Service<Builds>()->AddBakery();
  world->Service<Builds>()->AddBakery();
  // The hub and bakery counts share the record with the entries, so removing the last entry must
  // leave them as they are.
  world->Service<Builds>()->RemoveBuild(*made);
  saved = OnDisk<DataStructures::BuildData>("Builds");
  EXPECT_TRUE(saved->Builds.empty());
  EXPECT_EQ(saved->EnergyHubCount, 1);
  EXPECT_EQ(saved->BakeryCount, 2);
}

}  // namespace
