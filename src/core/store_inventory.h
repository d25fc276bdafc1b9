#pragma once
// The shop inventory: placeable items bought but not yet placed, taken back from the map, or
// won. It has no limit. Every change moves the item to the end of the list and saves the
// record "StoreInventory".
#include <string>

#include "core/item_stock.h"

class StoreInventory : public ItemStock {
 public:
  SEABED_COMPONENT(StoreInventory)
  static void Describe(engine::Fields<StoreInventory>& f);

  void AddItem(const std::string& name, int amount);
  // Takes amount off while any is held.
  void RemoveItem(const std::string& name, int amount);
  void SetItem(const std::string& name, int amount);
  // The item of that name (a missing one is appended with `amount`); it moves to the end.
  DataStructures::InventoryData::Item* FindItem(const std::string& name, int amount = 0);

  void Awake() override;

 private:
  void LoadData();
  void SaveData();
};
