#pragma once
// Where each record lives: its key, written once, typed by the class kept under it, so a record
// can only be saved where its class belongs. A single record is one file ("Player"); a folder
// holds one file per object, named by the object's unique name ("Placements/" + name).
//
//   store->SaveData(data, RecordKeys::kPlacements, name);   // "Placements/<name>"
//   store->SaveData(data, RecordKeys::kPlayer);             // "Player"
//
// The table below is every record file of the game: the record store reads them all when it
// wakes, so a subsystem takes its keys from here and registers nothing for its records.
#include <string>
#include <string_view>

#include "core/records/data_structures.h"

template <class T>
struct RecordKey {
  const char* name;
};

template <class T>
struct RecordFolder {
  const char* name;
  // The key of one object's record in the folder.
  std::string Key(std::string_view object) const {
    std::string key(name);
    key += '/';
    key += object;
    return key;
  }
};

namespace RecordKeys {
using DS = DataStructures;

// The folders, one record per object.
inline constexpr RecordFolder<DS::PlacementData> kPlacements{"Placements"};
inline constexpr RecordFolder<DS::ProcessData> kProcesses{"Processes"};
inline constexpr RecordFolder<DS::CreatureInfoData> kCreaturesInfo{"CreaturesInfo"};
inline constexpr RecordFolder<DS::FieldData> kFields{"Fields"};
inline constexpr RecordFolder<DS::ConstructionData> kConstructions{"Constructions"};
inline constexpr RecordFolder<DS::EnergyHubData> kEnergyHubs{"EnergyHubs"};
inline constexpr RecordFolder<DS::BakeryData> kBakeries{"Bakeries"};
inline constexpr RecordFolder<DS::CreatureCenterData> kCreatureCenters{"CreatureCenters"};
inline constexpr RecordFolder<DS::CreatureTokenData> kCreatureTokens{"CreatureTokens"};

// The single records.
inline constexpr RecordKey<DS::PlayerData> kPlayer{"Player"};
inline constexpr RecordKey<DS::InventoryData> kInventory{"Inventory"};
inline constexpr RecordKey<DS::InventoryData> kStoreInventory{"StoreInventory"};
inline constexpr RecordKey<DS::StoreData> kStore{"Store"};
inline constexpr RecordKey<DS::StorageData> kStorage{"Storage"};
inline constexpr RecordKey<DS::OrderData> kOrders{"Orders"};
inline constexpr RecordKey<DS::TradeData> kTrades{"Trades"};
inline constexpr RecordKey<DS::BuildData> kBuilds{"Builds"};
inline constexpr RecordKey<DS::CreaturesData> kCreatures{"Creatures"};
inline constexpr RecordKey<DS::FieldVariableData> kFieldsVar{"FieldsVar"};
inline constexpr RecordKey<DS::ElixirRewardData> kElixirReward{"ElixirReward"};
inline constexpr RecordKey<DS::TutorialData> kTutorial{"Tutorial"};
inline constexpr RecordKey<DS::ObstacleSpawnerData> kObstacleSpawner{"ObstacleSpawner"};
inline constexpr RecordKey<DS::DailyTasksData> kDailyTasks{"DailyTasks"};
inline constexpr RecordKey<DS::PurchaseData> kPurchases{"Purchases"};

}  // namespace RecordKeys
