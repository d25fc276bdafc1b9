/*
 * Changes item amounts in the inventory record and passes additions and removals on to the storage
 * building. Awake claims the service, loads the record and looks up the storage. Each change ends
 * in Changed, which updates the record, has the orders checked and saves. SetItem does not touch
 * the storage.
 */
#include "core/inventory.h"

#include <algorithm>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/world.h"

void Inventory::Describe(engine::Fields<Inventory>& f) {
  f.add("defaultCapacity", &Inventory::defaultCapacity);
  DescribeBase(f);
}

void Inventory::Awake() {
  ClaimService(*this);
  LoadData();
  storage();
}

void Inventory::LoadData() {
  const DataManager* store = world().Service<DataManager>();
  UseRecord(store ? store->InventoryData.get() : nullptr);
}

namespace {
engine::Component* SceneStorage(const engine::World& world) {
  // The search yields the interface, and the cast turns it into a component that a Ref can hold.
  return dynamic_cast<engine::Component*>(world.FindObjectOfType<IStorage>(true));
}
}  // namespace

IStorage* FindStorage(const engine::World& world, engine::Ref<engine::Component>& cache) {
  if (!cache) {
    // The inventory has found it already, when there is one.
    Inventory* inventory = world.Service<Inventory>();
    cache = inventory ? dynamic_cast<engine::Component*>(inventory->storage()) : SceneStorage(world);
  }
  return dynamic_cast<IStorage*>(cache.get());
}

IStorage* Inventory::storage() {
  // While no storage is found the field stays empty, so the next call searches the scene again.
  if (!storage_) storage_ = SceneStorage(world());
  return dynamic_cast<IStorage*>(storage_.get());
}

DataStructures::InventoryData::Item* Inventory::FindItem(const std::string& name, int amount) {
  return data->FindItem(name, amount);
}

void Inventory::AddItem(const std::string& name, int amount) {
  auto* item = FindItem(name, 0);
  int added = amount;
  IStorage* room = storage();
  // Only what fits is added: with 95 of 100 taken, adding 10 adds 5. Without a storage there is no
  // limit.
  if (room && room->Count() + amount > room->Capacity()) added = room->Capacity() - room->Count();
  item->Amount += added;
  if (room) room->AddItem(added);
  Changed(item);
}

void Inventory::RemoveItem(const std::string& name, int amount) {
  auto* item = FindItem(name, 0);
  item->Amount = std::max(0, item->Amount - amount);
  if (IStorage* room = storage()) room->RemoveItem(amount);
  Changed(item);
}

void Inventory::SetItem(const std::string& name, int amount) {
  auto* item = FindItem(name, 0);
  item->Amount = amount;
  Changed(item);
}

void Inventory::Changed(DataStructures::InventoryData::Item* item) {
  data->SetItem(item);
  // Does nothing when no order board answers the slot.
  GameHooks::Of(world()).checkOrders();
  SaveRecord(RecordKeys::kInventory);
}
