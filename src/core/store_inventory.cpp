#include "core/store_inventory.h"

#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/world.h"

void StoreInventory::Describe(engine::Fields<StoreInventory>& f) {
  DescribeBase(f);
}

void StoreInventory::Awake() {
  ClaimService(*this);
  LoadData();
}

void StoreInventory::LoadData() {
  const DataManager* store = world().Service<DataManager>();
  UseRecord(store ? store->StoreInventoryData.get() : nullptr);
}

void StoreInventory::SaveData() {
  SaveRecord(RecordKeys::kStoreInventory);
}

DataStructures::InventoryData::Item* StoreInventory::FindItem(const std::string& name, int amount) {
  auto* item = data->FindItem(name, amount);
  data->SetItem(item);
  return item;
}

void StoreInventory::AddItem(const std::string& name, int amount) {
  auto* item = FindItem(name, 0);
  item->Amount += amount;
  SaveData();
}

void StoreInventory::RemoveItem(const std::string& name, int amount) {
  auto* item = FindItem(name, 0);
  if (item->Amount > 0) item->Amount -= amount;
  SaveData();
}

void StoreInventory::SetItem(const std::string& name, int amount) {
  auto* item = FindItem(name, 0);
  item->Amount = amount;
  SaveData();
}
