#pragma once
// The storage building: it owns the room for the player's products (capacity) and how much of
// it is taken (count), kept in the record "Storage" beside the item amounts of the inventory,
// not recomputed from them. Tapping it opens the storage screen. Harvests are refused while it
// is full (the collectors check IsFull and open the storage-full pop-up).
#include <memory>

#include "core/inventory.h"
#include "core/records/data_structures.h"
#include "world/selectable_object.h"

class Storage : public SelectableObject, public IStorage {
 public:
  SEABED_COMPONENT(Storage)
  static void Describe(engine::Fields<Storage>& f);

  DataStructures::StorageData* data = nullptr;
  int capacity = 0;
  int count = 0;

  // count + amount, clamped to [0, capacity]; nothing when full. Saved.
  void AddItem(int amount) override;
  // count - amount; nothing when empty. Saved.
  void RemoveItem(int amount) override;
  // More room; the count stays within it. Saved.
  void AddCapacity(int amount);
  int Capacity() const override { return capacity; }
  int Count() const override { return count; }

  // Opens the storage screen with a squash of the building, unless it is being moved or the
  // edit or construction panel is open.
  void Choose() override;
  // Closes the screen (silently) under the same conditions.
  void Leave(bool hideUI) override;

  void Awake() override;
  void OnEnable() override;

  static constexpr float kSquashSeconds = 0.15f;

 private:
  void LoadData();
  void SaveData();
  bool IgnoresTaps() const;
  void Squash();
  engine::Vector3 restScale_{1, 1, 1};  // the sprite's scale between squashes
  std::unique_ptr<DataStructures::StorageData> made_;
};
