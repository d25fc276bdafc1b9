/*
 * Reads the whole save through one SaveManagerLocal and then uses that same object for later
 * saves, removals and grouped actions. Preload does the reading before a DataManager exists and
 * leaves the result in the world as PreloadedRecords, which Awake moves into itself. If there is
 * nothing to take, Awake reads through Load instead. On both paths FinishStart runs only after the
 * records and the settings have proved readable. Look-ups scan the lists filled here, and
 * RecordAction brackets a group of saves by its own lifetime.
 */
#include "core/records/data_manager.h"

#include "platform/content/content.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/world.h"

using DS = DataStructures;

void DataManager::Describe(engine::Fields<DataManager>& f) {
  f.add("maxBuilds", &DataManager::maxBuilds);
}

namespace {

// The records Preload read, waiting for the store to wake.
struct PreloadedRecords {
  RecordSet records;
  // Also marks whether the records are still to be taken: Awake moves it out, so a later store in
  // the same world finds null here and reads for itself.
  std::unique_ptr<SaveManagerLocal> files;
};

constexpr const char* kCannotStart =
    "the saves cannot be read, so the game does not start and changes nothing: ";

// Reads every record through `s`, changing nothing; false with the message when one cannot
// be read, or when the building registry holds more than `maxBuilds` entries (0: no bound).
bool ReadRecords(SaveManagerLocal& s, RecordSet& out, int maxBuilds, std::string& error) {
  using namespace RecordKeys;
  // No read is checked on its own. Failures are asked for once through startFailure() after the
  // last read, so a new record has to be read above that check.
  out.placements = s.ReadFolderAtStart(kPlacements);
  out.processes = s.ReadFolderAtStart(kProcesses);
  out.creaturesInfo = s.ReadFolderAtStart(kCreaturesInfo);
  out.fields = s.ReadFolderAtStart(kFields);
  out.constructions = s.ReadFolderAtStart(kConstructions);
  out.energyHubs = s.ReadFolderAtStart(kEnergyHubs);
  out.bakeries = s.ReadFolderAtStart(kBakeries);
  out.creatureCenters = s.ReadFolderAtStart(kCreatureCenters);
  out.creatureTokens = s.ReadFolderAtStart(kCreatureTokens);
  out.PlayerData = s.ReadAtStart(kPlayer);
  // kInventory and kStoreInventory are both typed InventoryData, so the compiler would accept
  // these two lines with their keys swapped.
  out.InventoryData = s.ReadAtStart(kInventory);
  out.StoreInventoryData = s.ReadAtStart(kStoreInventory);
  out.StoreData = s.ReadAtStart(kStore);
  out.StorageData = s.ReadAtStart(kStorage);
  out.OrderData = s.ReadAtStart(kOrders);
  out.TradeData = s.ReadAtStart(kTrades);
  out.BuildData = s.ReadAtStart(kBuilds);
  out.CreaturesData = s.ReadAtStart(kCreatures);
  out.FieldVariableData = s.ReadAtStart(kFieldsVar);
  out.ElixirRewardData = s.ReadAtStart(kElixirReward);
  out.TutorialData = s.ReadAtStart(kTutorial);
  out.ObstacleSpawnerData = s.ReadAtStart(kObstacleSpawner);
  out.DailyTasksData = s.ReadAtStart(kDailyTasks);
  out.PurchaseData = s.ReadAtStart(kPurchases);
  // A read failure is reported ahead of the size check. With maxBuilds at 500, a registry of 500
  // entries passes and one of 501 is refused; zero or a negative value skips the check, which also
  // keeps the cast to size_t from wrapping.
  if (!s.startFailure().empty()) {
    error = kCannotStart + s.startFailure();
  } else if (maxBuilds > 0 && out.BuildData &&
             out.BuildData->Builds.size() > static_cast<size_t>(maxBuilds)) {
    error = "record \"Builds\" holds " + std::to_string(out.BuildData->Builds.size()) +
            " buildings, more than the " + std::to_string(maxBuilds) +
            " a town of this game can hold, so the game does not start and changes nothing";
  } else {
    return true;
  }
  // Load passes the DataManager itself as `out`, so a refused start must not leave it half filled:
  // lists become empty and single records null.
  out = RecordSet{};
  return false;
}

// The store's bound as the content sets it on the store's object, read before that object exists.
int MaxBuildsInContent(const engine::World& world) {
  // Searches only the root nodes of each scene, and the first DataManager component found decides.
  // Without content, without such a component, or with a field that is missing or no integer, the
  // result is 0, the same as the member's default.
  const engine::LoadedContent* content = world.Find<engine::LoadedContent>();
  if (!content || !content->set) return 0;
  for (const engine::SceneAsset& scene : content->set->scenes) {
    for (const engine::TemplateNode& root : scene.roots) {
      for (const engine::ComponentSpec& component : root.components) {
        if (component.type != DataManager::StaticTypeName()) continue;
        const auto bound = component.fields.find("maxBuilds");
        return bound != component.fields.end() && bound->is_number_integer() ? bound->get<int>() : 0;
      }
    }
  }
  return 0;
}

// The stored settings are saves too: a file that could not be read stops the start the same way.
bool CheckSettings(engine::World& world, std::string& error) {
  const std::string& problem = world.Get<engine::Settings>().readError();
  if (problem.empty()) return true;
  error = kCannotStart + problem;
  return false;
}

}  // namespace

bool DataManager::Preload(engine::World& world, std::string& error) {
  auto loaded = std::make_shared<PreloadedRecords>();
  loaded->files = std::make_unique<SaveManagerLocal>(world.Get<engine::DataDirectory>());
  // The settings are checked only once the records have passed, so `error` carries one message. On
  // failure `loaded` dies here and the world receives nothing.
  if (!ReadRecords(*loaded->files, loaded->records, MaxBuildsInContent(world), error) ||
      !CheckSettings(world, error))
    return false;
  world.Set(std::move(loaded));
  return true;
}

void DataManager::Awake() {
  // Done before any reading, so the service is registered even when the load below fails.
  world().SetService(this);
  engine::World& w = world();
  settings_ = &w.Get<engine::Settings>();
  if (PreloadedRecords* loaded = w.Find<PreloadedRecords>(); loaded && loaded->files) {
    // The cast limits the move to the RecordSet part; save_, settings_ and made_ are not touched
    // by it.
    static_cast<RecordSet&>(*this) = std::move(loaded->records);
    save_ = std::move(loaded->files);
    // Preload leaves this call to the store, which by now holds both the records and the file
    // object.
    save_->FinishStart();
    return;
  }
  std::string error;
  // Bad settings skip Load, leaving save_ null, so SaveData just returns its argument. A failed
  // Load leaves save_ set, and there it is the frozen directory that refuses the writes.
  if (!CheckSettings(w, error) || !Load(w.Get<engine::DataDirectory>(), error)) {
    engine::Log::Line("DataManager: " + error);
    w.Get<engine::DataDirectory>().Freeze(error);
  }
}

bool DataManager::Load(engine::DataDirectory& directory, std::string& error) {
  save_ = std::make_unique<SaveManagerLocal>(directory);
  if (!ReadRecords(*save_, *this, maxBuilds, error)) return false;
  save_->FinishStart();
  return true;
}

// Linear scan in list order; a record whose Id is absent matches nothing. `args` are used only for
// a new record, so a stored placement keeps its own position and flip whatever the caller passes.
template <class T, class... Args>
T* DataManager::FindOrCreate(const Records<T>& list, const std::string& id, Args&&... args) {
  for (const auto& record : list) {
    if (record->Id && *record->Id == id) return record.get();
  }
  auto made = std::make_shared<T>(id, std::forward<Args>(args)...);
  // Taken before the move, which leaves `made` empty.
  T* out = made.get();
  // shared_ptr<void> keeps the deleter of T, so one vector can own records of different types and
  // still destroy each correctly.
  made_.push_back(std::move(made));
  return out;
}

DS::PlacementData* DataManager::GetPlacementData(const std::string& id, engine::Vector3 position,
                                                 bool isFlip) {
  return FindOrCreate(placements, id, position, isFlip);
}
// `isFree` is only the starting value of a new record; a stored one keeps its flag.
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

// Either pointer may be null: both are before Awake, and save_ stays so when the settings could
// not be read.
void DataManager::ClearData() {
  if (save_) save_->RemoveAllData();
  if (settings_) settings_->DeleteAll();
}

void DataManager::BeginAction() {
  if (save_) save_->BeginAction();
}

void DataManager::EndAction() {
  if (save_) save_->EndAction();
}

// The store is kept as a Ref and asked for again in the destructor, which skips EndAction when it
// yields null.
RecordAction::RecordAction(DataManager* store) : store_(store) {
  if (store) store->BeginAction();
}

RecordAction::RecordAction(engine::World& world) : RecordAction(world.Service<DataManager>()) {}

RecordAction::~RecordAction() {
  if (DataManager* store = store_.get()) store->EndAction();
}
