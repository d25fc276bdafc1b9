#pragma once
// What the two stocks of named items have in common: the inventory of products and the shop
// inventory of placeable items each keep an InventoryData record (the one the store loaded at
// start, or a new empty one), list its items, answer how much of a name is held, and show the
// items to the runner and the records tool the same way. What changes a stock, and what else a
// change moves, is each stock's own.
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "core/records/record_keys.h"
#include "platform/component.h"

namespace engine {
template <class S>
class StructFields;
}

class ItemStock : public engine::Component {
 public:
  // One held item as the runner and the records tool read it.
  struct ItemView {
    std::string Name;
    int Amount = 0;
    static void Describe(engine::StructFields<ItemView>& f);
  };
  template <class F>
  static void DescribeBase(F& f) {
    f.property("items", [](const ItemStock& s) { return s.ItemViews(); });
  }

  DataStructures::InventoryData* data = nullptr;
  const DataStructures::List<DataStructures::InventoryData::Item>& Items() const { return data->Items; }

  // The amount held under that name, 0 for a name never held. Unlike FindItem it adds no entry,
  // so a panel that only shows an amount leaves the record as it was.
  int HeldAmount(const std::string& name) const;
  std::vector<ItemView> ItemViews() const;

 protected:
  // Takes the store's record when there is one, else starts an empty one; nothing once loaded.
  void UseRecord(DataStructures::InventoryData* stored);
  // Saves the record under `key` when there is a store.
  void SaveRecord(const RecordKey<DataStructures::InventoryData>& key);

 private:
  std::unique_ptr<DataStructures::InventoryData> made_;
};
