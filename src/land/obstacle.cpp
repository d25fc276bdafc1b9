#include "land/obstacle.h"

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "land/obstacle_ui.h"
#include "platform/anim/animator.h"
#include "platform/anim/transform_tweens.h"
#include "platform/physics/physics.h"
#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/building_system.h"
#include "world/pickups.h"
#include "world/select_controller.h"
#include "world/tween_tags.h"

namespace {
constexpr const char* kEffectMethod = "PlayEffect";

void ClearSelect(const engine::World& world) {
  if (SelectController* select = world.Service<SelectController>()) select->ClearSelect();
}
}  // namespace

void Obstacle::Describe(engine::Fields<Obstacle>& f) {
  SelectableObject::DescribeBase(f);
  f.add("type", &Obstacle::type);
  f.add("id", &Obstacle::id);
  f.add("totalSeconds", &Obstacle::totalSeconds);
  f.add("brawlingEffect", &Obstacle::brawlingEffect);
  f.part("completeView", &Obstacle::completeView, "HUD/CompleteView");
  f.part("wasteProductBtn", &Obstacle::wasteProductBtn, "HUD/CompleteView");
  f.part("infoUI", &Obstacle::infoUI, "HUD/ProcessPanel");
  f.add("sfx", &Obstacle::sfx);
  f.part("targetPoint", &Obstacle::targetPoint, "TargetPoint");
  f.add("wasteAmount", &Obstacle::wasteAmount);
  f.add("xpAmount", &Obstacle::xpAmount);
  f.part("popupCanvas", &Obstacle::popupCanvas, "HUD/Popup");
  f.part("popupView", &Obstacle::popupView, "HUD/Popup");
  f.property("processing", [](const Obstacle& o) { return o.processing; });
  f.property("done", [](const Obstacle& o) { return o.done; });
  f.property("removed", [](const Obstacle& o) { return o.Removed(); });
  f.property("Size", [](const Obstacle& o) { return o.Size; });
  f.property("polling", [](const Obstacle& o) { return o.IsInvoking(TimedProcess::kPollMethod); });
  f.method("CheckProcess", &Obstacle::CheckProcess);
  f.method("Complete", &Obstacle::Complete);
  f.method("SkipProcess", &Obstacle::SkipProcess);
  f.method("Open", &Obstacle::Open);
  f.method("ShowPopup", &Obstacle::ShowPopup);
  f.method("InvokeEffect", &Obstacle::InvokeEffect);
  f.method("CancelEffect", &Obstacle::CancelEffect);
}

void Obstacle::Awake() {
  SelectableObject::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
  if (!animator) animator = GetComponent<engine::Animator>();
  if (!coll) coll = GetComponent<engine::BoxCollider>();

  process.skipCostRule = &TimedProcess::ObstacleSkipCost;
  // The poll finds a removed obstacle idle (its time was cleared when it was removed): it takes
  // itself away again.
  process.onIdle = [this] {
    processing = false;
    done = false;
    if (Removed()) ClearObstacle();
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int /*seconds*/, bool /*isFree*/) {
    if (InfoUIForObstacles* info = infoUI.get()) {
      if (!info->IsShown()) info->Show();
      info->SetContent(elapsed, totalSeconds);
    }
    processing = true;
    done = false;
  };
  process.onFinish = [this] {
    if (engine::GameObject* sign = completeView.get()) sign->SetActive(true);
    if (InfoUIForObstacles* info = infoUI.get()) info->Hide();
    processing = false;
    done = true;
    GameHooks& hooks = GameHooks::Of(world());
    if (hooks.tutorialRunning()) hooks.tutorialFocusObject();
    if (hooks.hoplingPresent()) hooks.hoplingDoneWork();
    SaveData();
  };
}

void Obstacle::Start() {
  Vertices = GetColliderVertexPositions();
  Size = CalculateSizeInCells();
  if (engine::Animator* a = animator.get()) a->SetInteger("Id", id);
  LoadData();
  // A removed obstacle leaves its cells to whatever has been built there since.
  if (!Removed()) TakeArea();
  process.StartPolling();
}

void Obstacle::OnDestroy() {
  world().tweens.Kill(GetInstanceID());
  world().tweens.Kill(PopupTag());
}

engine::Vector3 Obstacle::TargetPoint() const {
  return targetPoint ? targetPoint->transform.position() : transform().position();
}

engine::Vector3 Obstacle::WasteView() const {
  return wasteProductBtn ? wasteProductBtn->transform().position() : transform().position();
}

void Obstacle::LoadData() {
  const std::string& name = gameObject->name;
  if (!data) {
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetFieldData(name);
    } else {
      made_ = std::make_unique<DataStructures::FieldData>(name);
      data = made_.get();
    }
  }
  if (!data->Process) data->Process = std::make_unique<DataStructures::ProcessData>(name, false);
  process.Bind(*this, data->Process.get());
  process.duration = totalSeconds;
}

void Obstacle::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kFields, gameObject->name);
}

bool Obstacle::TutorialStepIs(const char* step) const {
  GameHooks& hooks = GameHooks::Of(world());
  const std::string focus = hooks.tutorialFocusName();
  return std::string(kTutorialName).find(focus) != std::string::npos && hooks.tutorialAction() == step;
}

bool Obstacle::CanStartClearing() const {
  if (!data || data->Unlock || processing || done || (data->Process && data->Process->Time)) return false;
  GameHooks& hooks = GameHooks::Of(world());
  return hooks.hoplingPresent() && !hooks.hoplingBusy();
}

void Obstacle::Choose() {
  UIController* ui = UIController::Of(world());
  if (ui && ui->BuildingOrConstructionShown()) return;
  GameHooks& hooks = GameHooks::Of(world());
  const bool tutorial = hooks.tutorialRunning();
  if (tutorial && !TutorialStepIs("Selecting")) return;
  if (!hooks.hoplingPresent()) {
    ShowPopup();
    return;
  }
  if (hooks.hoplingBusy() || processing || done || Removed()) return;
  if (tutorial && !action) {
    action = true;
    hooks.tutorialSetAction(false);
  }
  if (ObstacleUI* panel = ui ? ui->Screen<ObstacleUI>() : nullptr) {
    panel->SetContent(this);
    panel->Show();
  }
  if (engine::SpriteRenderer* sprite = spriteRenderer.get()) {
    engine::Transform& s = sprite->transform();
    const int tag = GetInstanceID();
    world().tweens.Kill(tag);
    s.localScale = restScale;
    const engine::Vector3 squashed{restScale.x * 1.1f, restScale.y * 0.9f, restScale.z};
    WorldTweens::Tagged(engine::ScaleTo(s, squashed, 0.15f), tag)
        ->Then(WorldTweens::Tagged(engine::ScaleTo(s, restScale, 0.2f), tag));
  }
}

void Obstacle::Leave(bool /*hideUI*/) {
  if (InfoUIForObstacles* info = infoUI.get()) info->Hide();
}

bool Obstacle::Expand() {
  if (!CanStartClearing()) return false;
  ClearSelect(world());
  process.Begin(world().clock.UtcNow());
  processing = true;
  GameHooks& hooks = GameHooks::Of(world());
  hooks.hoplingGoTarget(*this);
  hooks.incrementTask("clean", 1);
  TakeArea();
  SaveData();
  return true;
}

void Obstacle::CheckProcess() {
  if (!data) return;
  if (data->Unlock) {
    ClearObstacle();
    process.StopPolling();
    return;
  }
  process.duration = totalSeconds;
  process.Check();
}

void Obstacle::FinishProcessing() {
  process.Finish();
}

void Obstacle::Complete() {
  if (!processing) return;
  UIController* ui = UIController::Of(world());
  if (!ui || !ui->CompleteUI) return;
  ui->CompleteUI->SetContent(MakeAction("SkipProcess", [this] { SkipProcess(); }), process.CurrentSkipCost());
  ui->CompleteUI->Show();
}

void Obstacle::SkipProcess() {
  UIController* ui = UIController::Of(world());
  if (process.Skip() == TimedProcess::SkipResult::TooLittleHC) {
    if (ui && ui->HUD) ui->HUD->ShowEnoughHCPanel();
    return;
  }
  if (ui && ui->CompleteUI) ui->CompleteUI->Hide();
}

void Obstacle::Open() {
  if (!done || !data) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) {
    if (openAction) return;
    if (!TutorialStepIs("Collecting")) {
      hooks.tutorialFocusObject();
      return;
    }
    openAction = true;
    hooks.tutorialSetAction(false);
  }
  ClearSelect(world());
  process.Collect();
  data->Unlock = true;
  processing = false;
  done = false;
  ClearArea();
  // Removed for good before anything is handed out: a second tap finds nothing to open.
  SaveData();

  const engine::Transform& from = wasteProductBtn ? wasteProductBtn->transform() : transform();
  engine::Random& random = world().random;
  WorldPickups::Spawn(world(), "Waste", from.position(), from.right() * random.Range(2.0f, 4.0f), kPickupSpeed,
                      wasteAmount);
  WorldPickups::Spawn(world(), "XP", from.position(), -from.right() * random.Range(2.0f, 4.0f), kPickupSpeed,
                      xpAmount);
  if (AudioManager* audio = sfx.get()) audio->PlayOneShot(kSoundRemoved);
  ClearObstacle();
}

void Obstacle::ClearObstacle() {
  ClearArea();
  CancelEffect();
  if (engine::GameObject* sign = completeView.get()) sign->SetActive(false);
  gameObject->SetActive(false);
}

void Obstacle::ShowPopup() {
  engine::RectTransform* view = popupView.get();
  if (!view) return;
  world().tweens.Kill(PopupTag());
  view->gameObject->SetActive(true);
  if (popupCanvas) popupCanvas->alpha = 1;
  view->anchoredPosition = {0, 0};
  engine::Ref<engine::RectTransform> ref(view);
  auto rise = engine::TweenAnchoredPosition(*view, {0, 8}, 1.5f);
  rise->SetEase(engine::Ease::OutQuad).SetId(PopupTag());
  const auto hide = [ref] {
    if (ref) ref->gameObject->SetActive(false);
  };
  if (engine::CanvasGroup* group = popupCanvas.get()) {
    auto fade = engine::TweenAlpha(*group, 0, 0.5f);
    fade->SetId(PopupTag()).OnComplete(hide);
    rise->Then(fade);
  } else {
    rise->OnComplete(hide);
  }
}

void Obstacle::InvokeEffect() {
  CancelEffect();
  InvokeRepeating(
      kEffectMethod, [this] { PlayEffect(); }, 0.5f, 0.6f);
}

void Obstacle::CancelEffect() {
  CancelInvoke(kEffectMethod);
}

void Obstacle::PlayEffect() {
  if (engine::ParticleSystem* effect = brawlingEffect.get()) effect->Play();
}

std::array<engine::Vector3, 4> Obstacle::GetColliderVertexPositions() const {
  return coll ? BuildingSystem::ColliderVertices(*coll) : std::array<engine::Vector3, 4>{};
}

engine::Vector3Int Obstacle::CalculateSizeInCells() const {
  const BuildingSystem* system = world().Service<BuildingSystem>();
  return system ? system->SizeInCells(transform(), Vertices) : engine::Vector3Int{};
}

engine::Vector3 Obstacle::GetStartPosition() const {
  return transform().TransformPoint(Vertices[0]);
}

void Obstacle::TakeArea() {
  if (BuildingSystem* system = world().Service<BuildingSystem>()) {
    system->TakeArea(GetStartPosition(), Size);
    areaTaken_ = true;
  }
}

void Obstacle::ClearArea() {
  if (!areaTaken_) return;
  if (BuildingSystem* system = world().Service<BuildingSystem>()) system->ClearArea(GetStartPosition(), Size);
  areaTaken_ = false;
}
