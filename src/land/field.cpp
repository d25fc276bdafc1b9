/*
 * Takes a piece of land from locked, through a paid timed process, to opened, when it fades out
 * and is switched off. Awake gives the process callbacks for idle, running and finished, and these
 * keep the signs, the animator and the processing and done flags in step with it. Expand pays and
 * begins the process; Open needs done, collects the process and marks the record; ClearField then
 * releases the neighbours and the cells. The two flags are rebuilt by the callbacks after a start,
 * while the record holds what lasts.
 */
#include "land/field.h"

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "land/field_ui.h"
#include "land/fields.h"
#include "land/obstacle_spawner.h"
#include "platform/anim/animator.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/physics/physics.h"
#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/building_system.h"
#include "world/camera_controller.h"
#include "world/note_popup.h"
#include "world/pickups.h"
#include "world/select_controller.h"
#include "world/tween_tags.h"
#include "world/world_timer.h"

namespace {
constexpr const char* kConstruction = "Construction";
constexpr const char* kCompleted = "Completed";
}  // namespace

void Field::Describe(engine::Fields<Field>& f) {
  LandPiece::DescribePiece(f);
  f.add("unlock", &Field::unlock);
  f.add("smokeEffect", &Field::smokeEffect);
  f.add("layerMask", &Field::layerMask);
  f.add("neighbourRadius", &Field::neighbourRadius);
  f.part("completeView", &Field::completeView, "HUD/CompleteView");
  f.part("completeIcon", &Field::completeIcon, "HUD/CompleteView/Icon");
  f.part("signboardView", &Field::signboardView, "Sprite/Signboard");
  f.part("infoUI", &Field::infoUI, "HUD/ProcessPanel");
  f.property("opened", [](const Field& c) { return c.Opened(); });
  f.property("expandable", [](const Field& c) { return c.Expandable(); });
  f.method("Expand", &Field::Expand);
  f.method("CheckProcess", &Field::CheckProcess);
  f.method("Open", &Field::Open);
  f.method("ShowPopup", &Field::ShowPopup);
}

void Field::Awake() {
  LandPiece::Awake();
  // Taken before any animation moves the sprite; PlayStartAnimation resets to it and lands on it.
  if (spriteRenderer) spriteRest_ = spriteRenderer->transform().localPosition;

  // The poll finds an opened field idle (its time was cleared when it was opened): it clears
  // itself again, which makes its neighbours reachable.
  process.onIdle = [this] {
    processing = false;
    done = false;
    if (Opened()) ClearField();
  };
  // Also restores the construction look after a restart, when Expand has not run. The IsShown test
  // limits the animator change and Show to the first call, while the time is updated on each one.
  process.onProgress = [this](engine::TimeSpan elapsed, int /*seconds*/, bool /*isFree*/) {
    if (engine::Animator* a = animator.get()) a->SetEnabled(true);
    ShowSignboard(false);
    if (InfoUI* info = infoUI.get(); info && !info->IsShown()) {
      SetAnimatorBool(kConstruction, true);
      info->Show();
    }
    if (InfoUI* info = infoUI.get()) info->SetContent(elapsed, totalSeconds, false);
    processing = true;
    done = false;
  };
  process.onFinish = [this] {
    if (engine::Animator* a = animator.get()) a->SetEnabled(true);
    SetAnimatorBool(kCompleted, true);
    SetAnimatorBool(kConstruction, true);
    // The construction flag is raised above and dropped 0.1 s later, so the animator receives both
    // values even when no progress call came before the finish.
    Invoke(
        "EndConstruction", [this] { SetAnimatorBool(kConstruction, false); }, 0.1f);
    ShowSignboard(false);
    if (engine::GameObject* sign = completeView.get()) sign->SetActive(true);
    if (InfoUI* info = infoUI.get()) info->Hide();
    processing = false;
    done = true;
    SaveData();
  };
}

void Field::Start() {
  SetUpOnGrid();
  process.StartPolling();
  ShowSignboard(Expandable());
}

// Reads the record instead of processing and done, so the answer is already right before the first
// check has set those flags.
bool Field::Expandable() const {
  return !unlock && data && !data->Unlock && !(data->Process && data->Process->Time);
}

void Field::CheckProcess() {
  if (!data) return;
  if (data->Unlock) {
    ClearField();
    // Each ClearField restarts the fade, so checks that went on would keep the field from
    // disappearing.
    process.StopPolling();
    return;
  }
  // Copied before each check, so the process is measured against the field's current totalSeconds.
  process.duration = totalSeconds;
  process.Check();
}

void Field::Expand() {
  if (!data || data->Unlock || processing || done || data->Process->Time) return;
  ClearSelection();
  Fields* container = world().Service<Fields>();
  // Read once, ahead of UpdateVariable, so the sum checked is also the sum spent.
  const int price = container ? container->Price() : 0;
  Wallet& wallet = Wallet::Of(world());
  if (!wallet.CanSpend(Resource::Gold, price)) {
    if (UIController* ui = UIController::Of(world()); ui && ui->HUD) ui->HUD->ShowEnoughGoldPanel();
    return;
  }
  // The started process and the price paid are saved as one action.
  RecordAction expansion(world());
  process.Begin(world().clock.UtcNow());
  processing = true;
  SaveData();
  if (!wallet.Spend(Resource::Gold, price)) return;  // covered: checked just above
  if (container) container->UpdateVariable();
  if (engine::Animator* a = animator.get()) a->SetEnabled(true);
  SetAnimatorBool(kConstruction, true);
  ShowSignboard(false);
  PlayStartAnimation();
}

void Field::PlayStartAnimation() {
  engine::SpriteRenderer* sprite = spriteRenderer.get();
  if (!sprite) return;
  using WorldTweens::Tagged;
  const int id = GetInstanceID();
  // Ends an animation still running under this id before the sprite is put back to rest; otherwise
  // the old tweens would go on moving it alongside the new ones.
  world().tweens.Kill(id);
  engine::Transform& s = sprite->transform();
  s.localScale = restScale;
  s.localPosition = spriteRest_;
  s.localPosition.y = spriteRest_.y + 1;
  engine::Ref<Field> self(this);
  // With a rest height of 2 the sprite starts at 3, drops to 1.5 in 0.1 s, where the smoke plays,
  // and rises to 2 in another 0.15 s. Meanwhile it widens to 1.1 and flattens to 0.9 of its rest
  // scale, then recovers.
  auto drop = Tagged(engine::LocalMoveYTo(s, spriteRest_.y - 0.5f, 0.1f), id);
  drop->OnComplete([self] {
    if (self && self->smokeEffect) self->smokeEffect->Play();
  });
  drop->Then(Tagged(engine::LocalMoveYTo(s, spriteRest_.y, 0.15f), id));
  Tagged(engine::ScaleXTo(s, restScale.x * 1.1f, 0.15f), id)
      ->Then(Tagged(engine::ScaleXTo(s, restScale.x, 0.2f), id));
  Tagged(engine::ScaleYTo(s, restScale.y * 0.9f, 0.15f), id)
      ->Then(Tagged(engine::ScaleYTo(s, restScale.y, 0.2f), id));
}

void Field::Open() {
  if (!done || !data) return;
  ClearSelection();
  process.Collect();
  data->Unlock = true;
  processing = false;
  done = false;
  // Opened for good before anything is handed out: a second tap finds nothing to open.
  SaveData();
  ClearField();
  if (engine::GameObject* sign = completeView.get()) sign->SetActive(false);

  const engine::Transform& from = completeIcon ? completeIcon->transform : transform();
  WorldPickups::Spawn(world(), "XP", from.position(), engine::Vector3{}, kPickupSpeed, xpAmount);
  // The constant is the share of openings that leave nothing: a draw of 0.5 gives no obstacle and
  // 0.82 gives one, so about three openings in ten do. ClearField has already freed the cells when
  // the obstacle is spawned at the field's start position.
  if (world().random.Range(0.0f, 1.0f) >= kObstacleChance) {
    if (ObstacleSpawner* spawner = world().Service<ObstacleSpawner>())
      spawner->SpawnObstacle(GetStartPosition());
  }
}

// Neighbours and cells are released at once, while the object itself stays active until the fade
// ends. Without a sprite there is nothing to fade, so it is switched off immediately.
void Field::ClearField() {
  CheckHitFields();
  ShowSignboard(false);
  ClearArea();
  engine::Ref<Field> self(this);
  // The Ref is tested because the field may be destroyed before the fade completes.
  const auto gone = [self] {
    if (!self) return;
    if (engine::Animator* a = self->animator.get()) a->SetEnabled(false);
    self->gameObject->SetActive(false);
  };
  // The start animation carries the same id, so it is stopped before the fade, and a repeated call
  // replaces a running fade instead of adding a second one.
  world().tweens.Kill(GetInstanceID());
  if (engine::SpriteRenderer* sprite = spriteRenderer.get()) {
    WorldTweens::Tagged(engine::ColorTo(*sprite, engine::Color{1, 1, 1, 0}, kFadeSeconds), GetInstanceID())
        ->OnComplete(gone);
  } else {
    gone();
  }
}

void Field::CheckHitFields() {
  const auto hits =
      world().Get<engine::Physics>().OverlapSphere(transform().position(), neighbourRadius, layerMask);
  // The sphere can also return this field's own collider and objects that are not fields; both are
  // skipped.
  for (engine::BoxCollider* collider : hits) {
    Field* neighbour = collider->gameObject->GetComponent<Field>();
    if (neighbour && neighbour != this) neighbour->Unlock();
  }
}

void Field::Unlock() {
  unlock = false;
  // Goes through Expandable, so a neighbour that is already expanding or opened does not get its
  // signboard back.
  ShowSignboard(Expandable());
}

void Field::ShowSignboard(bool shown) {
  if (engine::GameObject* sign = signboardView.get()) sign->SetActive(shown);
}

void Field::ShowPopup() {
  ShowRisingNote(world(), popupView.get(), popupCanvas.get(), PopupTag(), {0, 8}, {0, 20});
}

// The camera moves to any field that passes the first three tests. After that a running field does
// nothing more, an unreachable one shows its note, a finished one is only squashed, and an
// expandable one also opens the panel.
void Field::Choose() {
  UIController* ui = UIController::Of(world());
  if (ui && ui->BuildingOrConstructionShown()) return;
  if (GameHooks::Of(world()).tutorialRunning()) return;
  if (Opened()) return;  // fading away
  if (CameraController* camera = world().Service<CameraController>())
    camera->FocusTarget(transform().position() - transform().up() * kCameraDistance, kCameraSeconds);
  if (processing) return;
  if (unlock) {
    ShowPopup();
    return;
  }
  Squash();
  if (done) return;
  if (FieldUI* panel = ui ? ui->Screen<FieldUI>() : nullptr) {
    panel->SetContent(this);
    panel->Show();
  }
}

void Field::SetAnimatorBool(const char* name, bool value) {
  if (engine::Animator* a = animator.get()) a->SetBool(name, value);
}
