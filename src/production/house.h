#pragma once
// A house: where the zeppelin drops each delivery, after which the house piles up waste. The
// drop starts a waste timer; when it ends a waste button stands over the house, and tapping it
// sends the house's waste and experience flying to the HUD. Waste is burnt into energy by the
// energy hub, so while no hub stands the button refuses with the HUD's not-enough pop-up and
// the house stays ready. The people a house brings are granted once, by its construction site.
//
// The waste timer is the house's ProcessData under "Processes/" + its unique name:
//   idle       Time absent                      no panel, no button
//   producing  Time set, not finished           the timer panel "HUD/WastePanel"
//   ready      Time set, Skipped or time up     the waste button "HUD/WasteProduct"
// A record made while the tutorial runs is free: its timer lasts 0 seconds.
//
// The delivery picks an idle house at random (Builds::GetRandomHouse), so the houses limit how
// many deliveries can have their waste pending. The zeppelin starts the timer through the hook
// slot GameHooks::generateWaste (by the house's unique name) or GenerateWaste itself.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "platform/component.h"
#include "platform/math.h"
#include "world/builds.h"
#include "world/placeable_object.h"

namespace engine {
class Button;
}
class AudioManager;
class InfoUI;

class House : public engine::Component, public IHouse, public IWorkingBuilding {
 public:
  SEABED_COMPONENT(House)
  static void Describe(engine::Fields<House>& f);

  int wasteTimeSeconds = 0;  // how long the waste takes to pile up
  int wasteAmount = 0;       // waste credited per collection
  int xpAmount = 0;          // experience credited per collection
  engine::Ref<PlaceableObject> placeableObject;
  DataStructures::ProcessData* data = nullptr;
  engine::Ref<engine::GameObject> TargetPoint;  // "TargetPoint": where the zeppelin drops its cargo
  engine::Ref<AudioManager> sfx;                // clip 0 on collection
  engine::Ref<InfoUI> infoUI;                   // "HUD/WastePanel"
  engine::Ref<engine::Button> wasteProductBtn;  // "HUD/WasteProduct"
  engine::Ref<engine::GameObject> wasteIcon;    // "HUD/WasteProduct/Icon": where the pickups start

  bool Processing() const { return process.processing; }
  bool Done() const { return process.done; }
  // The waste button's position holder (the tutorial's hand points at it).
  engine::GameObject* WasteView() const { return wasteIcon.get(); }

  // Starts the waste timer now. Ignored while the timer runs or the waste waits.
  void GenerateWaste();
  // The waste button: the waste and experience fly to the HUD. Refused without an energy hub.
  void CollectWaste();
  // The timer panel's skip button: the confirmation dialog, also for a price of 0.
  void Complete();
  void SkipWaste();
  void CheckProcess();
  void FinishWaste();

  // The house's unique name (its PlaceableObject's), which keys its record.
  std::string UniqueName() const;

  bool IsProcessing() const override { return Processing(); }
  bool IsDone() const override { return Done(); }
  // Waste on its way or waiting: the record would be left behind by a stored house.
  bool IsWorking() const override { return data && data->Time; }

  static constexpr float kPickupSpeed = 180;
  static constexpr int kSoundCollect = 0;

  void Awake() override;
  void Start() override;

 private:
  void LoadData();
  void SaveData();
  void ShowButton(bool shown);
  bool TutorialAllowsCollecting();
  TimedProcess process;
  std::unique_ptr<DataStructures::ProcessData> made_;
};
