#pragma once
// The record store: reads every record file once, when it wakes, and then hands the owners
// their records by id. Owners keep the pointers they get, change the records in place and
// save them whole through SaveData. The store owns every record it hands out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/data_structures.h"
#include "core/records/save_manager_local.h"
#include "platform/component.h"
#include "platform/data_dir.h"
#include "platform/math.h"

namespace engine {
class Settings;
}

class DataManager : public engine::Component {
 public:
  SEABED_COMPONENT(DataManager)

  template <class T>
  using Records = std::vector<std::unique_ptr<T>>;

  // One list per folder, filled when the store wakes.
  Records<DataStructures::PlacementData> placements;
  Records<DataStructures::ProcessData> processes;
  Records<DataStructures::CreatureInfoData> creaturesInfo;
  Records<DataStructures::FieldData> fields;
  Records<DataStructures::ConstructionData> constructions;
  Records<DataStructures::EnergyHubData> energyHubs;
  Records<DataStructures::BakeryData> bakeries;
  Records<DataStructures::CreatureCenterData> creatureCenters;
  Records<DataStructures::CreatureTokenData> creatureTokens;

  // The single records; null when there was no file.
  std::unique_ptr<DataStructures::PlayerData> PlayerData;
  std::unique_ptr<DataStructures::InventoryData> InventoryData;
  std::unique_ptr<DataStructures::InventoryData> StoreInventoryData;
  std::unique_ptr<DataStructures::StoreData> StoreData;
  std::unique_ptr<DataStructures::StorageData> StorageData;
  std::unique_ptr<DataStructures::OrderData> OrderData;
  std::unique_ptr<DataStructures::TradeData> TradeData;
  std::unique_ptr<DataStructures::BuildData> BuildData;
  std::unique_ptr<DataStructures::CreaturesData> CreaturesData;
  std::unique_ptr<DataStructures::FieldVariableData> FieldVariableData;
  std::unique_ptr<DataStructures::ElixirRewardData> ElixirRewardData;
  std::unique_ptr<DataStructures::TutorialData> TutorialData;
  std::unique_ptr<DataStructures::ObstacleSpawnerData> ObstacleSpawnerData;
  std::unique_ptr<DataStructures::DailyTasksData> DailyTasksData;
  std::unique_ptr<DataStructures::PurchaseData> PurchaseData;

  // Sets Instance and loads every record from the world's data directory.
  void Awake() override;

  // Loads every record from `directory` (what Awake does with the world's).
  void Load(engine::DataDirectory& directory);

  // Find-or-create look-ups: the first record in the list whose Id is `id`, the same object
  // on every call; otherwise a new record from the constructor, which is not added to the list
  // (a second look-up of the same unknown id gives another new record).
  DataStructures::PlacementData* GetPlacementData(const std::string& id, engine::Vector3 position,
                                                  bool isFlip);
  DataStructures::ProcessData* GetProcessData(const std::string& id, bool isFree);
  DataStructures::CreatureInfoData* GetCreatureInfoData(const std::string& id);
  DataStructures::FieldData* GetFieldData(const std::string& id);
  DataStructures::ConstructionData* GetConstructionData(const std::string& id, bool isFree);
  DataStructures::EnergyHubData* GetEnergyHubData(const std::string& id);
  DataStructures::BakeryData* GetBakeryData(const std::string& id);
  DataStructures::CreatureCenterData* GetCreatureCenterData(const std::string& id);
  DataStructures::CreatureTokenData* GetCreatureTokenData(const std::string& id);

  // Writes the whole record under `key` and returns it; the store's lists are not touched.
  template <class T>
  T* SaveData(T* data, const std::string& key) {
    return save_ ? save_->SaveData(data, key) : data;
  }
  // The same under a typed key (core/records/record_keys.h), as the game saves.
  template <class T>
  T* SaveData(T* data, const RecordKey<T>& key) {
    return SaveData(data, std::string(key.name));
  }
  template <class T>
  T* SaveData(T* data, const RecordFolder<T>& folder, std::string_view object) {
    return SaveData(data, folder.Key(object));
  }
  void RemoveData(const std::string& key);
  template <class T>
  void RemoveData(const RecordFolder<T>& folder, std::string_view object) {
    RemoveData(folder.Key(object));
  }
  // Deletes every record file and every stored setting. Records in memory are untouched.
  void ClearData();

 private:
  template <class T, class... Args>
  T* FindOrCreate(const Records<T>& list, const std::string& id, Args&&... args);

  std::unique_ptr<SaveManagerLocal> save_;
  engine::Settings* settings_ = nullptr;
  std::vector<std::shared_ptr<void>> made_;  // records made by look-ups, owned for the run
};
