#include "core/records/data_manager.h"

#include "platform/settings.h"
#include "platform/world.h"

using DS = DataStructures;

void DataManager::Awake() {
  world().SetService(this);
  engine::World& w = world();
  settings_ = &w.Get<engine::Settings>();
  Load(w.Get<engine::DataDirectory>());
}

void DataManager::Load(engine::DataDirectory& directory) {
  save_ = std::make_unique<SaveManagerLocal>(directory);
  const SaveManagerLocal& s = *save_;
  placements = s.LoadAllData<DS::PlacementData>("Placements");
  processes = s.LoadAllData<DS::ProcessData>("Processes");
  creaturesInfo = s.LoadAllData<DS::CreatureInfoData>("CreaturesInfo");
  fields = s.LoadAllData<DS::FieldData>("Fields");
  constructions = s.LoadAllData<DS::ConstructionData>("Constructions");
  energyHubs = s.LoadAllData<DS::EnergyHubData>("EnergyHubs");
  bakeries = s.LoadAllData<DS::BakeryData>("Bakeries");
  creatureCenters = s.LoadAllData<DS::CreatureCenterData>("CreatureCenters");
  creatureTokens = s.LoadAllData<DS::CreatureTokenData>("CreatureTokens");
  PlayerData = s.LoadData<DS::PlayerData>("Player");
  InventoryData = s.LoadData<DS::InventoryData>("Inventory");
  StoreInventoryData = s.LoadData<DS::InventoryData>("StoreInventory");
  StoreData = s.LoadData<DS::StoreData>("Store");
  StorageData = s.LoadData<DS::StorageData>("Storage");
  OrderData = s.LoadData<DS::OrderData>("Orders");
  TradeData = s.LoadData<DS::TradeData>("Trades");
  BuildData = s.LoadData<DS::BuildData>("Builds");
  CreaturesData = s.LoadData<DS::CreaturesData>("Creatures");
  FieldVariableData = s.LoadData<DS::FieldVariableData>("FieldsVar");
  ElixirRewardData = s.LoadData<DS::ElixirRewardData>("ElixirReward");
  TutorialData = s.LoadData<DS::TutorialData>("Tutorial");
  ObstacleSpawnerData = s.LoadData<DS::ObstacleSpawnerData>("ObstacleSpawner");
  DailyTasksData = s.LoadData<DS::DailyTasksData>("DailyTasks");
}

template <class T, class... Args>
T* DataManager::FindOrCreate(const Records<T>& list, const std::string& id, Args&&... args) {
  for (const auto& record : list) {
    if (record->Id && *record->Id == id) return record.get();
  }
  auto made = std::make_shared<T>(id, std::forward<Args>(args)...);
  T* out = made.get();
  made_.push_back(std::move(made));
  return out;
}

DS::PlacementData* DataManager::GetPlacementData(const std::string& id, engine::Vector3 position,
                                                 bool isFlip) {
  return FindOrCreate(placements, id, position, isFlip);
}
DS::ProcessData* DataManager::GetProcessData(const std::string& id, bool isFree) {
  return FindOrCreate(processes, id, isFree);
}
DS::CreatureInfoData* DataManager::GetCreatureInfoData(const std::string& id) {
  return FindOrCreate(creaturesInfo, id);
}
DS::FieldData* DataManager::GetFieldData(const std::string& id) {
  return FindOrCreate(fields, id);
}
DS::ConstructionData* DataManager::GetConstructionData(const std::string& id, bool isFree) {
  return FindOrCreate(constructions, id, isFree);
}
DS::EnergyHubData* DataManager::GetEnergyHubData(const std::string& id) {
  return FindOrCreate(energyHubs, id);
}
DS::BakeryData* DataManager::GetBakeryData(const std::string& id) {
  return FindOrCreate(bakeries, id);
}
DS::CreatureCenterData* DataManager::GetCreatureCenterData(const std::string& id) {
  return FindOrCreate(creatureCenters, id);
}
DS::CreatureTokenData* DataManager::GetCreatureTokenData(const std::string& id) {
  return FindOrCreate(creatureTokens, id);
}

void DataManager::RemoveData(const std::string& key) {
  if (save_) save_->RemoveData(key);
}

void DataManager::ClearData() {
  if (save_) save_->RemoveAllData();
  if (settings_) settings_->DeleteAll();
}
