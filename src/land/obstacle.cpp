/*
 * Carries an obstacle from standing to removed. Choose opens the panel, Expand starts the timed
 * process, and the callbacks set in Awake turn what a check finds into `processing`, `done` and
 * the views; Open then marks the record and pays out. Those callbacks must be in place and the
 * record bound before polling starts, which is why Start sets up the grid first. The record's
 * Unlock, not the two flags, decides after a restart whether the obstacle is gone.
 */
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
#include "world/note_popup.h"
#include "world/pickups.h"
#include "world/select_controller.h"
#include "world/tween_tags.h"

namespace {
// The key of the repeating call: InvokeEffect starts it and CancelEffect stops it under this same
// name.
constexpr const char* kEffectMethod = "PlayEffect";
}  // namespace

void Obstacle::Describe(engine::Fields<Obstacle>& f) {
  LandPiece::DescribePiece(f);
  f.add("type", &Obstacle::type);
  f.add("id", &Obstacle::id);
  f.add("brawlingEffect", &Obstacle::brawlingEffect);
  f.part("completeView", &Obstacle::completeView, "HUD/CompleteView");
  f.part("wasteProductBtn", &Obstacle::wasteProductBtn, "HUD/CompleteView");
  f.part("infoUI", &Obstacle::infoUI, "HUD/ProcessPanel");
  f.add("sfx", &Obstacle::sfx);
  f.part("targetPoint", &Obstacle::targetPoint, "TargetPoint");
  f.add("wasteAmount", &Obstacle::wasteAmount);
  f.property("removed", [](const Obstacle& o) { return o.Removed(); });
  f.method("CheckProcess", &Obstacle::CheckProcess);
  f.method("Open", &Obstacle::Open);
  f.method("ShowPopup", &Obstacle::ShowPopup);
  f.method("InvokeEffect", &Obstacle::InvokeEffect);
  f.method("CancelEffect", &Obstacle::CancelEffect);
}

void Obstacle::Awake() {
  LandPiece::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);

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
  // The flags change before the hooks are called, so a hook that asks Done() sees the finished
  // state.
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
  if (engine::Animator* a = animator.get()) a->SetInteger("Id", id);
  SetUpOnGrid();
  process.StartPolling();
}

engine::Vector3 Obstacle::TargetPoint() const {
  return targetPoint ? targetPoint->transform.position() : transform().position();
}

engine::Vector3 Obstacle::WasteView() const {
  return wasteProductBtn ? wasteProductBtn->transform().position() : transform().position();
}

bool Obstacle::CanStartClearing() const {
  // A stored process time counts as a start of its own: after loading, the flags stay false until
  // the first check reports.
  if (!data || data->Unlock || processing || done || (data->Process && data->Process->Time)) return false;
  GameHooks& hooks = GameHooks::Of(world());
  return hooks.hoplingPresent() && !hooks.hoplingBusy();
}

void Obstacle::Choose() {
  UIController* ui = UIController::Of(world());
  if (ui && ui->BuildingOrConstructionShown()) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::Select, PlacedName())) return;
  if (!hooks.hoplingPresent()) {
    ShowPopup();
    return;
  }
  // These taps end before tutorialDid, so the tutorial is not told of a selection that opened
  // nothing.
  if (hooks.hoplingBusy() || processing || done || Removed()) return;
  hooks.tutorialDid(TutorialAct::Select, PlacedName());
  if (ObstacleUI* panel = ui ? ui->Screen<ObstacleUI>() : nullptr) {
    panel->SetContent(this);
    panel->Show();
  }
  Squash();
}

void Obstacle::Leave(bool /*hideUI*/) {
  // A clearing in progress brings the panel back, since onProgress shows it whenever it is hidden.
  if (InfoUIForObstacles* info = infoUI.get()) info->Hide();
}

bool Obstacle::Expand() {
  if (!CanStartClearing()) return false;
  ClearSelection();
  GameHooks& hooks = GameHooks::Of(world());
  // The tutorial's clearing is free, as the processes it starts elsewhere are: it ends at once.
  if (hooks.tutorialRunning() && process.data()) process.data()->IsFree = true;
  process.Begin(world().clock.UtcNow());
  // Set at once rather than at the next check, so that CanStartClearing turns down a second start
  // in between.
  processing = true;
  hooks.hoplingGoTarget(*this);
  hooks.incrementTask("clean", 1);
  // Does nothing when the cells were taken at start; it takes them if there was no building system
  // then.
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

void Obstacle::Open() {
  if (!done || !data) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::CollectObstacle, PlacedName())) return;
  hooks.tutorialDid(TutorialAct::CollectObstacle, PlacedName());
  ClearSelection();
  process.Collect();
  data->Unlock = true;
  processing = false;
  done = false;
  // ClearObstacle clears the area again at the end; that call finds the flag lowered and does
  // nothing.
  ClearArea();
  // Removed for good before anything is handed out: a second tap finds nothing to open.
  SaveData();

  const engine::Transform& from = wasteProductBtn ? wasteProductBtn->transform() : transform();
  engine::Random& random = world().random;
  WorldPickups::Spawn(world(), "Waste", from.position(), from.right() * random.Range(2.0f, 4.0f),
                      kPickupSpeed, wasteAmount);
  WorldPickups::Spawn(world(), "XP", from.position(), -from.right() * random.Range(2.0f, 4.0f), kPickupSpeed,
                      xpAmount);
  // Played before ClearObstacle deactivates this object, since the audio manager may be one of its
  // children.
  if (AudioManager* audio = sfx.get()) audio->PlayOneShot(kSoundRemoved);
  ClearObstacle();
}

// Reached from Open, from the idle callback and from CheckProcess, so each step can be repeated.
// The object is deactivated, not destroyed, and keeps its name.
void Obstacle::ClearObstacle() {
  ClearArea();
  CancelEffect();
  if (engine::GameObject* sign = completeView.get()) sign->SetActive(false);
  gameObject->SetActive(false);
}

void Obstacle::ShowPopup() {
  ShowRisingNote(world(), popupView.get(), popupCanvas.get(), PopupTag(), {0, 0}, {0, 8});
}

void Obstacle::InvokeEffect() {
  // A running repetition is dropped first, so calling twice restarts the dust instead of doubling
  // it. Bursts come at 0.5, 1.1 and 1.7 seconds, and so on.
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
