#include "core/player_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/world.h"

PlayerManager* PlayerManager::Instance = nullptr;

void PlayerManager::Describe(engine::Fields<PlayerManager>& f) {
  f.add("defaultGold", &PlayerManager::defaultGold);
  f.add("defaultHC", &PlayerManager::defaultHC);
  f.add("defaultEnergy", &PlayerManager::defaultEnergy);
  f.add("defaultPopulation", &PlayerManager::defaultPopulation);
  f.add("defaultPopulationCapacity", &PlayerManager::defaultPopulationCapacity);
  f.add("xpMultiplier", &PlayerManager::xpMultiplier);
  f.add("populationMultiplier", &PlayerManager::populationMultiplier);
  f.property("Level", [](const PlayerManager& p) { return p.data ? p.data->Level : 0; });
  f.property("XP", [](const PlayerManager& p) { return p.data ? p.data->XP : 0; });
  f.property("Gold", [](const PlayerManager& p) { return p.data ? p.data->Gold : 0; });
  f.property("HC", [](const PlayerManager& p) { return p.data ? p.data->HC : 0; });
  f.property("Waste", [](const PlayerManager& p) { return p.data ? p.data->Waste : 0; });
  f.property("Energy", [](const PlayerManager& p) { return p.data ? p.data->Energy : 0; });
  f.property("Population", [](const PlayerManager& p) { return p.data ? p.data->Population : 0; });
  f.property("Capacity", [](const PlayerManager& p) { return p.data ? p.data->PopulationCapacity : 0; });
  f.property("Temp", [](const PlayerManager& p) { return p.data ? p.data->TempPopulation : 0; });
  f.property("CurrentReward", [](const PlayerManager& p) { return p.data ? p.data->CurrentReward : 0; });
}

void PlayerManager::Awake() {
  ClaimInstance(Instance, *this);
  // A duplicate still loads: whatever holds it until the end of the frame reads a real record.
  LoadData();
}

void PlayerManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void PlayerManager::LoadData() {
  if (data) return;
  if (DataManager::Instance) data = DataManager::Instance->PlayerData.get();
  if (!data) {
    made_ = std::make_unique<DataStructures::PlayerData>(defaultGold, defaultHC, defaultEnergy,
                                                         defaultPopulation, defaultPopulationCapacity);
    data = made_.get();
  }
}

void PlayerManager::SetData(const std::string& name, int amount) {
  // The daily tasks "gold" and "collectWaste" count what was gained. The setter is handed the
  // new total, so it passes the rise over the old total: passing the total itself would add
  // the whole balance to the task at every change. (Measured wide: the rise between two ints
  // can be more than an int holds.)
  auto gained = [amount](int before) {
    const int64_t rise = int64_t{amount} - before;
    return rise > 0 ? static_cast<int>(std::min<int64_t>(rise, std::numeric_limits<int>::max())) : 0;
  };
  GameHooks& hooks = GameHooks::Of(world());
  if (name == "Gold") {
    const int rise = gained(data->Gold);
    data->Gold = amount;
    if (rise > 0) hooks.incrementTask("gold", rise);
  } else if (name == "HC") {
    data->HC = amount;
  } else if (name == "Energy") {
    data->Energy = amount;
  } else if (name == "Waste") {
    const int rise = gained(data->Waste);
    data->Waste = amount;
    if (rise > 0) hooks.incrementTask("collectWaste", rise);
  } else if (name == "XP") {
    data->XP = amount;
  } else if (name == "Level") {
    data->Level = amount;
  } else if (name == "Population") {
    data->Population = amount;
  } else if (name == "Capacity") {
    data->PopulationCapacity = amount;
  } else if (name == "Temp") {
    data->TempPopulation = amount;
  }
  UpdateData.Invoke();
  SaveData();
}

void PlayerManager::SaveData() {
  if (DataManager::Instance) data = DataManager::Instance->SaveData(data, "Player");
}
