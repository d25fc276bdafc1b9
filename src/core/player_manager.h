#pragma once
// The player's resources: gold, HC, energy, waste, XP, level and the three population numbers,
// kept in the record "Player". The player manager opens their accounts in the world's wallet
// (core/wallet.h), through which every change of them goes: spends that the balance must cover,
// credits, and SetData with the new total (the design's setter, which takes any value). The
// wallet tells the listeners (the HUD panels, the daily tasks, the buildings waiting for an
// unlock level: the design's UpdateData is the wallet's Changed) and the record is saved.
//
// Experience and levels: an XP credit stops at the cap of the level, xpMultiplier x the level
// (50, 100, 150 ... with the default 50), the same whether the level was reached in this run or
// loaded at start, so one saved state always needs the same XP. Reaching the cap levels up: XP
// starts again from 0, the capacity grows by populationMultiplier and the level-up screen opens.
// XP above the cap is dropped, not carried over; a saved XP above the cap shows as a full bar and
// the next gain levels up.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "core/wallet.h"
#include "platform/component.h"

class PlayerManager : public engine::Component {
 public:
  SEABED_COMPONENT(PlayerManager)
  static void Describe(engine::Fields<PlayerManager>& f);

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
  // The XP cap of a level: the multiplier times the level (level 1 at least).
  static int XPCapFor(int multiplier, int level);
  int XPCap() const;

  // name: "Gold", "HC", "Energy", "Waste", "XP", "Level", "Population", "Capacity" or "Temp"
  // (exact case); amount: the new value. An unknown name changes nothing, but the listeners
  // are still told and the record is still saved.
  void SetData(const std::string& name, int amount);
  // Adds experience by the rule above (what the wallet's XP credit does).
  void AddXP(int amount);
  // Writes the record as it is (the HUD's bars do when they first draw).
  void SaveData();

  void Awake() override;

 private:
  void LoadData();
  void OpenAccounts();
  void LevelUp();
  std::unique_ptr<DataStructures::PlayerData> made_;  // the first-start record, until the store has one
};
