/*
 * Keeps free-roaming creatures alive between sessions. At start the registry walks its record,
 * makes a creature for each entry it accepts and sets `index` above the numbers in use;
 * GiveCreature then names a new one from `index`, records it and starts it. A creature saves its
 * own placement on a timer and hands the registry a copy through SetCreature, so a position is
 * held in two records that SaveData keeps in step. The records come from DataManager, or from
 * privately owned ones when that service is absent. Names must be set before placement data is
 * loaded, because they are the key.
 */
#include "creatures/creatures_manager.h"

#include <charconv>

#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/world.h"

using Entry = DataStructures::CreaturesData::Creature;

// A registry creature ----------------------------------------------------------------------------

void CreaturePlacement::Describe(engine::Fields<CreaturePlacement>& f) {
  DescribeBase(f);
}

void CreaturePlacement::Start() {
  InvokeRepeating(
      "SaveData", [this] { SaveData(); }, 0, kSaveEvery);
}

// Fetches the record once and keeps the pointer; the position is applied on each call. A record
// with fewer than three coordinates leaves the creature where it stands. Without a DataManager the
// creature owns its record through `made_`, so `data` is non-null afterwards either way.
void CreaturePlacement::LoadData() {
  if (!data) {
    const engine::Vector3 here = transform().position();
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetPlacementData(name, here, false);
    } else {
      made_ = std::make_unique<DataStructures::PlacementData>(name, here, false);
      data = made_.get();
    }
  }
  if (data->Position && data->Position->size() >= 3) {
    const auto& p = *data->Position;
    transform().SetPosition({p[0], p[1], p[2]});
  }
}

void CreaturePlacement::SaveData() {
  // Loading comes before `here` is read because it may move the creature. Read the other way
  // round, the spot it was made at would be written over the saved one.
  if (!data) LoadData();
  const engine::Vector3 here = transform().position();
  // A creature that has not moved since its last save has nothing new to write.
  if (data->Position && data->Position->size() >= 3 && (*data->Position)[0] == here.x &&
      (*data->Position)[1] == here.y && (*data->Position)[2] == here.z && data->Id == name)
    return;
  data->Id = name;
  data->Position = std::vector<float>{here.x, here.y, here.z};
  // The registry copies `data` while it holds the new position; the store's save below may hand
  // back another pointer.
  if (CreaturesManager* registry = world().Service<CreaturesManager>()) registry->SetCreature(*this);
  if (DataManager* store = world().Service<DataManager>())
    data = store->SaveData(data, RecordKeys::kPlacements, name);
}

// The registry -------------------------------------------------------------------------------------

void CreaturesManager::Describe(engine::Fields<CreaturesManager>& f) {
  f.add("creatureTemplates", &CreaturesManager::creatureTemplates);
  f.property("index", [](const CreaturesManager& m) { return m.index; });
  f.method("Give", &CreaturesManager::Give);
  f.property("entries", [](const CreaturesManager& m) {
    std::vector<std::string> ids;
    // Reads `data` directly, so listing the ids before the record is loaded gives an empty list
    // and creates nothing.
    if (m.data) {
      for (const auto& e : m.data->Creatures) {
        if (e && e->Data && e->Data->Id) ids.push_back(*e->Data->Id);
      }
    }
    return ids;
  });
}

void CreaturesManager::Awake() {
  ClaimService(*this);
}

// Binds the record on first use, falling back to one owned here. After any call `data` is
// non-null, which SetCreature and RemoveCreature rely on when they use it directly.
DataStructures::CreaturesData& CreaturesManager::Data() {
  if (DataManager* store = world().Service<DataManager>(); store && !data) data = store->CreaturesData.get();
  if (!data) {
    made_ = std::make_unique<DataStructures::CreaturesData>();
    data = made_.get();
  }
  return *data;
}

void CreaturesManager::Start() {
  // A second registry that does not hold the service stays idle; otherwise both would make the
  // same creatures.
  if (world().Service<CreaturesManager>() != this) return;
  LoadData();
}

void CreaturesManager::Give(std::string templateName) {
  engine::TemplateRef ref;
  ref.name = std::move(templateName);
  if (!GiveCreature(ref)) engine::Log::Line("Creatures: no creature template \"" + ref.name + "\" to give");
}

std::string CreaturesManager::TemplateNameOf(const std::string& creatureName) {
  const size_t cut = creatureName.rfind('_');
  return cut == std::string::npos ? creatureName : creatureName.substr(0, cut);
}

// The whole tail must be digits: Hopling_3 gives 3, while Hopling_, Hopling_3x and Hopling_-1
// fail. `out` may have been written even when the result is false, so test the result first.
bool CreaturesManager::NumberOf(const std::string& creatureName, int& out) {
  const size_t cut = creatureName.rfind('_');
  if (cut == std::string::npos) return false;
  const std::string_view digits = std::string_view(creatureName).substr(cut + 1);
  if (digits.empty()) return false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  // Numbers past a million are no number the game writes (and would run the count over).
  return ec == std::errc() && end == digits.data() + digits.size() && out >= 0 && out <= 1000000;
}

// Reads the name from the template's description without making an object. The first component
// with a string "name" field wins; an unknown template gives an empty string.
std::string CreaturesManager::ConfiguredName(const engine::TemplateRef& templateRef) const {
  const engine::TemplateNode* node = world().FindTemplate(templateRef.name);
  if (!node) return {};
  for (const engine::ComponentSpec& described : node->components) {
    const auto it = described.fields.find("name");
    if (it != described.fields.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

// An empty name matches nothing, so a template without a configured name cannot be picked by an
// entry that lacks one. The pointer leads into `creatureTemplates` and lasts only while that list
// is unchanged.
const engine::TemplateRef* CreaturesManager::FindTemplate(const std::string& templateName) const {
  for (const engine::TemplateRef& t : creatureTemplates) {
    if (!templateName.empty() && ConfiguredName(t) == templateName) return &t;
  }
  return nullptr;
}

CreaturePlacement* CreaturesManager::Make(const engine::TemplateRef& templateRef,
                                          const std::string& uniqueName) {
  std::string error;
  engine::GameObject* made = world().Instantiate(templateRef.name, gameObject, &error);
  CreaturePlacement* creature = made ? made->GetComponent<CreaturePlacement>() : nullptr;
  if (!creature) {
    engine::Log::Line("Creatures: " + (made ? templateRef.name + " is no creature" : error));
    // An object without a CreaturePlacement is destroyed again, so a wrong template leaves nothing
    // behind in the world.
    if (made) world().Destroy(made);
    return nullptr;
  }
  creature->name = uniqueName;
  return creature;
}

void CreaturesManager::LoadData() {
  index = 0;
  for (const auto& entry : Data().Creatures) {
    const std::string templateName = entry && entry->Name ? *entry->Name : std::string();
    const std::string id = entry && entry->Data && entry->Data->Id ? *entry->Data->Id : std::string();
    // Every entry counts towards the next number, so no name is ever given twice.
    int number = 0;
    const bool numbered = NumberOf(id, number);
    ++index;
    // Keeps `index` above each number read so far. Ids ending in 0, 5 and 2 take it to 1, then 6,
    // then 7, so the next creature gets 7. Skipped entries count too, as they stay in the record.
    if (numbered && number >= index) index = number + 1;
    const engine::TemplateRef* templateRef = FindTemplate(templateName);
    if (!templateRef || !numbered || TemplateNameOf(id) != templateName) {
      engine::Log::Line("Creatures: skipped the entry \"" + templateName + "\" / \"" + id +
                        "\" (no such creature, or a name without its number)");
      continue;
    }
    CreaturePlacement* creature = Make(*templateRef, id);
    if (!creature) continue;
    // The entry is already in the record, so AddCreature is not called here as it is in
    // GiveCreature.
    creature->LoadProcess();
    engine::Log::Line("Creature Spawned " + id);
  }
}

CreaturePlacement* CreaturesManager::GiveCreature(const engine::TemplateRef& templateRef) {
  const std::string configured = ConfiguredName(templateRef);
  if (configured.empty() || !FindTemplate(configured)) return nullptr;
  CreaturePlacement* creature = Make(templateRef, configured + "_" + std::to_string(index));
  if (!creature) return nullptr;
  // Advances only once the creature exists, so a failed attempt uses up no number.
  ++index;
  AddCreature(*creature);
  creature->LoadProcess();
  return creature;
}

void CreaturesManager::AddCreature(CreaturePlacement& creature) {
  if (!creature.data) creature.LoadData();
  creature.data->Id = creature.name;
  // The entry gets its own copy of the placement data, so later moves reach the record only
  // through SetCreature.
  Data().AddCreature(std::make_unique<Entry>(
      TemplateNameOf(creature.name), std::make_unique<DataStructures::PlacementData>(*creature.data)));
  SaveData();
}

namespace {
Entry* FindById(const DataStructures::CreaturesData& data, const std::string& id) {
  for (const auto& e : data.Creatures) {
    if (e && e->Data && e->Data->Id == id) return e.get();
  }
  return nullptr;
}
}  // namespace

void CreaturesManager::SetCreature(const CreaturePlacement& creature) {
  Entry* entry = FindById(Data(), creature.name);
  // A creature without an entry, such as one placed in the world by hand, is passed over quietly;
  // its own placement record is still saved by the caller.
  if (!entry || !creature.data) return;
  entry->Data = std::make_unique<DataStructures::PlacementData>(*creature.data);
  data->SetCreature(entry);
  SaveData();
}

void CreaturesManager::RemoveCreature(const CreaturePlacement& creature) {
  if (Entry* entry = FindById(Data(), creature.name)) {
    data->RemoveCreature(entry);
    SaveData();
  }
}

void CreaturesManager::SaveData() {
  if (DataManager* store = world().Service<DataManager>())
    data = store->SaveData(&Data(), RecordKeys::kCreatures);
}

// Wander points -----------------------------------------------------------------------------------

void PointController::Describe(engine::Fields<PointController>& f) {
  f.add("points", &PointController::points);
}

void PointController::Awake() {
  ClaimService(*this);
}
