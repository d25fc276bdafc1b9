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
  using namespace RecordKeys;
  placements = s.LoadAllData(kPlacements);
  processes = s.LoadAllData(kProcesses);
  creaturesInfo = s.LoadAllData(kCreaturesInfo);
  fields = s.LoadAllData(kFields);
  constructions = s.LoadAllData(kConstructions);
  energyHubs = s.LoadAllData(kEnergyHubs);
  bakeries = s.LoadAllData(kBakeries);
  creatureCenters = s.LoadAllData(kCreatureCenters);
  creatureTokens = s.LoadAllData(kCreatureTokens);
  PlayerData = s.LoadData(kPlayer);
  InventoryData = s.LoadData(kInventory);
  StoreInventoryData = s.LoadData(kStoreInventory);
  StoreData = s.LoadData(kStore);
  StorageData = s.LoadData(kStorage);
  OrderData = s.LoadData(kOrders);
  TradeData = s.LoadData(kTrades);
  BuildData = s.LoadData(kBuilds);
  CreaturesData = s.LoadData(kCreatures);
  FieldVariableData = s.LoadData(kFieldsVar);
  ElixirRewardData = s.LoadData(kElixirReward);
  TutorialData = s.LoadData(kTutorial);
  ObstacleSpawnerData = s.LoadData(kObstacleSpawner);
  DailyTasksData = s.LoadData(kDailyTasks);
  PurchaseData = s.LoadData(kPurchases);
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
