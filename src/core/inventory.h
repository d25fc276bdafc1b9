#pragma once
// The products the player holds. Its total is limited by the storage building: every unit
// added or removed also moves the storage's fill count, and what does not fit is lost. Every
// change makes the order board re-check its orders and saves the record "Inventory".
#include <string>

#include "core/item_stock.h"

namespace engine {
class World;
}

// What the inventory needs of the storage building (which lives with the screens and is
// selectable on the map): its room and its fill count. The Storage component implements it;
// the inventory finds it in the scene.
class IStorage {
 public:
  virtual ~IStorage() = default;
  virtual int Capacity() const = 0;
  virtual int Count() const = 0;
  // count + amount, clamped to [0, capacity]; nothing when full. Saved.
  virtual void AddItem(int amount) = 0;
  // count - amount; nothing when empty. Saved.
  virtual void RemoveItem(int amount) = 0;
  bool IsFull() const { return Capacity() == Count(); }
};

// The scene's storage building, found once and kept in `cache` (inactive objects too): null
// when there is none. For the inventory and the screens that show its fill.
IStorage* FindStorage(const engine::World& world, engine::Ref<engine::Component>& cache);

class Inventory : public ItemStock {
 public:
  SEABED_COMPONENT(Inventory)
  static void Describe(engine::Fields<Inventory>& f);

  int defaultCapacity = 0;  // the storage's starting capacity

  int DefaultCapacity() const { return defaultCapacity; }
  // The scene's storage, or null when there is none (then nothing limits the inventory).
  IStorage* storage();

  // Credits a product, clipped to the room left in storage; the item moves to the end.
  void AddItem(const std::string& name, int amount);
  // Debits a product (not below 0) and the storage by the full amount; the item moves to the end.
  void RemoveItem(const std::string& name, int amount);
  // Sets the amount outright, leaving the storage count alone.
  void SetItem(const std::string& name, int amount);
  // The item of that name; a missing one is appended with `amount` (not saved, storage untouched).
  DataStructures::InventoryData::Item* FindItem(const std::string& name, int amount = 0);

  void Awake() override;

 private:
  void LoadData();
  void Changed(DataStructures::InventoryData::Item* item);
  engine::Ref<engine::Component> storage_;
};
