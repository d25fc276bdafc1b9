#include "app/invariants.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include <nlohmann/json.hpp>

#include "app/expectations.h"
#include "app/record_source.h"
#include "core/inventory.h"
#include "core/player_manager.h"
#include "core/wallet.h"
#include "creatures/creatures_manager.h"
#include "platform/data_dir.h"
#include "platform/world.h"
#include "world/building_system.h"
#include "world/builds.h"
#include "world/placeable_object.h"

namespace {

void CheckBalances(engine::World& world, std::vector<std::string>& broken) {
  const Wallet& wallet = Wallet::Of(world);
  for (int i = 0; i < Wallet::kCount; ++i) {
    const auto resource = static_cast<Resource>(i);
    if (!wallet.IsOpen(resource)) continue;
    const int balance = wallet.Balance(resource);
    if (balance < 0) broken.push_back(std::string(ResourceName(resource)) + " is " + std::to_string(balance));
  }
  if (const auto* player = world.FindObjectOfType<PlayerManager>();
      player && player->data && wallet.IsOpen(Resource::XP)) {
    const int xp = wallet.Balance(Resource::XP);
    if (xp > player->XPCap())
      broken.push_back("XP is " + std::to_string(xp) + ", above the level's cap " +
                       std::to_string(player->XPCap()));
  }
}

void CheckStorage(engine::World& world, std::vector<std::string>& broken) {
  engine::Ref<engine::Component> cache;
  const IStorage* storage = FindStorage(world, cache);
  if (!storage) return;
  if (storage->Count() < 0 || storage->Count() > storage->Capacity())
    broken.push_back("the storage holds " + std::to_string(storage->Count()) + " of " +
                     std::to_string(storage->Capacity()));
}

// Every placed building's cells, and the first two that share one.
void CheckCells(engine::World& world, std::vector<std::string>& broken) {
  const BuildingSystem* grid = world.FindObjectOfType<BuildingSystem>();
  if (!grid) return;
  std::map<std::tuple<int, int>, const PlaceableObject*> owners;
  std::set<std::pair<const PlaceableObject*, const PlaceableObject*>> told;
  for (const PlaceableObject* object : world.FindObjectsOfType<PlaceableObject>()) {
    if (!object->takeArea || object->Editing) continue;
    const engine::Vector3Int corner = grid->CellOf(object->GetStartPosition());
    for (int x = 0; x <= object->Size.x; ++x) {
      for (int y = 0; y <= object->Size.y; ++y) {
        auto [at, fresh] = owners.try_emplace({corner.x + x, corner.y + y}, object);
        if (fresh || at->second == object || !told.insert({at->second, object}).second) continue;
        broken.push_back("\"" + at->second->name + "\" and \"" + object->name + "\" both stand on cell " +
                         std::to_string(corner.x + x) + "," + std::to_string(corner.y + y));
      }
    }
  }
}

// The folders whose records are kept by a building (or, for placements, a creature) under its id.
constexpr const char* kOwnedFolders[] = {"Placements/", "Constructions/", "EnergyHubs/", "Bakeries/",
                                         "CreatureCenters/"};

void CheckRecords(engine::World& world, std::vector<std::string>& broken) {
  const engine::DataDirectory* game = world.Find<engine::DataDirectory>();
  if (!game) return;
  // The files as they are, read afresh: while the game starts, its own directory shows them as
  // the journal of an action a kill cut short will leave them, and the files it removes as gone.
  const engine::DataDirectory files(game->root());
  // Until the registry has started (its saved objects made, the scene's numbered), the records
  // wait for their owners: the loader shows, or the town's scene is still coming in.
  const Builds* registry = world.Service<Builds>();
  const bool townBuilt = registry && registry->data;
  const std::optional<nlohmann::json> keys = RecordValue(files, "keys");
  if (!keys) return;
  std::set<std::string> ids;
  for (const PlaceableObject* object : world.FindObjectsOfType<PlaceableObject>(true))
    ids.insert(object->name);
  for (const CreaturePlacement* creature : world.FindObjectsOfType<CreaturePlacement>(true))
    ids.insert(creature->name);
  for (const auto& entry : *keys) {
    const std::string key = entry.get<std::string>();
    if (!RecordCanonicalJson(files, key)) {
      broken.push_back("the record \"" + key + "\" cannot be read");
      continue;
    }
    for (const char* folder :
         townBuilt ? std::span<const char* const>(kOwnedFolders) : std::span<const char* const>()) {
      const std::string prefix = folder;
      if (key.rfind(prefix, 0) == 0 && !ids.count(key.substr(prefix.size())))
        broken.push_back("the record \"" + key + "\" has no owner \"" + key.substr(prefix.size()) + "\"");
    }
  }
}

}  // namespace

std::vector<std::string> BrokenInvariants(engine::World& world) {
  std::vector<std::string> broken;
  CheckBalances(world, broken);
  CheckStorage(world, broken);
  CheckCells(world, broken);
  CheckRecords(world, broken);
  return broken;
}

void RegisterInvariantsSource() {
  RegisterExpectationSource("invariants", [](engine::World& world, const std::string& path) {
    if (path != "all") return std::optional<nlohmann::json>();
    return std::optional<nlohmann::json>(BrokenInvariants(world));
  });
}
