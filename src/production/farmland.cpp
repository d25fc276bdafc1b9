/*
 * Runs a farm plot from seed to harvest. Start binds the plot's record to a timed process and
 * gives it callbacks that turn idle, growing and ripe into flags, animation stages and the
 * farmer's visibility. Harvesting pays for a seed and begins the process, polling carries the plot
 * through its stages, and Collecting throws the pickups, empties the process and removes the
 * record. Choose and Leave read the harvesting and done flags to decide which panels to open or
 * close.
 */
#include "production/farmland.h"

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/inventory.h"
#include "core/object_pooler.h"
#include "core/player_manager.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/anim/animator.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "production/farming_ui.h"
#include "production/production_common.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/item.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"
#include "world/camera_controller.h"
#include "world/placeable_object.h"
#include "world/select_controller.h"

namespace {
constexpr const char* kPlantType = "PlantType";
constexpr const char* kStage = "Stage";
constexpr int kStageEmpty = 0;
constexpr int kStageSprouting = 1;
constexpr int kStageRipe = 3;

// Null when the world has no UI controller, so callers test the result before touching the panels.
FarmingUI* Farming(const engine::World& world) {
  UIController* ui = UIController::Of(world);
  return ui ? ui->Screen<FarmingUI>() : nullptr;
}

void ClearSelect(const engine::World& world) {
  if (SelectController* select = world.Service<SelectController>()) select->ClearSelect();
}

// Counts as level 1 when there is no player manager or its data is not there, so products that
// need no more than level 1 can still be planted.
int PlayerLevel(const engine::World& world) {
  const PlayerManager* player = world.Service<PlayerManager>();
  return player && player->data ? player->data->Level : 1;
}
}  // namespace

void Farmland::Describe(engine::Fields<Farmland>& f) {
  SelectableObject::DescribeBase(f);
  f.add("toolId", &Farmland::toolId);
  f.add("productType", &Farmland::productType);
  f.add("sfx", &Farmland::sfx);
  f.add("animator", &Farmland::animator);
  // These three parts may be absent from a plot's content, which is why each use of them tests the
  // ref first.
  f.part("plantRenderer", &Farmland::plantRenderer, "Plant", engine::Part::Optional);
  f.part("infoUI", &Farmland::infoUI, "HUD/InfoPanel", engine::Part::Optional);
  f.part("farmer", &Farmland::farmer, "Sprite/Farmer", engine::Part::Optional);
  f.property("productName", [](const Farmland& l) { return l.product ? l.product->Name : std::string(); });
  f.property("stage", [](const Farmland& l) { return l.stage; });
  f.property("harvesting", [](const Farmland& l) { return l.harvesting; });
  f.property("done", [](const Farmland& l) { return l.done; });
  f.property("uniqueName", [](const Farmland& l) { return l.UniqueName(); });
  f.property("polling", [](const Farmland& l) { return l.IsInvoking(TimedProcess::kPollMethod); });
  f.method("Harvesting", &Farmland::Harvesting);
  f.method("Complete", &Farmland::Complete);
  f.method("SkipHarvesting", &Farmland::SkipHarvesting);
  f.method("CheckProcess", &Farmland::CheckProcess);
}

void Farmland::Awake() {
  SelectableObject::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
  // Where content puts the dropping seed is where each drop starts.
  if (engine::SpriteRenderer* plant = plantRenderer.get()) {
    // Read before the first drop: ShowPlantRenderer tweens the scale and the height to 0, so later
    // values would no longer be the rest pose.
    plantRestPosition_ = plant->transform().localPosition;
    plantRestScale_ = plant->transform().localScale;
  }
}

// LoadData comes first because Bind takes the record it finds. The callbacks are set before
// StartPolling, so the first check finds them in place.
void Farmland::Start() {
  LoadData();
  process.Bind(*this, data);
  process.freeDuration = static_cast<int>(kFreeSeconds);
  process.onIdle = [this] {
    ShowFarmer(false);
    harvesting = false;
    done = false;
    SetStage(kStageEmpty);
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool isFree) {
    // The panel itself shows only while the plot is selected.
    if (InfoUI* info = infoUI.get()) info->SetContent(elapsed, seconds, isFree);
    ShowFarmer(true);
    harvesting = true;
    done = false;
    // A null product, such as a record naming something the catalogue lacks, shows as plant type 0
    // instead of being dereferenced.
    SetAnimation(product ? product->PlantID : 0, GetStage(elapsed, seconds));
  };
  process.awayText = [this] {
    return (product ? product->Name : std::string("A crop")) + " is ready to harvest";
  };
  process.onFinish = [this] {
    harvesting = false;
    done = true;
    if (InfoUI* info = infoUI.get()) info->Hide();
    EndHighlight();
    SetAnimation(product ? product->PlantID : 0, kStageRipe);
    ShowFarmer(false);
    SaveData();
  };
  process.StartPolling();
}

// The highlight loops without end on this plot's sprite, so it has to be killed here or it would
// outlive the plot.
void Farmland::OnDestroy() {
  world().tweens.Kill(FocusTag());
}

// Without a PlaceableObject the game object's own name serves. Loading, saving and removing must
// all use this same string, or they would reach different records.
std::string Farmland::UniqueName() const {
  if (const ::PlaceableObject* placed = PlaceableObject()) return placed->name;
  return gameObject->name;
}

void Farmland::LoadData() {
  // Only the first load fetches a record; a later call keeps the pointer and just works out
  // product and duration again.
  if (!data) {
    const bool free = GameHooks::Of(world()).tutorialRunning();
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetProcessData(UniqueName(), free);
    } else {
      // With no data manager the plot owns its record through made_ and data points into it, so a
      // crop can still grow but is not stored.
      made_ = std::make_unique<DataStructures::ProcessData>(UniqueName(), free);
      data = made_.get();
    }
  }
  // Cleared first, so an absent name leaves the plot with no product and a duration of 0.
  product = nullptr;
  if (Products* catalogue = world().Service<Products>(); catalogue && data->ProductName)
    product = catalogue->FindProduct(*data->ProductName);
  // The poll measures against this from its first run.
  process.duration = product ? product->TotalSeconds : 0;
}

// data takes the pointer the store returns, and the process is bound to it again so that both go
// on working with the same record.
void Farmland::SaveData() {
  if (DataManager* store = world().Service<DataManager>())
    data = store->SaveData(data, RecordKeys::kProcesses, UniqueName());
  process.Bind(*this, data);
}

// For 45 seconds the half is 22, so 21 elapsed seconds give stage 1 and 22 give stage 2. A total
// of 0 or 1 halves to 0, which gives stage 2 from the start. The ripe stage does not come from
// here; onFinish sets it.
int Farmland::GetStage(engine::TimeSpan time, int totalSeconds) {
  return time.TotalSeconds() < static_cast<double>(totalSeconds / 2) ? kStageSprouting : kStageSprouting + 1;
}

// A null candidate is refused, so Harvesting can pass a failed lookup straight in. The test for
// processed products compares pointers: the candidate is refused when looking up its name among
// them returns that same object. A product that needs level 5 is allowed at exactly level 5.
bool Farmland::CanGrow(const Products::Product* candidate, int level) const {
  const Products* catalogue = world().Service<Products>();
  if (!candidate || !catalogue) return false;
  // Only raw products grow; a processed one (bread, say) is never planted.
  if (catalogue->FindProcessed(candidate->Name) == candidate) return false;
  return candidate->Type == productType && candidate->RequiredLevel <= level;
}

// Product and duration are taken from the record again before each check, so the process is
// measured against the crop the record names now. With no name in the record, product keeps its
// earlier value.
void Farmland::CheckProcess() {
  if (const Products* catalogue = world().Service<Products>(); catalogue && data && data->ProductName)
    product = catalogue->FindProduct(*data->ProductName);
  process.duration = product ? product->TotalSeconds : 0;
  process.Check();
}

void Farmland::FinishHarvesting() {
  process.Finish();
}

// The refusals come before any change to the plot, and paying is the last of them: once Spend
// succeeds, the rest runs through to the saved record.
void Farmland::Harvesting(const std::string& name) {
  if (!data || data->Time) return;  // growing or ripe
  const Products* catalogue = world().Service<Products>();
  const Products::Product* candidate = catalogue ? catalogue->FindProduct(name) : nullptr;
  if (!CanGrow(candidate, PlayerLevel(world()))) return;
  Wallet& wallet = Wallet::Of(world());
  if (!wallet.IsOpen(Resource::Gold)) return;
  // The seed's price and the planted plot are saved as one action.
  RecordAction planting(world());
  UIController* ui = UIController::Of(world());
  if (!wallet.Spend(Resource::Gold, candidate->PurchasePrice)) {
    if (ui) {
      ui->Close(ScreenGroup::Cursor);
      ui->ClearIntectionsUI();
      if (ui->HUD) ui->HUD->ShowEnoughGoldPanel();
    }
    return;
  }
  // Done while harvesting is still false, because Leave does not close the farming sheet for a
  // plot that is growing.
  ClearSelect(world());

  product = candidate;
  process.duration = product->TotalSeconds;
  harvesting = true;
  // The falling seed wears the product's icon, so the sprite is swapped before the drop starts.
  if (engine::SpriteRenderer* plant = plantRenderer.get()) plant->sprite = product->Icon;
  ShowFarmer(true);
  ShowPlantRenderer();
  GameHooks& hooks = GameHooks::Of(world());
  hooks.tutorialDid(TutorialAct::Plant, PlacedName());
  if (productType == Products::ProductType::ALGAE_FARM) hooks.incrementTask("algae", 1);
  PlaySound(kSoundPlant);
  // Every crop planted while the tutorial runs is on the house, not only the plot's first.
  if (hooks.tutorialRunning()) data->IsFree = true;
  // Begin comes after IsFree is settled and before SaveData, so the saved record holds the free
  // flag, the start time and the product together. UTC keeps the growing time unaffected by time
  // zone and daylight saving changes.
  process.Begin(world().clock.UtcNow(), &product->Name);
  SaveData();
  // Shows the sprout at once instead of waiting for the next poll to set the stage.
  SetAnimation(product->PlantID, kStageSprouting);
}

void Farmland::Collecting(IStorage* storage) {
  UIController* ui = UIController::Of(world());
  // Fullness is tested before ripeness, and a null storage counts as not full.
  if (storage && storage->IsFull()) {
    ClearSelect(world());
    if (ui && ui->StorageUI) ui->StorageUI->ShowFullPanel();
    return;
  }
  if (!done) return;
  // The crop in storage and the emptied plot are saved as one action: a crash never leaves the
  // crop twice (still ripe and stored) or not at all. The XP flies and counts when it lands.
  RecordAction harvest(world());
  // Without a pooler or a product no pickups appear, but the plot is still emptied below.
  if (ObjectPooler* pooler = world().Service<ObjectPooler>(); pooler && product) {
    engine::Transform& at = spriteRenderer ? spriteRenderer->transform() : transform();
    engine::Random& random = world().random;
    // The crop is sent to the right and the XP to the left, each along a vector with its own
    // random length from 2 to 4, so the two part.
    if (engine::GameObject* pickup =
            pooler->SpawnFromPool(product->Name, at.position(), at.right() * random.Range(2.0f, 4.0f))) {
      if (Item* item = pickup->GetComponent<Item>()) item->SetData(kPickupSpeed, 1);
    }
    if (engine::GameObject* xp =
            pooler->SpawnFromPool("XP", at.position(), -at.right() * random.Range(2.0f, 4.0f))) {
      if (Item* item = xp->GetComponent<Item>()) item->SetData(kPickupSpeed, product->XP);
    }
  }
  ClearSelect(world());
  process.Collect();
  harvesting = false;
  done = false;
  // Cleared only now, since the pickups above read its name and XP.
  product = nullptr;
  PlaySound(kSoundHarvest);
  SetAnimation(0, kStageEmpty);
  GameHooks& hooks = GameHooks::Of(world());
  hooks.tutorialDid(TutorialAct::Harvest, PlacedName());
  // Algae harvests count towards their own task and all others towards the general one. Planting,
  // by contrast, counts only for algae.
  hooks.incrementTask(productType == Products::ProductType::ALGAE_FARM ? "harvestAlgae" : "harvest", 1);
  // The record is removed rather than saved empty, still inside the action opened above, which
  // lasts until the method returns.
  if (DataManager* store = world().Service<DataManager>())
    store->RemoveData(RecordKeys::kProcesses, UniqueName());
}

// A price of 0 or less skips at once with no dialog; a higher one goes through the skip offer,
// which receives SkipHarvesting both by name and as a callable.
void Farmland::Complete() {
  const int price = process.CurrentSkipCost();
  if (price <= 0) {
    SkipHarvesting();
    return;
  }
  ProductionCommon::OfferSkip(*this, "SkipHarvesting", price, [this] { SkipHarvesting(); });
}

void Farmland::SkipHarvesting() {
  ProductionCommon::PaySkip(world(), process, /*clearFree=*/true);
}

// A growing plot shows its timer and no sheet, a ripe one the tool panel, an empty one the plant
// panel. The early returns come before the camera, sound and highlight, so a refused selection
// gives no feedback.
void Farmland::Choose() {
  UIController* ui = UIController::Of(world());
  if (IsEditing() || (ui && ui->BuildingOrConstructionShown())) return;
  FarmingUI* farming = Farming(world());
  GameHooks& hooks = GameHooks::Of(world());
  const bool tutorial = hooks.tutorialRunning();
  if (harvesting) {
    if (InfoUI* info = infoUI.get()) info->Show();
    if (farming) {
      farming->HidePlantPanel();
      farming->HideToolPanel();
      farming->HideEatPanel();
    }
  } else if (done) {
    if (!hooks.tutorialAllows(TutorialAct::Harvest, PlacedName())) return;
    if (farming) {
      farming->HidePlantPanel();
      farming->HideEatPanel();
      farming->ShowToolPanel(toolId);
    }
  } else {
    if (!hooks.tutorialAllows(TutorialAct::Plant, PlacedName())) return;
    if (farming) {
      farming->HideToolPanel();
      farming->HideEatPanel();
      farming->ShowPlantPanel(productType);
    }
  }
  // The focus point lies 5 units below the plot along its own up axis, which leaves the plot above
  // it, away from the sheet at the bottom. The tutorial keeps the camera where it is.
  if (CameraController* camera = world().Service<CameraController>(); camera && !tutorial)
    camera->FocusTarget(transform().position() - transform().up() * kCameraDistance, kCameraSeconds);
  PlaySound(kSoundSelect);
  StartHighlight();
  Squash();
}

// The timer panel and highlight go in every case. The sheet is left alone for a growing plot, for
// which Choose has already hidden it.
void Farmland::Leave(bool hideUI) {
  if (InfoUI* info = infoUI.get()) info->Hide();
  EndHighlight();
  UIController* ui = UIController::Of(world());
  if (harvesting || !hideUI || (ui && ui->BuildingOrConstructionShown())) return;
  if (FarmingUI* farming = Farming(world())) {
    farming->HidePlantPanel();
    farming->HideToolPanel();
    farming->HideEatPanel();
  }
}

// Drops the timer and highlight of a growing plot only; empty and ripe plots keep theirs.
void Farmland::CutFocus() {
  if (!harvesting) return;
  if (InfoUI* info = infoUI.get()) info->Hide();
  EndHighlight();
}

void Farmland::ShowPlantRenderer() {
  engine::SpriteRenderer* plant = plantRenderer.get();
  if (!plant) return;
  engine::Transform& t = plant->transform();
  // The previous drop left the seed shrunk, lowered and transparent, so all three are reset before
  // it is shown again.
  t.localScale = plantRestScale_;
  t.localPosition = plantRestPosition_;
  plant->color = engine::Color::white();
  plant->gameObject->SetActive(true);
  // Shrinking and fading wait 0.3 seconds and take 0.4, ending at 0.7. The fall takes 0.8 and so
  // ends last, which is why it is the one that switches the seed off.
  engine::ScaleTo(t, 0, 0.4f)->SetDelay(0.3f);
  engine::ColorTo(*plant, engine::Color{1, 1, 1, 0}, 0.4f)->SetDelay(0.3f);
  // The callback holds a Ref and tests it, because the seed may be destroyed before the fall ends.
  engine::Ref<engine::SpriteRenderer> ref = plant;
  engine::LocalMoveYTo(t, 0, 0.8f)->OnComplete([ref] {
    if (ref) ref->gameObject->SetActive(false);
  });
}

// The stage field is written even without an animator, so it can still be read as a property.
void Farmland::SetStage(int newStage) {
  stage = newStage;
  if (engine::Animator* a = animator.get()) a->SetInteger(kStage, newStage);
}

void Farmland::SetAnimation(int plantType, int newStage) {
  if (engine::Animator* a = animator.get()) a->SetInteger(kPlantType, plantType);
  SetStage(newStage);
}

void Farmland::ShowFarmer(bool shown) {
  if (engine::GameObject* f = farmer.get()) f->SetActive(shown);
}

void Farmland::PlaySound(int index) {
  if (AudioManager* a = sfx.get()) a->PlayOneShot(index);
}

void Farmland::StartHighlight() {
  engine::SpriteRenderer* sprite = spriteRenderer.get();
  if (!sprite) return;
  // Choosing the plot twice would otherwise stack two endless loops on one sprite. The tag holds
  // the instance ID, so other plots keep their highlights.
  world().tweens.Kill(FocusTag());
  engine::ColorTo(*sprite, engine::Color{0.6f, 0.6f, 0.6f, 1}, 1.2f)
      ->SetLoops(-1, engine::LoopType::Yoyo)
      .SetId(FocusTag());
}

// A killed tween can stop at any shade between white and grey, so the colour is put back by hand.
void Farmland::EndHighlight() {
  world().tweens.Kill(FocusTag());
  if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = engine::Color::white();
}
