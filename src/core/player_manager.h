#pragma once
// The player's resources: gold, HC, energy, waste, XP, level and the three population numbers.
// Every change anywhere in the game goes through SetData with the new total, which stores it,
// tells the listeners (the HUD panels, the buildings waiting for an unlock level) and saves the
// record "Player". Spending checks are the callers': the setter takes any value.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "platform/component.h"
#include "platform/event.h"

class PlayerManager : public engine::Component {
 public:
  SEABED_COMPONENT(PlayerManager)
  static void Describe(engine::Fields<PlayerManager>& f);

  // Called after every SetData, whatever the name.
  engine::Event<> UpdateData;

  // The values of a new player.
  int defaultGold = 3000;
  int defaultHC = 100;
  int defaultEnergy = 0;
  int defaultPopulation = 0;
  int defaultPopulationCapacity = 0;
  // XP needed per level, and capacity gained per level.
  int xpMultiplier = 50;
  int populationMultiplier = 20;

  DataStructures::PlayerData* data = nullptr;

  DataStructures::PlayerData* GetData() const { return data; }
  int XPMultiplier() const { return xpMultiplier; }
  int PopulationMultiplier() const { return populationMultiplier; }

  // name: "Gold", "HC", "Energy", "Waste", "XP", "Level", "Population", "Capacity" or "Temp"
  // (exact case); amount: the new value. An unknown name changes nothing, but the listeners
  // are still told and the record is still saved.
  void SetData(const std::string& name, int amount);

  void Awake() override;

 private:
  void LoadData();
  void SaveData();
  std::unique_ptr<DataStructures::PlayerData> made_;  // the first-start record, until the store has one
};
