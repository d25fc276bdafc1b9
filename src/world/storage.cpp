/*
 * Keeps the storage building's capacity and count in step with their saved record, and answers
 * taps with the storage screen. Enabling loads the record, or makes one when the data manager
 * gives none. AddItem, RemoveItem and AddCapacity change the numbers in memory and then call
 * SaveData, which writes both back through the record pointer, so LoadData must have run before
 * them.
 */
#include "world/storage.h"

#include <algorithm>
#include <string>

#include "core/inventory.h"
#include "core/records/data_manager.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"

void Storage::Describe(engine::Fields<Storage>& f) {
  DescribeBase(f);
  f.property("capacity", [](const Storage& s) { return s.capacity; });
  f.property("count", [](const Storage& s) { return s.count; });
  f.property("IsFull", [](const Storage& s) { return s.IsFull(); });
  f.method("AddCapacity", &Storage::AddCapacity);
}

void Storage::Awake() {
  SelectableObject::Awake();
  engine::Transform& sprite = spriteRenderer ? spriteRenderer->transform() : transform();
  restScale_ = sprite.localScale;
}

void Storage::OnEnable() {
  LoadData();
}

void Storage::LoadData() {
  // A record already held is kept, so enabling again rereads the numbers from it.
  if (DataManager* store = world().Service<DataManager>(); store && !data) data = store->StorageData.get();
  if (!data) {
    const Inventory* inventory = world().Service<Inventory>();
    const int room = inventory ? inventory->DefaultCapacity() : 0;
    made_ = std::make_unique<DataStructures::StorageData>(room);
    // made_ owns the new record; data only points at it.
    data = made_.get();
  }
  capacity = data->Capacity;
  // A record of 120 with a capacity of 100 loads as 100; the record itself keeps 120 until the
  // next save.
  count = std::min(data->Count, capacity);
  if (count != data->Count)
    engine::Log::Line("Storage: " + std::to_string(data->Count) + " held is more than the capacity of " +
                      std::to_string(capacity) + ", taken as full");
}

void Storage::SaveData() {
  data->Capacity = capacity;
  data->Count = count;
  // The store hands back the record to use from here on, so data is pointed at that one.
  if (DataManager* store = world().Service<DataManager>()) data = store->SaveData(data, RecordKeys::kStorage);
}

void Storage::AddItem(int amount) {
  if (capacity == count) return;
  // With 95 of 100 taken, adding 10 stores 5 and drops the rest.
  count = std::clamp(count + amount, 0, capacity);
  SaveData();
}

void Storage::RemoveItem(int amount) {
  if (count == 0) return;
  count -= amount;
  SaveData();
}

void Storage::AddCapacity(int amount) {
  capacity += amount;
  count = std::clamp(count, 0, capacity);
  SaveData();
}

bool Storage::IgnoresTaps() const {
  if (IsEditing()) return true;
  const UIController* ui = UIController::Of(world());
  return ui && ui->BuildingOrConstructionShown();
}

void Storage::Choose() {
  if (IgnoresTaps()) return;
  if (UIController* ui = UIController::Of(world()); ui && ui->StorageUI) ui->StorageUI->ShowContent(true);
  Squash();
}

void Storage::Leave(bool /*hideUI*/) {
  if (IgnoresTaps()) return;
  if (UIController* ui = UIController::Of(world()); ui && ui->StorageUI) ui->StorageUI->HideContent(false);
}

void Storage::Squash() {
  // Without a sprite the building's own transform is squashed, the same one Awake measured.
  engine::Transform& sprite = spriteRenderer ? spriteRenderer->transform() : transform();
  const std::string tag = "Squash_" + std::to_string(GetInstanceID());
  world().tweens.Kill(tag);
  sprite.localScale = restScale_;
  const auto squash = [&](auto scaleTo, float rest, float squashed) {
    engine::TweenPtr there = scaleTo(sprite, squashed, kSquashSeconds);
    // The way back takes 0.15 s here, against 0.2 s in the base's Squash.
    engine::TweenPtr back = scaleTo(sprite, rest, kSquashSeconds);
    back->SetId(tag);
    there->SetId(tag).Then(back);
  };
  squash(engine::ScaleXTo, restScale_.x, restScale_.x * 1.1f);
  squash(engine::ScaleYTo, restScale_.y, restScale_.y * 0.9f);
}
