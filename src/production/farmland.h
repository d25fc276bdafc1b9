#pragma once
// A farm plot: the player plants one raw product at a time by dragging its seed over the plot,
// waits for it to grow on real time, and harvests it with the tool into storage for one unit and
// the product's experience. Planting costs the product's purchase price in gold. A plot grows one
// kind of product: plain farms FARM products, algae farms ALGAE_FARM ones.
//
// The plot's timed process is its ProcessData under "Processes/" + its unique name:
//   empty    Time absent                     Stage 0, PlantType 0
//   growing  Time set, not finished          Stage 1 in the first half, then 2
//   ripe     Time set, Skipped or time up    Stage 3
// A plot made while the tutorial runs grows in 1 second and skips for free.
//
// A seed dragged along a row calls Harvesting on every plot it passes: a plot refuses a name the
// catalogue does not have, a product of another type than its own, or one above the player's
// level, so a row that crosses both kinds of farm plants only what each may grow.
#include <memory>
#include <string>

#include "core/products.h"
#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "platform/time.h"
#include "ui/drop_ui.h"
#include "world/placeable_object.h"
#include "world/selectable_object.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine
class AudioManager;
class InfoUI;
class IStorage;

class Farmland : public SelectableObject, public IFarmDropTarget, public IWorkingBuilding {
 public:
  SEABED_COMPONENT(Farmland)
  static void Describe(engine::Fields<Farmland>& f);

  int toolId = 0;  // the tool icon the tool panel shows for this plot
  Products::ProductType productType = Products::ProductType::FARM;
  engine::Ref<AudioManager> sfx;                      // clips: 0 select, 1 plant, 2 harvest
  engine::Ref<engine::Animator> animator;             // "PlantType" and "Stage"
  engine::Ref<engine::SpriteRenderer> plantRenderer;  // "Plant": the seed dropping in
  engine::Ref<InfoUI> infoUI;                         // "HUD/InfoPanel"
  engine::Ref<engine::GameObject> farmer;             // "Sprite/Farmer", if any
  DataStructures::ProcessData* data = nullptr;
  const Products::Product* product = nullptr;  // what grows now
  int stage = 0;
  bool harvesting = false;  // growing
  bool done = false;        // ripe
  bool isShowPlantPanel = false;

  // Plants `name` (the seed icon passing over the plot).
  void Harvesting(const std::string& name) override;
  // Harvests a ripe crop into `storage` (the tool passing over the plot).
  void Collecting(IStorage* storage) override;
  // The skip button of the timer panel.
  void Complete();
  void SkipHarvesting();

  void Choose() override;
  void Leave(bool hideUI) override;
  void CutFocus() override;

  void CheckProcess();
  void FinishHarvesting();
  // 1 while elapsed whole seconds < totalSeconds / 2 (integer halving), else 2.
  static int GetStage(engine::TimeSpan time, int totalSeconds);
  void ShowPlantRenderer();
  void LoadData();
  void SaveData();

  // Whether this plot may grow `candidate` for a player of `level`.
  bool CanGrow(const Products::Product* candidate, int level) const;
  // The plot's unique name (its PlaceableObject's), which keys its record "Processes/" + name.
  std::string UniqueName() const;
  // A crop growing or ripe: its record (and the seed paid for) would be left behind.
  bool IsWorking() const override { return data && data->Time; }

  static constexpr float kFreeSeconds = 1;
  static constexpr float kPickupSpeed = 160;
  static constexpr float kCameraDistance = 5;
  static constexpr float kCameraSeconds = 0.3f;
  static constexpr int kSoundSelect = 0;
  static constexpr int kSoundPlant = 1;
  static constexpr int kSoundHarvest = 2;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetAnimation(int plantType, int newStage);
  void SetStage(int newStage);
  void ShowFarmer(bool shown);
  void StartHighlight();
  void EndHighlight();
  void PlaySound(int index);
  std::string FocusTag() const { return "Focus_" + std::to_string(GetInstanceID()); }
  TimedProcess process;
  std::unique_ptr<DataStructures::ProcessData> made_;
  engine::Vector3 plantRestPosition_{};
  engine::Vector3 plantRestScale_ = engine::Vector3::one();
};
