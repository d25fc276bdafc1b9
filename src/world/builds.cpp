/*
 * Keeps the saved list of built objects in step with the live ones and gives out their ids. Start
 * first recreates the objects in the record, then numbers the scene's own objects and sets one
 * counter per asset name beyond the ids in use. Later additions, removals and changes edit the
 * same record through Data and write it at once with SaveData. An object's name is its id, and the
 * part before the last underscore leads back to its catalogue template.
 */
#include "world/builds.h"

#include <charconv>

#include "core/extensions.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/template.h"
#include "platform/world.h"
#include "world/placeable_object.h"

void IndexEvent::Describe(engine::StructFields<IndexEvent>& f) {
  f.add("Name", &IndexEvent::Name);
  f.add("Index", &IndexEvent::Index);
}

void Builds::Describe(engine::Fields<Builds>& f) {
  f.add("buildObjects", &Builds::buildObjects);
  f.property("IndexEvents", [](const Builds& b) { return b.IndexEvents; });
  f.property("EnergyHubCount", [](const Builds& b) { return b.data ? b.data->EnergyHubCount : 0; });
  f.property("BakeryCount", [](const Builds& b) { return b.data ? b.data->BakeryCount : 0; });
  f.property("entries", [](const Builds& b) {
    std::vector<std::string> ids;
    if (b.data) {
      for (const auto& e : b.data->Builds) {
        if (e && e->Data && e->Data->Id) ids.push_back(*e->Data->Id);
      }
    }
    return ids;
  });
  f.property("allBuild", [](const Builds& b) {
    std::vector<std::string> ids;
    for (const auto& o : b.allBuild) {
      if (o) ids.push_back(o->name);
    }
    return ids;
  });
}

void Builds::Awake() {
  ClaimService(*this);
}

void Builds::Start() {
  // Only the registry that holds the service goes on; a second one would recreate every saved
  // object again.
  if (world().Service<Builds>() != this) return;
  IndexEvents.clear();
  houses.clear();
  allBuild.clear();
  LoadData();
  GenerateUID();
}

// Reads the name from the template's description, so nothing has to be instantiated to learn it.
std::string Builds::NameOfAsset(const engine::TemplateRef& asset) const {
  const engine::TemplateNode* node = world().FindTemplate(asset.name);
  if (!node) return {};
  for (const engine::ComponentSpec& described : node->components) {
    if (described.type != PlaceableObject::StaticTypeName()) continue;
    const auto it = described.fields.find("name");
    if (it != described.fields.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

// The first match wins. The result points into buildObjects and is good only while that list is
// unchanged.
const engine::TemplateRef* Builds::FindBuild(const std::string& assetName) const {
  for (const engine::TemplateRef& asset : buildObjects) {
    if (NameOfAsset(asset) == assetName) return &asset;
  }
  return nullptr;
}

std::string Builds::AssetNameOf(const std::string& id) {
  const size_t cut = id.rfind('_');
  return cut == std::string::npos ? id : id.substr(0, cut);
}

namespace {
// The number after the last "_" of an id; false when it is not one.
bool NumberOf(const std::string& id, int& out) {
  const size_t cut = id.rfind('_');
  const std::string_view digits =
      cut == std::string::npos ? std::string_view(id) : std::string_view(id).substr(cut + 1);
  if (digits.empty()) return false;
  // The whole tail must be a number: "House_3" gives 3, while "House_3b" fails because parsing
  // stops before the end, and a number too large for int fails through ec. A failed parse can
  // still have written to out, so callers must look at the result first.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return ec == std::errc() && end == digits.data() + digits.size();
}
}  // namespace

PlaceableObject* Builds::Create(const engine::TemplateRef& asset, engine::Vector3 position,
                                engine::Quaternion rotation) {
  std::string error;
  engine::GameObject* made = world().Instantiate(asset.name, position, rotation, gameObject, &error);
  if (!made) {
    engine::Log::Line("Builds: " + error);
    return nullptr;
  }
  return made->GetComponent<PlaceableObject>();
}

DataStructures::BuildData& Builds::Data() {
  // The store is asked only while data is null. Once the fallback record below is in use, it stays
  // until SaveData gets a pointer back from a store.
  if (DataManager* store = world().Service<DataManager>(); store && !data) data = store->BuildData.get();
  if (!data) {
    made_ = std::make_unique<DataStructures::BuildData>();
    data = made_.get();
  }
  return *data;
}

// Entries that cannot be recreated are skipped but stay in the record. Each object is made at the
// registry's own position and then handed its saved placement; saving is off because those values
// were just read from the record.
void Builds::LoadData() {
  for (const auto& entry : Data().Builds) {
    if (!entry || !entry->Name || !entry->Data) continue;
    const engine::TemplateRef* asset = FindBuild(*entry->Name);
    if (!asset) continue;  // a kind that is no longer in the catalogue is not recreated
    PlaceableObject* obj = Create(*asset, gameObject->transform.position(), engine::Quaternion::identity());
    if (!obj) continue;
    obj->name = entry->Data->Id.value_or(std::string());
    obj->LoadBuild(*entry->Data, /*save=*/false);
    allBuild.emplace_back(obj);
  }
}

// The pointer leads into IndexEvents, so a later push_back can invalidate it. Use it at once.
IndexEvent* Builds::Counter(const std::string& assetName) {
  for (IndexEvent& e : IndexEvents) {
    if (e.Name == assetName) return &e;
  }
  return nullptr;
}

void Builds::GenerateUID() {
  for (const engine::TemplateRef& asset : buildObjects) {
    const std::string assetName = NameOfAsset(asset);
    // Templates that share a name share one counter.
    if (!Counter(assetName)) IndexEvents.push_back({assetName, 0});
  }
  // The scene's default objects carry bare asset names; recreated ones already have ids. The
  // registry's objects are its children (it makes them so, and the scene puts its own there):
  // their own trees, tens of thousands of objects in a big town, are not walked.
  for (engine::GameObject* child : gameObject->children()) {
    PlaceableObject* obj = child->GetComponent<PlaceableObject>();
    if (!obj) continue;
    IndexEvent* counter = Counter(obj->name);
    if (!counter) continue;
    obj->name = obj->name + "_" + std::to_string(counter->Index);
    ++counter->Index;
    allBuild.emplace_back(obj);
  }
  for (const auto& entry : Data().Builds) {
    if (!entry || !entry->Name) continue;
    IndexEvent* counter = Counter(*entry->Name);
    if (!counter) continue;  // not in the catalogue: it was not recreated either
    // The counter rises by one per entry and then jumps past the entry's own number if that is
    // higher. With two default houses numbered 0 and 1 the counter is 2; a saved Small_House_5
    // makes it 3, then 6; a saved Small_House_2 makes it 7, the next number handed out. It never
    // goes down, so gaps are normal.
    ++counter->Index;
    int k = 0;
    if (entry->Data && entry->Data->Id && NumberOf(*entry->Data->Id, k) && k >= counter->Index) {
      counter->Index = k + 1;
    }
  }
}

int Builds::GetBuildId(const std::string& assetName) {
  IndexEvent* counter = Counter(assetName);
  if (!counter) {
    IndexEvents.push_back({assetName, 0});
    // Taken from the list again, since the lookup above returned null.
    counter = &IndexEvents.back();
  }
  return counter->Index++;
}

PlaceableObject* Builds::FindBuildInObject(const std::string& id) const {
  for (const auto& obj : allBuild) {
    if (obj && obj->name == id) return obj.get();
  }
  return nullptr;
}

// Searches the tree below the registry instead of allBuild, so it also finds an object that has
// not been listed yet, at the cost of a full walk.
bool Builds::IsLoadedBuild(const std::string& id) const {
  for (const PlaceableObject* obj : gameObject->GetComponentsInChildren<PlaceableObject>(true)) {
    if (obj->name == id) return true;
  }
  return false;
}

namespace {
// The record gets its own copy, so later changes to the object reach it only through SetBuild. An
// object without data is described by its name, position and flip.
std::unique_ptr<DataStructures::PlacementData> PlacementOf(const PlaceableObject& obj) {
  if (obj.data) return std::make_unique<DataStructures::PlacementData>(*obj.data);
  const engine::Vector3 p = obj.transform().position();
  return std::make_unique<DataStructures::PlacementData>(obj.name, p, obj.Flipped());
}
}  // namespace

// The object must already carry its id as its name: Small_House_3 is filed under Small_House, the
// name LoadData later looks up in the catalogue. The sprite's flip overrides the stored one, both
// in the object's data and in the new entry.
void Builds::AddBuild(PlaceableObject& obj) {
  if (obj.spriteRenderer && obj.data) obj.data->IsFlip = obj.spriteRenderer->flipX;
  auto placement = PlacementOf(obj);
  if (obj.spriteRenderer) placement->IsFlip = obj.spriteRenderer->flipX;
  Data().AddBuild(
      std::make_unique<DataStructures::BuildData::Build>(AssetNameOf(obj.name), std::move(placement)));
  allBuild.emplace_back(&obj);
  SaveData();
}

void Builds::RemoveBuild(const PlaceableObject& obj) {
  // The entry is found by the id in the object's data, not by its name; without one there is
  // nothing to remove.
  if (!obj.data || !obj.data->Id) return;
  if (DataStructures::BuildData::Build* entry = Data().FindBuild(*obj.data->Id)) {
    data->RemoveBuild(entry);
    SaveData();
    // The placement it saved when it was put down or moved goes with it: no start reads it again.
    if (DataManager* store = world().Service<DataManager>())
      store->RemoveData(RecordKeys::kPlacements, *obj.data->Id);
  }
}

// Replaces the entry's whole placement with a copy of the object's. An id that is not in the
// record is ignored, not added.
void Builds::SetBuild(const PlaceableObject& obj) {
  if (!obj.data || !obj.data->Id) return;
  if (DataStructures::BuildData::Build* entry = Data().FindBuild(*obj.data->Id)) {
    entry->Data = std::make_unique<DataStructures::PlacementData>(*obj.data);
    data->SetBuild(entry);
    SaveData();
  }
}

void Builds::AddEnergyHub() {
  ++Data().EnergyHubCount;
  SaveData();
}

void Builds::AddBakery() {
  ++Data().BakeryCount;
  SaveData();
}

// Shuffling first and then taking the first idle house gives each idle house the same chance. The
// list is collected afresh on each call, so houses built since the last one take part.
engine::Component* Builds::GetRandomHouse() {
  houses.clear();
  for (engine::Component* c : gameObject->GetComponentsInChildren<engine::Component>(true)) {
    if (dynamic_cast<IHouse*>(c)) houses.emplace_back(c);
  }
  Extensions::Shuffle(houses, world().random);
  for (const auto& h : houses) {
    const auto* house = dynamic_cast<const IHouse*>(h.get());
    if (house && !house->IsProcessing() && !house->IsDone()) return h.get();
  }
  return nullptr;
}

// The store returns the record to use from here on, which may not be the one passed in, so do not
// hold a pointer from Data across a save. Without a store the changes live only in memory.
void Builds::SaveData() {
  if (DataManager* store = world().Service<DataManager>())
    data = store->SaveData(&Data(), RecordKeys::kBuilds);
}
