#pragma once
// A construction site: what placing a bought building creates. It runs one timed process whose
// length is set on the site asset (none while the tutorial runs: the record is made free); when
// it has finished the site shows its completion sign, and a tap on the sign replaces the site
// by the finished building and hands out the experience and population the purchase promised.
// The record is "Constructions/" + the site's name.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "world/selectable_object.h"

class AudioManager;
class InfoUI;

class Construction : public SelectableObject {
 public:
  SEABED_COMPONENT(Construction)
  static void Describe(engine::Fields<Construction>& f);

  int totalSeconds = 0;
  DataStructures::ConstructionData* data = nullptr;
  engine::Ref<engine::GameObject> completedView;   // "HUD/Completed"
  engine::Ref<engine::GameObject> completedImage;  // its "Image", where the pickups leave from
  engine::Ref<InfoUI> infoUI;                      // "HUD/InfoPanel"
  engine::Ref<AudioManager> sfx;
  bool processing = false;
  bool done = false;

  DataStructures::ConstructionData* GetData() const { return data; }
  engine::GameObject* CompletedView() const { return completedView.get(); }

  // Starts the site: called by the ghost right after the site is created, with the ghost's name
  // (the building to produce), its experience and the population the shop item adds.
  void Process(const std::string& name, int xp, int population);
  void CheckProcess();
  void FinishProcessing();
  // The countdown's skip button: asks for confirmation of the skip price.
  void Complete();
  void SkipProcess();
  // The completion sign: the finished building takes the site's place.
  void FinishConstruction();
  void Choose() override;
  void Leave(bool hideUI) override;
  void LoadData();
  void SaveData();

  static constexpr float kPickupSpread = 2;
  static constexpr int kSoundWorking = 0;
  static constexpr int kSoundSkipped = 1;

  void Awake() override;
  void OnEnable() override;

 private:
  std::string SiteName() const;
  void StartChecking();
  void LoopSound(bool loop);
  void DropInBuilding(::PlaceableObject& building);
  TimedProcess process;
  std::unique_ptr<DataStructures::ConstructionData> made_;
};
