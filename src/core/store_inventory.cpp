#include "core/store_inventory.h"

#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/world.h"

StoreInventory* StoreInventory::Instance = nullptr;

namespace {
// One held item as the runner and the records tool read it.
struct ItemView {
  std::string Name;
  int Amount = 0;
  static void Describe(engine::StructFields<ItemView>& f) {
    f.add("Name", &ItemView::Name);
    f.add("Amount", &ItemView::Amount);
  }
};
}  // namespace

void StoreInventory::Describe(engine::Fields<StoreInventory>& f) {
  f.property("items", [](const StoreInventory& inv) {
    std::vector<ItemView> items;
    if (inv.data) {
      for (const auto& item : inv.data->Items) {
        if (item) items.push_back({item->Name.value_or(std::string()), item->Amount});
      }
    }
    return items;
  });
}

void StoreInventory::Awake() {
  ClaimInstance(Instance, *this);
  LoadData();
}

void StoreInventory::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void StoreInventory::LoadData() {
  if (data) return;
  if (DataManager::Instance) data = DataManager::Instance->StoreInventoryData.get();
  if (!data) {
    made_ = std::make_unique<DataStructures::InventoryData>();
    data = made_.get();
  }
}

void StoreInventory::SaveData() {
  if (DataManager::Instance) data = DataManager::Instance->SaveData(data, "StoreInventory");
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
