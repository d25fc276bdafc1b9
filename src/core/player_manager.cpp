/*
 * Loads or creates the player's record and exposes its numbers as wallet accounts that read and
 * write the record directly. Awake loads first and then, if this instance won the service claim,
 * opens the accounts. XP credits return here through an account hook to AddXP, which caps them and
 * may trigger LevelUp. Saving can change which record object is current, so code here reaches it
 * through the data pointer each time.
 */
#include "core/player_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/world.h"

void PlayerManager::Describe(engine::Fields<PlayerManager>& f) {
  f.add("defaultGold", &PlayerManager::defaultGold);
  f.add("defaultHC", &PlayerManager::defaultHC);
  f.add("defaultEnergy", &PlayerManager::defaultEnergy);
  f.add("defaultPopulation", &PlayerManager::defaultPopulation);
  f.add("defaultPopulationCapacity", &PlayerManager::defaultPopulationCapacity);
  f.add("xpMultiplier", &PlayerManager::xpMultiplier);
  f.add("populationMultiplier", &PlayerManager::populationMultiplier);
  // The getters can run before Awake has loaded a record, so each one answers 0 then.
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
  const bool mine = ClaimService(*this);
  // A duplicate still loads: whatever holds it until the end of the frame reads a real record.
  LoadData();
  // Only the instance that claimed the service opens accounts, so a duplicate does not bind the
  // wallet to its own record.
  if (mine) OpenAccounts();
}

void PlayerManager::LoadData() {
  if (data) return;
  if (DataManager* store = world().Service<DataManager>()) data = store->PlayerData.get();
  if (!data) {
    // The defaults apply only when the store has no player record; a loaded one keeps its saved
    // values.
    made_ = std::make_unique<DataStructures::PlayerData>(defaultGold, defaultHC, defaultEnergy,
                                                         defaultPopulation, defaultPopulationCapacity);
    data = made_.get();
  }
}

void PlayerManager::OpenAccounts() {
  using Field = int32_t DataStructures::PlayerData::*;
  const std::pair<Resource, Field> fields[] = {
      {Resource::Gold, &DataStructures::PlayerData::Gold},
      {Resource::HC, &DataStructures::PlayerData::HC},
      {Resource::Energy, &DataStructures::PlayerData::Energy},
      {Resource::Waste, &DataStructures::PlayerData::Waste},
      {Resource::XP, &DataStructures::PlayerData::XP},
      {Resource::Level, &DataStructures::PlayerData::Level},
      {Resource::Population, &DataStructures::PlayerData::Population},
      {Resource::Capacity, &DataStructures::PlayerData::PopulationCapacity},
      {Resource::Temp, &DataStructures::PlayerData::TempPopulation},
  };
  Wallet& wallet = Wallet::Of(world());
  for (const auto& [resource, field] : fields) {
    Wallet::Account account;
    // Looks the field up through data on every call. A reference captured once could go stale,
    // because SaveData may replace the pointer. The member pointer is copied into the lambda,
    // which outlives the loop.
    account.balance = [this, field = field]() -> int& { return data->*field; };
    account.save = [this] { SaveData(); };
    // Only credits take this route; setting XP outright skips the cap and the level-up.
    if (resource == Resource::XP) account.credit = [this](int amount) { AddXP(amount); };
    wallet.Open(resource, *this, std::move(account));
  }
}

void PlayerManager::SetData(const std::string& name, int amount) {
  Wallet& wallet = Wallet::Of(world());
  // Elixir is treated like an unknown name even if an account for it is open, as is a resource
  // whose account is not open yet.
  if (const std::optional<Resource> resource = ResourceNamed(name);
      resource && *resource != Resource::Elixir && wallet.IsOpen(*resource)) {
    wallet.Set(*resource, amount);
    return;
  }
  wallet.Changed.Invoke(ResourceChange{});
  SaveData();
}

int PlayerManager::XPCapFor(int multiplier, int level) {
  // A level far beyond play (an edited save) caps at the largest int instead of wrapping.
  const int64_t cap = int64_t{multiplier} * std::max(level, 1);
  return static_cast<int>(std::clamp<int64_t>(cap, 0, std::numeric_limits<int>::max()));
}

int PlayerManager::XPCap() const {
  return XPCapFor(xpMultiplier, data ? data->Level : 1);
}

void PlayerManager::AddXP(int amount) {
  if (!data) return;
  const int cap = XPCap();
  // Summed in 64 bits so a huge credit cannot overflow before the clamp. At level 2 the cap is
  // 100: 90 + 25 becomes 100 and levels up, while 90 - 95 becomes 0.
  const int64_t sum = int64_t{data->XP} + amount;
  const int xp = static_cast<int>(std::clamp<int64_t>(sum, 0, cap));
  Wallet& wallet = Wallet::Of(world());
  // Set rather than Credit, because the XP account's credit hook leads back to this method.
  wallet.Set(Resource::XP, xp);
  // One call raises the level by one at most, however large the amount.
  if (xp == cap) LevelUp();
}

void PlayerManager::LevelUp() {
  Wallet& wallet = Wallet::Of(world());
  wallet.Set(Resource::XP, 0);
  wallet.Credit(Resource::Level, 1);  // stops at the integer limit
  wallet.Credit(Resource::Capacity, populationMultiplier);
  // Called last, after XP, level and capacity have their new values.
  GameHooks::Of(world()).showLevelUp();
}

void PlayerManager::SaveData() {
  // Continues with whatever record the store hands back. Without a store nothing is written, and
  // the record lives only in memory.
  if (DataManager* store = world().Service<DataManager>()) data = store->SaveData(data, RecordKeys::kPlayer);
}
