/*
 * Reads and saves one InventoryData record through a raw pointer, which aims either at the store's
 * record or at a fallback object owned here.
 */
#include "core/item_stock.h"

#include "core/records/data_manager.h"
#include "platform/fields.h"
#include "platform/world.h"

void ItemStock::ItemView::Describe(engine::StructFields<ItemView>& f) {
  f.add("Name", &ItemView::Name);
  f.add("Amount", &ItemView::Amount);
}

std::vector<ItemStock::ItemView> ItemStock::ItemViews() const {
  std::vector<ItemView> items;
  if (data) {
    for (const auto& item : data->Items) {
      if (item) items.push_back({item->Name.value_or(std::string()), item->Amount});
    }
  }
  return items;
}

int ItemStock::HeldAmount(const std::string& name) const {
  if (!data) return 0;
  for (const auto& item : data->Items) {
    // An entry without a name matches nothing, not even an empty string; of two entries with the
    // same name the first one counts.
    if (item && item->Name == name) return item->Amount;
  }
  return 0;
}

void ItemStock::UseRecord(DataStructures::InventoryData* stored) {
  if (data) return;
  data = stored;
  if (!data) {
    made_ = std::make_unique<DataStructures::InventoryData>();
    data = made_.get();
  }
}

void ItemStock::SaveRecord(const RecordKey<DataStructures::InventoryData>& key) {
  // The store's return value replaces the pointer, so don't keep references into the old record
  // across a save.
  if (DataManager* store = world().Service<DataManager>()) data = store->SaveData(data, key);
}
