// The product inventory against a storage of known room, and the shop inventory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/inventory.h"
#include "core/store_inventory.h"
#include "core_world.h"

namespace {

using coretest::CoreWorld;
using DS = DataStructures;

// The storage building as the inventory sees it.
struct FakeStorage : engine::Component, IStorage {
  // 50 is the room that the clipping test counts on: 48 stored leaves 2.
  int capacity = 50;
  int count = 0;
  // Amounts are noted as they were asked for, before the storage applies any limit, so a test can
  // tell what the inventory passed on from what the storage made of it.
  std::vector<int> added, removed;
  int Capacity() const override { return capacity; }
  int Count() const override { return count; }
  void AddItem(int amount) override {
    added.push_back(amount);
    // A storage that is exactly full ignores the call; otherwise the sum is held between 0 and the
    // capacity, so 48 and 5 give 50.
    if (capacity != count) count = std::clamp(count + amount, 0, capacity);
  }
  void RemoveItem(int amount) override {
    removed.push_back(amount);
    // There is no lower bound except that an empty storage ignores the call: 4 less 6 leaves -2.
    if (count != 0) count -= amount;
  }
};

// Keeps the order of the list, which is what the reordering tests compare. An item without a name
// shows as "?".
std::vector<std::string> Names(const DS::InventoryData& data) {
  std::vector<std::string> out;
  for (const auto& item : data.Items)
    out.push_back(item->Name.value_or("?"));
  return out;
}

// An inventory beside a storage of 50, with `checks` counting the calls to the checkOrders hook.
// The storage object owns that hook, so the counter listens for as long as the storage lives.
class InventoryTest : public CoreWorld {
 protected:
  FakeStorage* storage = nullptr;
  Inventory* inventory = nullptr;
  int checks = 0;

  void SetUp() override {
    Store();
    storage = Add<FakeStorage>("Storage");
    inventory = Add<Inventory>("Inventory");
    GameHooks::Of(*world).checkOrders.Set(storage, [this] { ++checks; });
  }
  // FindItem appends an entry of 0 for a name never held, so this helper can change the list. Use
  // HeldAmount where the list has to stay as it is.
  int Held(const std::string& name) { return inventory->FindItem(name, 0)->Amount; }
};

TEST_F(InventoryTest, AddingIsClippedToTheRoomLeftInStorage) {
  storage->count = 48;
  inventory->AddItem("Kelp", 5);
  EXPECT_EQ(Held("Kelp"), 2);
  // The storage is asked for the clipped 2, not for the 5 that came in.
  EXPECT_EQ(storage->added, (std::vector<int>{2}));
  EXPECT_TRUE(storage->IsFull());
  inventory->AddItem("Kelp", 3);
  EXPECT_EQ(Held("Kelp"), 2) << "a full storage takes nothing";
  auto saved = OnDisk<DS::InventoryData>("Inventory");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->FindItem("Kelp", 0)->Amount, 2);
  // The add that the full storage refused counts as well; the lookups in between do not.
  EXPECT_EQ(checks, 2) << "every change makes the order board re-check";
}

TEST_F(InventoryTest, RemovingStopsAtZeroButDebitsTheStorageByTheFullAmount) {
  inventory->AddItem("Algae", 4);
  inventory->RemoveItem("Algae", 6);
  EXPECT_EQ(Held("Algae"), 0);
  // Only 4 were held, yet the storage is told the full 6, while the item itself stops at 0.
  EXPECT_EQ(storage->removed, (std::vector<int>{6}));
  EXPECT_EQ(OnDisk<DS::InventoryData>("Inventory")->FindItem("Algae", 0)->Amount, 0);
}

TEST_F(InventoryTest, EveryChangeMovesTheItemToTheEnd) {
  inventory->AddItem("Algae", 1);
  inventory->AddItem("Kelp", 1);
  inventory->AddItem("Pearl", 1);
  inventory->RemoveItem("Algae", 1);
  // Algae is down to 0 but keeps its entry, which moves behind the two added after it.
  EXPECT_EQ(Names(*inventory->data), (std::vector<std::string>{"Kelp", "Pearl", "Algae"}));
  inventory->SetItem("Kelp", 9);
  EXPECT_EQ(Names(*inventory->data), (std::vector<std::string>{"Pearl", "Algae", "Kelp"}));
  // Three adds less one removal leave 2; setting Kelp from 1 to 9 adds nothing to that.
  EXPECT_EQ(storage->count, 3 - 1) << "SetItem leaves the storage count alone";
}

TEST_F(InventoryTest, FindingAMissingItemAppendsItWithoutSavingOrTouchingStorage) {
  auto* algae = inventory->FindItem("Algae", 0);
  ASSERT_NE(algae, nullptr);
  EXPECT_EQ(algae->Amount, 0);
  EXPECT_EQ(inventory->FindItem("Algae", 0), algae) << "the same item the second time";
  EXPECT_EQ(Names(*inventory->data), (std::vector<std::string>{"Algae"}));
  EXPECT_FALSE(FileExists("Inventory"));
  EXPECT_TRUE(storage->added.empty());
  EXPECT_EQ(checks, 0);
}

TEST_F(InventoryTest, ReadingAnAmountAddsNoEntryForANameNeverHeld) {
  inventory->AddItem("Kelp", 4);
  EXPECT_EQ(inventory->HeldAmount("Kelp"), 4);
  EXPECT_EQ(inventory->HeldAmount("Pearl"), 0);
  EXPECT_EQ(Names(*inventory->data), (std::vector<std::string>{"Kelp"}));
}

TEST_F(InventoryTest, WithoutAStorageNothingLimitsTheInventory) {
  // From here on the fixture's `storage` and `inventory` belong to the former world, so the test
  // keeps a pointer of its own. 500 is ten times what the fake storage would hold.
  NewWorld();
  Store();
  auto* alone = Add<Inventory>("Inventory");
  alone->AddItem("Kelp", 500);
  EXPECT_EQ(alone->FindItem("Kelp")->Amount, 500);
}

TEST_F(InventoryTest, TheRecordIsLoadedFromTheStoreAtTheNextStart) {
  inventory->AddItem("Pearl", 3);
  // No frame runs between the add and the new world, so the add itself has to have saved the
  // record.
  NewWorld();
  Store();
  EXPECT_EQ(Add<Inventory>("Inventory")->FindItem("Pearl")->Amount, 3);
}

class StoreInventoryTest : public CoreWorld {
 protected:
  StoreInventory* shelf = nullptr;
  void SetUp() override {
    Store();
    shelf = Add<StoreInventory>("StoreInventory");
  }
};

TEST_F(StoreInventoryTest, EveryOperationMovesTheItemToTheEndAndSaves) {
  shelf->AddItem("House", 1);
  shelf->AddItem("Bakery", 1);
  shelf->AddItem("Lamp", 2);
  shelf->AddItem("House", 1);
  // The second House goes into the existing entry, giving it 2, and takes that entry from the
  // front to the end.
  EXPECT_EQ(Names(*shelf->data), (std::vector<std::string>{"Bakery", "Lamp", "House"}));
  shelf->RemoveItem("Bakery", 1);
  EXPECT_EQ(Names(*shelf->data), (std::vector<std::string>{"Lamp", "House", "Bakery"}));
  // On the shelf even a lookup reorders: Lamp goes from first to last. Code that depends on the
  // order should not call FindItem in between.
  shelf->FindItem("Lamp", 0);
  EXPECT_EQ(Names(*shelf->data), (std::vector<std::string>{"House", "Bakery", "Lamp"}));
  auto saved = OnDisk<DS::InventoryData>("StoreInventory");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->FindItem("House", 0)->Amount, 2);
  EXPECT_EQ(saved->FindItem("Bakery", 0)->Amount, 0);
}

TEST_F(StoreInventoryTest, ReadingAnAmountAddsNoEntryForANameNeverHeld) {
  shelf->AddItem("Lamp", 2);
  EXPECT_EQ(shelf->HeldAmount("Lamp"), 2);
  EXPECT_EQ(shelf->HeldAmount("Statue"), 0);
  EXPECT_EQ(Names(*shelf->data), (std::vector<std::string>{"Lamp"}));
}

TEST_F(StoreInventoryTest, RemovingWhatIsNotHeldChangesNothing) {
  shelf->RemoveItem("Statue", 1);
  // Taking 1 from nothing leaves 0, not -1, and the name can still be set to an amount afterwards.
  EXPECT_EQ(shelf->FindItem("Statue")->Amount, 0);
  shelf->SetItem("Statue", 4);
  EXPECT_EQ(shelf->FindItem("Statue")->Amount, 4);
}

}  // namespace
