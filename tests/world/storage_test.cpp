// The storage building: its room and fill, kept in the record "Storage" beside the inventory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/inventory.h"
#include "core/records/data_manager.h"
#include "core/records/save_manager_local.h"
#include "game_registry.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/world.h"
#include "world/storage.h"

namespace {

namespace fs = std::filesystem;
using StorageData = DataStructures::StorageData;

class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    // The process id and the test's name go into the path, so tests running at the same time in
    // different processes do not share records.
    root = fs::temp_directory_path() / ("seabed-storage-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    directory = std::make_shared<engine::DataDirectory>(root);
    Start();
  }
  ~StorageTest() override {
    // The world goes before its directory is deleted, so no component is still alive when the
    // files disappear.
    world.reset();
    fs::remove_all(root);
  }
  // The store, the inventory with a room of 50, and the building: a start of the game.
  void Start() {
    // The old world is destroyed before the next is built, while the directory stays. A second
    // call therefore acts as a restart: only what was saved carries over, and the two pointers
    // below are set anew.
    world.reset();
    world = std::make_unique<engine::World>();
    world->Set(directory);
    world->CreateObject("DataManager")->AddComponent<DataManager>();
    inventory = world->CreateObject("Inventory")->AddComponent<Inventory>();
    // Set before the Storage is added, because a storage without a record takes its room from this
    // value.
    inventory->defaultCapacity = 50;
    storage = world->CreateObject("Storage")->AddComponent<Storage>();
  }
  // Reads the record from the directory with its own save manager, not through the running world,
  // so it shows what was really written. Null means no record exists.
  std::unique_ptr<StorageData> OnDisk() const {
    return SaveManagerLocal(*directory).LoadData<StorageData>("Storage");
  }

  fs::path root;
  std::shared_ptr<engine::DataDirectory> directory;
  std::unique_ptr<engine::World> world;
  Inventory* inventory = nullptr;
  Storage* storage = nullptr;
};

TEST_F(StorageTest, ANewStorageHasTheInventorysDefaultRoomAndIsNotSavedUntilItChanges) {
  EXPECT_EQ(storage->capacity, 50);
  EXPECT_EQ(storage->count, 0);
  EXPECT_FALSE(storage->IsFull());
  EXPECT_EQ(OnDisk(), nullptr);
  EXPECT_EQ(inventory->storage(), storage);
}

TEST_F(StorageTest, AHarvestThatDoesNotFitFillsTheRoomExactlyAndTheRestIsLost) {
  inventory->AddItem("Kelp", 48);
  inventory->AddItem("Algae", 5);
  // 48 of 50 are taken, so 2 of the 5 fit and 3 are lost.
  EXPECT_EQ(inventory->FindItem("Algae", 0)->Amount, 2);
  EXPECT_EQ(storage->count, 50);
  EXPECT_TRUE(storage->IsFull());
  inventory->AddItem("Algae", 3);
  EXPECT_EQ(inventory->FindItem("Algae", 0)->Amount, 2) << "a full storage takes nothing";
  EXPECT_EQ(OnDisk()->Count, 50);
}

TEST_F(StorageTest, TheFillAndTheRoomAreThereAtTheNextStart) {
  inventory->AddItem("Kelp", 12);
  storage->AddCapacity(25);
  inventory->RemoveItem("Kelp", 2);
  Start();
  // 50 + 25 = 75 of room and 12 - 2 = 10 of fill, read back from the record by the new world.
  EXPECT_EQ(storage->capacity, 75);
  EXPECT_EQ(storage->count, 10);
  EXPECT_EQ(inventory->FindItem("Kelp", 0)->Amount, 10);
}

// An edited save holding more than the room: the storage is full, not over full, so a harvest
// cannot take away what the inventory holds (the room left would be negative).
TEST_F(StorageTest, ASavedFillAboveTheRoomIsTakenAsFull) {
  StorageData over(50);
  over.Count = 60;
  // Written behind the running world's back; the Start below makes a new storage that loads it.
  SaveManagerLocal(*directory).SaveData(&over, "Storage");
  engine::Log::SetSink([](const std::string&) {});
  Start();
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(storage->count, 50);
  EXPECT_TRUE(storage->IsFull());
  inventory->AddItem("Kelp", 5);
  // The item has an entry even though none of the 5 fitted, so the lookup can be dereferenced.
  EXPECT_EQ(inventory->FindItem("Kelp", 0)->Amount, 0);
}

// One row: the starting room and fill, a single operation with its amount, and the room and fill
// expected after it.
struct Change {
  int capacity, count;
  enum { Add, Remove, Room } op;
  int amount;
  int wantCapacity, wantCount;
};

class StorageChange : public StorageTest, public ::testing::WithParamInterface<Change> {};

TEST_P(StorageChange, StaysWithinItsRoom) {
  const Change c = GetParam();
  storage->capacity = c.capacity;
  storage->count = c.count;
  if (c.op == Change::Add) storage->AddItem(c.amount);
  if (c.op == Change::Remove) storage->RemoveItem(c.amount);
  if (c.op == Change::Room) storage->AddCapacity(c.amount);
  EXPECT_EQ(storage->capacity, c.wantCapacity);
  EXPECT_EQ(storage->count, c.wantCount);
}

// Fill is held between 0 and the room: adding -20 to 10 gives 0, not -10. Shrinking the room from
// 50 to 30 cuts a fill of 40 to 30, while growing it leaves the fill alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, StorageChange,
    ::testing::Values(Change{50, 48, Change::Add, 5, 50, 50}, Change{50, 50, Change::Add, 1, 50, 50},
                      Change{50, 10, Change::Add, -20, 50, 0}, Change{50, 10, Change::Remove, 4, 50, 6},
                      Change{50, 0, Change::Remove, 4, 50, 0}, Change{50, 40, Change::Room, -20, 30, 30},
                      Change{50, 40, Change::Room, 10, 60, 40}));

}  // namespace
