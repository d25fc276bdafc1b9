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
class World;
}  // namespace engine

// Every record a start reads: one list per folder, and the single records (null when there was
// no file).
struct RecordSet {
  template <class T>
  using Records = std::vector<std::unique_ptr<T>>;

  // One list per folder.
  Records<DataStructures::PlacementData> placements;
  Records<DataStructures::ProcessData> processes;
  Records<DataStructures::CreatureInfoData> creaturesInfo;
  Records<DataStructures::FieldData> fields;
  Records<DataStructures::ConstructionData> constructions;
  Records<DataStructures::EnergyHubData> energyHubs;
  Records<DataStructures::BakeryData> bakeries;
  Records<DataStructures::CreatureCenterData> creatureCenters;
  Records<DataStructures::CreatureTokenData> creatureTokens;

  // The single records.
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
};

class DataManager : public engine::Component, public RecordSet {
 public:
  SEABED_COMPONENT(DataManager)
  static void Describe(engine::Fields<DataManager>& f);

  // The most entries a saved building registry may hold (0: no bound). A registry far beyond any
  // town a player builds is no save of this game: the start refuses it rather than spend minutes
  // recreating it. Preload reads it from the content, before this object exists.
  int maxBuilds = 0;

  // Claims the world's store service and takes the records Preload read; without them it reads them itself.
  void Awake() override;

  // Reads every record of the world's data directory before the game's scenes load, for the
  // store to take when it wakes, and changes nothing on disk. False with the message (naming the
  // file and the reason) when a save cannot be read: the game must not start then, or it would
  // replace the player's progress with defaults.
  static bool Preload(engine::World& world, std::string& error);

  // Loads every record from `directory` (what Awake does without Preload, on the world's). False
  // with the message when one cannot be read (nothing is changed on disk then; Awake makes the
  // directory refuse every change after that).
  bool Load(engine::DataDirectory& directory, std::string& error);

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

  // A player action that saves several records is kept whole: its saves and removals are held
  // from BeginAction to the last EndAction and then written together, so a crash or a kill on the
  // way leaves all of them or none (SaveManagerLocal::BeginAction). RecordAction does both.
  void BeginAction();
  void EndAction();

 private:
  template <class T, class... Args>
  T* FindOrCreate(const Records<T>& list, const std::string& id, Args&&... args);

  std::unique_ptr<SaveManagerLocal> save_;
  engine::Settings* settings_ = nullptr;
  std::vector<std::shared_ptr<void>> made_;  // records made by look-ups, owned for the run
};

// Keeps the records one player action saves together for as long as it lives: the action
// happens whole or not at all on disk (DataManager::BeginAction). Nothing happens without a store.
class RecordAction {
 public:
  explicit RecordAction(DataManager* store);
  // The action of the world's store (its DataManager service).
  explicit RecordAction(engine::World& world);
  ~RecordAction();
  RecordAction(const RecordAction&) = delete;
  RecordAction& operator=(const RecordAction&) = delete;

 private:
  engine::Ref<DataManager> store_;
};
