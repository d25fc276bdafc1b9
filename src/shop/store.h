#pragma once
// The building shop's catalogue: every placeable object the player can buy, with its price,
// level, population numbers, limit, tab and placement ghost. The one piece of it that changes in
// play is each item's population requirement, which rises with every building placed and is kept
// in the record "Store".
//
// Saved requirements are matched to catalogue items by Name, so a release that adds, drops or
// reorders items keeps every item's saved requirement. A saved name that is no longer in the
// catalogue stays in the record untouched (a later release may bring the item back) and is
// otherwise ignored.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/fields.h"

class Store : public engine::Component {
 public:
  SEABED_COMPONENT(Store)
  static void Describe(engine::Fields<Store>& f);

  enum class ItemCategory { ALL = 0, HOUSE = 1, FARM = 2, BUILD = 3, ENVIRONMENT = 4, INVENTORY = 5 };

  struct Item {
    std::string Name;
    engine::SpriteRef Render;
    int AddedPopulation = 0;  // population the finished building adds
    int NeedPopulation = 0;   // population needed to buy; rises by 10 per placement
    int Limit = 0;            // most buildings of a limited kind; 0: no limit
    int RequiredLevel = 1;
    int Price = 0;  // gold; 0 shows "FREE"
    ItemCategory Category = ItemCategory::ALL;
    engine::TemplateRef Template;  // the placement ghost buying creates

    Item() = default;
    // An entry made by code (the shop inventory's): every number but the level is 0.
    Item(std::string name, engine::SpriteRef render, int requiredLevel, engine::TemplateRef ghost,
         ItemCategory category);
    static void Describe(engine::StructFields<Item>& f);
  };

  std::vector<Item> items;
  DataStructures::StoreData* data = nullptr;

  // Limited items are held to the registry's count of energy hubs, or of bakeries for this name.
  static constexpr const char* kBakery = "Bakery";
  // The requirement's rise per building placed.
  static constexpr int kNeedPopulationStep = 10;

  std::vector<Item>& GetAllItems() { return items; }
  const std::vector<Item>& GetAllItems() const { return items; }
  // The first catalogue item of that name, or null.
  Item* FindItem(const std::string& name);
  const Item* FindItem(const std::string& name) const;

  void LoadData();
  void SaveData();

  void Awake() override;
  void Start() override;

 private:
  DataStructures::StoreData::Item* SavedEntry(const std::string& name) const;
  std::unique_ptr<DataStructures::StoreData> made_;
};

template <>
struct engine::EnumNames<Store::ItemCategory> {
  static constexpr std::array<const char*, 6> names{"ALL",   "HOUSE",       "FARM",
                                                    "BUILD", "ENVIRONMENT", "INVENTORY"};
};
