// `expect record ...`: fields of the record files as the next start reads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/record_source.h"
#include "core/records/save_manager_local.h"
#include "platform/data_dir.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Three records are written through SaveManagerLocal, and the world gets nothing but the folder
// they lie in, so RecordValue has to answer from the files and not from live game objects.
class RecordSourceTest : public ::testing::Test {
 protected:
  RecordSourceTest() {
    // The process id keeps test processes that run side by side apart. Leftovers under the same
    // name go first, because a stray record would show up in the list of keys.
    root = fs::temp_directory_path() / ("seabed-records-" + std::to_string(::getpid()));
    fs::remove_all(root);
    directory = std::make_shared<engine::DataDirectory>(root);
    world.Set(directory);
    SaveManagerLocal save(*directory);
    // Gold reads back as 3000 and HC as 100. The 1 expected for Level is not among these
    // arguments.
    DataStructures::PlayerData player(3000, 100, 20, 0, 20);
    save.SaveData(&player, "Player");
    DataStructures::InventoryData inventory;
    inventory.FindItem("Kelp", 4);
    // An item with amount 0 still takes a place in the list, so the count is 2 and Items[1]
    // exists.
    inventory.FindItem("Algae", 0);
    save.SaveData(&inventory, "Inventory");
    DataStructures::PlacementData placement("House_0", {1.5f, 0, -2}, true);
    save.SaveData(&placement, "Placements/House_0");
  }
  ~RecordSourceTest() override { fs::remove_all(root); }

  fs::path root;
  std::shared_ptr<engine::DataDirectory> directory;
  engine::World world;
};

TEST_F(RecordSourceTest, ReadsFieldsListsAndFloatsOfARecord) {
  EXPECT_EQ(RecordValue(world, "Player.Gold"), json(3000));
  EXPECT_EQ(RecordValue(world, "Player.Level"), json(1));
  EXPECT_EQ(RecordValue(world, "Inventory.Items.count"), json(2));
  EXPECT_EQ(RecordValue(world, "Inventory.Items[0].Name"), json("Kelp"));
  EXPECT_EQ(RecordValue(world, "Inventory.Items[1].Amount"), json(0));
  EXPECT_EQ(RecordValue(world, "Placements/House_0.Position[0]"), json(1.5f));
  EXPECT_EQ(RecordValue(world, "Placements/House_0.IsFlip"), json(true));
  auto whole = RecordValue(world, "Player");
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ((*whole)["HC"], json(100));
}

TEST_F(RecordSourceTest, ListsTheRecordsOnDisk) {
  // The list is in alphabetical order, not the order of saving, and a record in a subfolder keeps
  // the folder in its key.
  EXPECT_EQ(RecordValue(world, "keys"), json({"Inventory", "Placements/House_0", "Player"}));
}

TEST_F(RecordSourceTest, MissingRecordsAndFieldsHaveNoValue) {
  EXPECT_FALSE(RecordValue(world, "Storage.Count").has_value());
  EXPECT_FALSE(RecordValue(world, "Player.Diamonds").has_value());
  // Items holds two entries, so index 5 lies past the end and must give no value instead of
  // throwing.
  EXPECT_FALSE(RecordValue(world, "Inventory.Items[5].Name").has_value());
  EXPECT_FALSE(RecordValue(world, "../outside.Gold").has_value());
}

}  // namespace
