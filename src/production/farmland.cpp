#include "production/farmland.h"

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/object_pooler.h"
#include "core/player_manager.h"
#include "core/records/data_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "production/farming_ui.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/item.h"
#include "ui/parts.h"
#include "ui/screens.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"
#include "world/camera_controller.h"
#include "world/placeable_object.h"
#include "world/select_controller.h"
#include "world/storage.h"

namespace {
constexpr const char* kPlantType = "PlantType";
constexpr const char* kStage = "Stage";
constexpr int kStageEmpty = 0;
constexpr int kStageSprouting = 1;
constexpr int kStageRipe = 3;

FarmingUI* Farming() {
  UIController* ui = UIController::Current();
  return ui ? dynamic_cast<FarmingUI*>(ui->FarmingUI.get()) : nullptr;
}

void ClearSelect() {
  if (SelectController::Instance) SelectController::Instance->ClearSelect();
}

int PlayerLevel() {
  const PlayerManager* player = PlayerManager::Instance;
  return player && player->data ? player->data->Level : 1;
}
}  // namespace

void Farmland::Describe(engine::Fields<Farmland>& f) {
  SelectableObject::DescribeBase(f);
  f.add("toolId", &Farmland::toolId);
  f.add("productType", &Farmland::productType);
  f.add("sfx", &Farmland::sfx);
  f.add("animator", &Farmland::animator);
  f.add("plantRenderer", &Farmland::plantRenderer);
  f.add("infoUI", &Farmland::infoUI);
  f.add("farmer", &Farmland::farmer);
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
  FillPart(*gameObject, plantRenderer, "Plant");
  // Where content puts the dropping seed is where each drop starts.
  if (engine::SpriteRenderer* plant = plantRenderer.get()) {
    plantRestPosition_ = plant->transform().localPosition;
    plantRestScale_ = plant->transform().localScale;
  }
  FillPart(*gameObject, infoUI, "HUD/InfoPanel");
  FillPart(*gameObject, farmer, "Sprite/Farmer");
}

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
    SetAnimation(product ? product->PlantID : 0, GetStage(elapsed, seconds));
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

void Farmland::OnDestroy() {
  world().tweens.Kill(FocusTag());
}

std::string Farmland::UniqueName() const {
  if (const ::PlaceableObject* placed = PlaceableObject()) return placed->name;
  return gameObject->name;
}

void Farmland::LoadData() {
  if (!data) {
    const bool free = GameHooks::Of(world()).tutorialRunning();
    if (DataManager::Instance) {
      data = DataManager::Instance->GetProcessData(UniqueName(), free);
    } else {
      made_ = std::make_unique<DataStructures::ProcessData>(UniqueName(), free);
      data = made_.get();
    }
  }
  product = nullptr;
  if (data->ProductName && Products::Instance) product = Products::Instance->FindProduct(*data->ProductName);
  // The poll measures against this from its first run.
  process.duration = product ? product->TotalSeconds : 0;
}

void Farmland::SaveData() {
  if (DataManager::Instance) data = DataManager::Instance->SaveData(data, RecordKey());
  process.Bind(*this, data);
}

int Farmland::GetStage(engine::TimeSpan time, int totalSeconds) {
  return time.TotalSeconds() < static_cast<double>(totalSeconds / 2) ? kStageSprouting : kStageSprouting + 1;
}

bool Farmland::CanGrow(const Products::Product* candidate, int level) const {
  if (!candidate || !Products::Instance) return false;
  // Only raw products grow; a processed one (bread, say) is never planted.
  if (Products::Instance->FindProcessed(candidate->Name) == candidate) return false;
  return candidate->Type == productType && candidate->RequiredLevel <= level;
}

void Farmland::CheckProcess() {
  if (data && data->ProductName && Products::Instance) {
    product = Products::Instance->FindProduct(*data->ProductName);
  }
  process.duration = product ? product->TotalSeconds : 0;
  process.Check();
}

void Farmland::FinishHarvesting() {
  process.Finish();
}

void Farmland::Harvesting(const std::string& name) {
  if (!data || data->Time) return;  // growing or ripe
  const Products::Product* candidate = Products::Instance ? Products::Instance->FindProduct(name) : nullptr;
  if (!CanGrow(candidate, PlayerLevel())) return;
  PlayerManager* player = PlayerManager::Instance;
  if (!player || !player->data) return;
  // The seed's price and the planted plot are saved as one action.
  RecordAction planting(DataManager::Instance);
  const int remainder = player->data->Gold - candidate->PurchasePrice;
  UIController* ui = UIController::Current();
  if (remainder < 0) {
    if (ui) {
      if (auto* cursor = As<ICursorUI>(ui->CursorUI)) cursor->ClearPanel();
      ui->ClearIntectionsUI();
      if (ui->HUD) ui->HUD->ShowEnoughGoldPanel();
    }
    return;
  }
  player->SetData("Gold", remainder);
  ClearSelect();

  product = candidate;
  process.duration = product->TotalSeconds;
  harvesting = true;
  if (engine::SpriteRenderer* plant = plantRenderer.get()) plant->sprite = product->Icon;
  ShowFarmer(true);
  ShowPlantRenderer();
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) hooks.tutorialSetAction(false);
  if (productType == Products::ProductType::ALGAE_FARM) hooks.incrementTask("algae", 1);
  PlaySound(kSoundPlant);
  process.Begin(world().clock.UtcNow(), &product->Name);
  SaveData();
  SetAnimation(product->PlantID, kStageSprouting);
}

void Farmland::Collecting(Storage* storage) {
  UIController* ui = UIController::Current();
  if (storage && storage->IsFull()) {
    ClearSelect();
    if (ui && ui->StorageUI) ui->StorageUI->ShowFullPanel();
    return;
  }
  if (!done) return;
  // The crop in storage and the emptied plot are saved as one action: a crash never leaves the
  // crop twice (still ripe and stored) or not at all. The XP flies and counts when it lands.
  RecordAction harvest(DataManager::Instance);
  if (product && ObjectPooler::Instance) {
    engine::Transform& at = spriteRenderer ? spriteRenderer->transform() : transform();
    engine::Random& random = world().random;
    if (engine::GameObject* pickup = ObjectPooler::Instance->SpawnFromPool(
            product->Name, at.position(), at.right() * random.Range(2.0f, 4.0f))) {
      if (Item* item = pickup->GetComponent<Item>()) item->SetData(kPickupSpeed, 1);
    }
    if (engine::GameObject* xp = ObjectPooler::Instance->SpawnFromPool(
            "XP", at.position(), -at.right() * random.Range(2.0f, 4.0f))) {
      if (Item* item = xp->GetComponent<Item>()) item->SetData(kPickupSpeed, product->XP);
    }
  }
  ClearSelect();
  process.Collect();
  harvesting = false;
  done = false;
  product = nullptr;
  PlaySound(kSoundHarvest);
  SetAnimation(0, kStageEmpty);
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) hooks.tutorialSetAction(false);
  hooks.incrementTask(productType == Products::ProductType::ALGAE_FARM ? "harvestAlgae" : "harvest", 1);
  if (DataManager::Instance) DataManager::Instance->RemoveData(RecordKey());
}

void Farmland::Complete() {
  const int price = process.CurrentSkipCost();
  if (price <= 0) {
    SkipHarvesting();
    return;
  }
  UIController* ui = UIController::Current();
  if (!ui || !ui->CompleteUI) return;
  ui->CompleteUI->SetContent(MakeAction("SkipHarvesting", [this] { SkipHarvesting(); }), price);
  ui->CompleteUI->Show();
}

void Farmland::SkipHarvesting() {
  UIController* ui = UIController::Current();
  if (process.Skip(/*clearFree=*/true) == TimedProcess::SkipResult::TooLittleHC) {
    if (ui && ui->HUD) ui->HUD->ShowEnoughHCPanel();
    return;
  }
  if (ui && ui->CompleteUI) ui->CompleteUI->Hide();
}

void Farmland::Choose() {
  UIController* ui = UIController::Current();
  if (IsEditing() || (ui && ui->BuildingOrConstructionShown())) return;
  FarmingUI* farming = Farming();
  GameHooks& hooks = GameHooks::Of(world());
  const bool tutorial = hooks.tutorialRunning();
  const auto concernsThisPlot = [&](const char* action) {
    return gameObject->name.find(hooks.tutorialFocusName()) != std::string::npos &&
           hooks.tutorialAction() == action;
  };
  if (harvesting) {
    if (InfoUI* info = infoUI.get()) info->Show();
    if (farming) {
      farming->HidePlantPanel();
      farming->HideToolPanel();
      farming->HideEatPanel();
    }
  } else if (done) {
    if (tutorial && !concernsThisPlot("Harvesting")) return;
    if (farming) {
      farming->HidePlantPanel();
      farming->HideEatPanel();
      farming->ShowToolPanel(toolId);
    }
  } else {
    if (tutorial && !concernsThisPlot("Planting")) {
      hooks.tutorialFocusObject();
      return;
    }
    if (farming) {
      farming->HideToolPanel();
      farming->HideEatPanel();
      farming->ShowPlantPanel(productType);
    }
  }
  if (!tutorial && CameraController::Instance) {
    CameraController::Instance->FocusTarget(transform().position() - transform().up() * kCameraDistance,
                                            kCameraSeconds);
  }
  PlaySound(kSoundSelect);
  StartHighlight();
  Squash();
}

void Farmland::Leave(bool hideUI) {
  if (InfoUI* info = infoUI.get()) info->Hide();
  EndHighlight();
  UIController* ui = UIController::Current();
  if (harvesting || !hideUI || (ui && ui->BuildingOrConstructionShown())) return;
  if (FarmingUI* farming = Farming()) {
    farming->HidePlantPanel();
    farming->HideToolPanel();
    farming->HideEatPanel();
  }
}

void Farmland::CutFocus() {
  if (!harvesting) return;
  if (InfoUI* info = infoUI.get()) info->Hide();
  EndHighlight();
}

void Farmland::ShowPlantRenderer() {
  engine::SpriteRenderer* plant = plantRenderer.get();
  if (!plant) return;
  engine::Transform& t = plant->transform();
  t.localScale = plantRestScale_;
  t.localPosition = plantRestPosition_;
  plant->color = engine::Color::white();
  plant->gameObject->SetActive(true);
  engine::ScaleTo(t, 0, 0.4f)->SetDelay(0.3f);
  engine::ColorTo(*plant, engine::Color{1, 1, 1, 0}, 0.4f)->SetDelay(0.3f);
  engine::Ref<engine::SpriteRenderer> ref = plant;
  engine::LocalMoveYTo(t, 0, 0.8f)->OnComplete([ref] {
    if (ref) ref->gameObject->SetActive(false);
  });
}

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
  world().tweens.Kill(FocusTag());
  engine::ColorTo(*sprite, engine::Color{0.6f, 0.6f, 0.6f, 1}, 1.2f)
      ->SetLoops(-1, engine::LoopType::Yoyo)
      .SetId(FocusTag());
}

void Farmland::EndHighlight() {
  world().tweens.Kill(FocusTag());
  if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = engine::Color::white();
}

void Farmland::Squash() {
  engine::SpriteRenderer* sprite = spriteRenderer.get();
  if (!sprite) return;
  engine::Transform& t = sprite->transform();
  // About the picture's resting size (content draws plots at their footprint's size).
  const engine::Vector3 rest = restScale;
  t.localScale = rest;
  engine::Ref<engine::SpriteRenderer> ref = sprite;
  engine::ScaleXTo(t, rest.x * 1.1f, 0.15f)->OnComplete([ref, rest] {
    if (ref) engine::ScaleXTo(ref->transform(), rest.x, 0.2f);
  });
  engine::ScaleYTo(t, rest.y * 0.9f, 0.15f)->OnComplete([ref, rest] {
    if (ref) engine::ScaleYTo(ref->transform(), rest.y, 0.2f);
  });
}
