#pragma once
// The energy hub burns all of the player's waste at once and, after a timer, yields energy and
// experience: energyMultiplier energy per unit of waste, secondsMultiplier seconds of burning and
// xpMultiplier experience per unit of energy. Energy is what trades spend; waste comes from the
// houses. Tapping the hub opens its panel (EnergyHubUI), whose recycle button starts a burn.
//
// The burn is the ProcessData nested in the hub's EnergyHubData under "EnergyHubs/" + its unique
// name, with EnergyAmount the energy it will yield:
//   idle     Time absent
//   burning  Time set, not finished         the timer panel "HUD/ProcessPanel"
//   ready    Time set, Skipped or time up   the energy button "HUD/EnergyProduct"
// While the tutorial runs a burn takes 0 seconds. The record is stored while burning or ready
// and deleted when the energy is collected.
//
// A burn starts only on an idle hub and pays only on a ready one, once: the panel is shared by
// every hub, so nothing it shows may start a hub again or collect one early.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "world/placeable_object.h"
#include "world/selectable_object.h"

class AudioManager;
class EnergyHubUI;
class InfoUI;

class EnergyHub : public SelectableObject, public IWorkingBuilding {
 public:
  SEABED_COMPONENT(EnergyHub)
  static void Describe(engine::Fields<EnergyHub>& f);

  int energyMultiplier = 1;    // energy per unit of waste
  int secondsMultiplier = 10;  // seconds of burning per unit of energy
  int xpMultiplier = 1;        // experience per unit of energy
  DataStructures::EnergyHubData* data = nullptr;
  engine::Ref<AudioManager> sfx;                // clip 0 on collection
  engine::Ref<InfoUI> infoUI;                   // "HUD/ProcessPanel"
  engine::Ref<engine::GameObject> productView;  // "HUD/EnergyProduct": the energy button
  engine::Ref<engine::GameObject> productIcon;  // "HUD/EnergyProduct/Icon": where pickups start

  int EnergyMultiplier() const { return energyMultiplier; }
  DataStructures::EnergyHubData* GetData() const { return data; }
  engine::GameObject* ProductView() const { return productView.get(); }
  bool Processing() const { return process.processing; }
  bool Done() const { return process.done; }
  TimedProcess::State State() const { return process.CurrentState(); }
  // The burn's length: secondsMultiplier x EnergyAmount, 0 while the tutorial runs.
  int Duration() const;
  engine::TimeSpan Elapsed() const { return process.Elapsed(); }

  // The panel's recycle button: burns all the waste, or shows the not-enough-waste panel when
  // there is none. Ignored unless the hub is idle.
  void GenerateEnergy(engine::GameObject* recycleView, engine::GameObject* loadingView);
  // The panel's collect button and the energy button: the energy and experience fly to the HUD.
  // Ignored unless the hub is ready.
  void CollectEnergy();
  // The timer panel's skip button: the confirmation dialog, also for a price of 0.
  void Complete();
  void SkipProcess();
  void CheckProcess();
  void FinishGenerateEnergy();

  void Choose() override;

  std::string UniqueName() const;
  // A burn running or its energy waiting: the record would be left behind by a stored hub.
  bool IsWorking() const override;

  static constexpr float kEnergySpeed = 220;
  static constexpr float kXPSpeed = 180;
  static constexpr int kSoundCollect = 0;
  static constexpr int kSoundRecycle = 6;  // interface clips

  void Awake() override;
  void Start() override;

 private:
  void LoadData();
  void SaveData();
  EnergyHubUI* Panel() const;
  bool TutorialAllowsCollecting();
  TimedProcess process;
  std::unique_ptr<DataStructures::EnergyHubData> made_;
};
