/*
 * Holds the shop's items and keeps the NeedPopulation of each in step with the saved record. Only
 * the Store that is the world's service loads by itself at Start. LoadData copies saved values
 * into the items and SaveData copies them back, both matching by Name, so a renamed item starts
 * again from its catalogue value.
 */
#include "shop/store.h"

#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/world.h"

Store::Item::Item(std::string name, engine::SpriteRef render, int requiredLevel, engine::TemplateRef ghost,
                  ItemCategory category)
    : Name(std::move(name)),
      Render(std::move(render)),
      RequiredLevel(requiredLevel),
      Category(category),
      Template(std::move(ghost)) {}

void Store::Item::Describe(engine::StructFields<Item>& f) {
  f.add("Name", &Item::Name);
  f.add("Render", &Item::Render);
  f.add("AddedPopulation", &Item::AddedPopulation);
  f.add("NeedPopulation", &Item::NeedPopulation);
  f.add("Limit", &Item::Limit);
  f.add("RequiredLevel", &Item::RequiredLevel);
  f.add("Price", &Item::Price);
  f.add("Category", &Item::Category);
  f.add("Template", &Item::Template);
}

void Store::Describe(engine::Fields<Store>& f) {
  f.add("items", &Store::items);
  f.method("LoadData", &Store::LoadData);
  f.method("SaveData", &Store::SaveData);
}

void Store::Awake() {
  ClaimService(*this);
}

void Store::Start() {
  if (world().Service<Store>() == this) LoadData();
}

Store::Item* Store::FindItem(const std::string& name) {
  for (Item& item : items) {
    if (item.Name == name) return &item;
  }
  return nullptr;
}

const Store::Item* Store::FindItem(const std::string& name) const {
  return const_cast<Store*>(this)->FindItem(name);
}

// Needs data to be set, which LoadData does.
DataStructures::StoreData::Item* Store::SavedEntry(const std::string& name) const {
  for (const auto& entry : data->Items) {
    if (entry && entry->Name == name) return entry.get();
  }
  return nullptr;
}

void Store::LoadData() {
  // A record bound earlier is kept, so a repeated load reads the same one.
  if (DataManager* store = world().Service<DataManager>(); store && !data) data = store->StoreData.get();
  if (!data) {
    made_ = std::make_unique<DataStructures::StoreData>();
    data = made_.get();
  }
  data->Items.EnsurePresent();
  for (Item& item : items) {
    // With a catalogue value of 10 and a saved 25, the item ends at 25; with no entry, one is
    // added holding 10.
    if (const auto* saved = SavedEntry(item.Name)) {
      item.NeedPopulation = saved->NeedPopulation;
    } else {
      // New in this release (or a first start): it starts from the catalogue's requirement.
      data->Items.Emplace(item.Name, item.NeedPopulation);
    }
  }
}

void Store::SaveData() {
  // This load also overwrites NeedPopulation with saved values, so changes to it must come after
  // the first load.
  if (!data) LoadData();
  for (const Item& item : items) {
    auto* entry = SavedEntry(item.Name);
    if (!entry) entry = data->Items.Emplace(item.Name, item.NeedPopulation);
    entry->NeedPopulation = item.NeedPopulation;
  }
  if (DataManager* store = world().Service<DataManager>()) data = store->SaveData(data, RecordKeys::kStore);
}
