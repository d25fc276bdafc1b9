/*
 * Runs the timed unlock of one building from its saved record. Start loads the record and starts a
 * repeating poll; each poll passes through CheckProcess to the timed process, whose callbacks set
 * processing and done and switch the countdown and the sign. Open begins the run and Complete ends
 * it by marking the record Skipped, after which the next poll cancels itself. The record is shared
 * with the process, so each time data is replaced the process has to be bound again.
 */
#include "world/select_build.h"
#include "world/note_popup.h"

#include <cmath>

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/pickups.h"
#include "world/placeable_object.h"
#include "world/select_controller.h"
#include "world/tween_tags.h"

namespace {
// Counts as level 1 while the Level balance is not open, so a building that requires level 2 or
// more stays unavailable until then.
int PlayerLevel(engine::World& world) {
  const Wallet& wallet = Wallet::Of(world);
  return wallet.IsOpen(Resource::Level) ? wallet.Balance(Resource::Level) : 1;
}
}  // namespace

void SelectBuild::Describe(engine::Fields<SelectBuild>& f) {
  SelectableObject::DescribeBase(f);
  f.add("unlockTotalSeconds", &SelectBuild::unlockTotalSeconds);
  f.add("xpAmount", &SelectBuild::xpAmount);
  f.add("smokeEffect", &SelectBuild::smokeEffect);
  f.add("confettiEffect", &SelectBuild::confettiEffect);
  f.part("completedView", &SelectBuild::completedView, "HUD/Completed");
  f.part("unlockSprite", &SelectBuild::unlockSprite, "UnlockSprite");
  f.part("unlockView", &SelectBuild::unlockView, "HUD/UnlockView");
  // The same scene object is bound twice, here as its canvas group and on the next line as its
  // rectangle.
  f.part("popupCanvas", &SelectBuild::popupCanvas, "HUD/Popup");
  f.part("popupView", &SelectBuild::popupView, "HUD/Popup");
  f.part("popupText", &SelectBuild::popupText, "HUD/Popup/Text");
  f.part("timeUI", &SelectBuild::timeUI, "HUD/Time");
  f.add("sfx", &SelectBuild::sfx);
  f.property("processing", [](const SelectBuild& b) { return b.processing; });
  f.property("done", [](const SelectBuild& b) { return b.done; });
  f.property("unlocked", [](const SelectBuild& b) { return b.Unlocked(); });
  f.property("polling", [](const SelectBuild& b) { return b.IsInvoking(TimedProcess::kPollMethod); });
  f.method("Open", &SelectBuild::Open);
  f.method("Complete", &SelectBuild::Complete);
  f.method("CheckProcess", &SelectBuild::CheckProcess);
  f.method("ShowUnlockPopup", &SelectBuild::ShowUnlockPopup);
}

void SelectBuild::Awake() {
  SelectableObject::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
  // The callbacks are set in Awake because the poll that triggers them begins in Start, with no
  // delay.
  process.onIdle = [this] {
    processing = false;
    done = false;
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int /*seconds*/, bool /*isFree*/) {
    // The fill is set only when the countdown goes from hidden to shown; later polls find it
    // active and leave it alone.
    if (TimeUI* time = timeUI.get(); time && !time->gameObject->activeSelf()) {
      ShowCountdown(true);
      // Under way since before a restart: the fill starts where the record says it is.
      time->SetProgress(elapsed, unlockTotalSeconds);
    }
    processing = true;
    done = false;
  };
  process.onFinish = [this] {
    processing = false;
    done = true;
    ShowCountdown(false);
    if (engine::GameObject* sign = completedView.get()) sign->SetActive(true);
    SaveData();
  };
}

void SelectBuild::Start() {
  if (gameObject->IsDestroying()) return;  // put into the inventory at an earlier start
  Wallet::Of(world()).Changed.Add(
      this, [this](const ResourceChange&) { PlayerDataEvent(); }, "PlayerDataEvent");
  // Comes before the poll is scheduled, as CheckProcess does nothing until there is a record.
  LoadData();
  CancelInvoke(TimedProcess::kPollMethod);
  InvokeRepeating(
      TimedProcess::kPollMethod, [this] { CheckProcess(); }, 0, TimedProcess::kPollInterval);
}

void SelectBuild::OnDestroy() {
  // Gone (or taken to the inventory): the level checks stop here.
  if (Wallet* wallet = world().Find<Wallet>()) wallet->Changed.RemoveAll(this);
  // Pop's tweens carry the instance id and the level note is given PopupTag, so both are killed
  // before the objects they animate are gone.
  world().tweens.Kill(GetInstanceID());
  world().tweens.Kill(PopupTag());
}

int SelectBuild::RequiredLevel() const {
  return placeableObject ? placeableObject->requiredLevel : 1;
}

void SelectBuild::LoadData() {
  const std::string id = placeableObject ? placeableObject->name : gameObject->name;
  // The record is fetched once and kept on later calls. Without a DataManager the building owns a
  // private record in made_, which works for this session but is not stored, because SaveData
  // needs the manager too.
  if (!data) {
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetProcessData(id, false);
    } else {
      made_ = std::make_unique<DataStructures::ProcessData>(id, false);
      data = made_.get();
    }
  }
  process.Bind(*this, data);
  // Rounded up to whole seconds, so the unlock is not shorter than configured: 90.2 becomes 91,
  // while 90 stays 90.
  process.duration = static_cast<int>(std::ceil(unlockTotalSeconds));
  // Unlock is true for a locked object, hence the negation: a Skipped record gives false, and the
  // building can be picked up.
  if (placeableObject) placeableObject->Unlock = !data->Skipped;
  ShowBuilding(data->Skipped);
  PlayerDataEvent();
}

void SelectBuild::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data) {
    const std::string id = placeableObject ? placeableObject->name : gameObject->name;
    // The store hands back the record to use from now on. The process is bound to it again, since
    // otherwise it would go on working with the earlier one.
    data = store->SaveData(data, RecordKeys::kProcesses, id);
    process.Bind(*this, data);
  }
}

void SelectBuild::PlayerDataEvent() {
  // A start time in the record hides the button, so a run that has begun, even before a restart,
  // cannot be offered again.
  if (engine::GameObject* button = unlockView.get())
    button->SetActive(data && !data->Skipped && !data->Time && PlayerLevel(world()) >= RequiredLevel());
}

void SelectBuild::Choose() {
  UIController* ui = UIController::Of(world());
  if (IsEditing() || (ui && ui->BuildingOrConstructionShown()) || processing || done) return;
  // With a required level of 5, a tap at level 4 shows the note. At level 5 a building still
  // locked ignores the tap, as its button starts the unlock, and an unlocked one squashes.
  if (PlayerLevel(world()) < RequiredLevel()) {
    ShowUnlockPopup();
    return;
  }
  if (!Unlocked()) return;
  Squash();
}

void SelectBuild::ShowUnlockPopup() {
  ShowUnlockNote(world(), popupText.get(), RequiredLevel(), popupView.get(), popupCanvas.get(), PopupTag(),
                 {0, 6}, {0, 18});
}

void SelectBuild::Open() {
  if (GameHooks::Of(world()).tutorialRunning() || processing || !data) return;
  // The button shows only for an unlock that may start; the same holds when it is called.
  if (data->Skipped || data->Time || PlayerLevel(world()) < RequiredLevel()) return;
  if (AudioManager* audio = sfx.get()) audio->PlayOneShot(kSoundStarted);
  if (engine::GameObject* button = unlockView.get()) button->SetActive(false);
  processing = true;
  process.Begin(world().clock.UtcNow());
  // Saved right after Begin, so the start time is kept if the game closes during the countdown.
  SaveData();
  // The poll is restarted with no delay, so the countdown appears without waiting out the rest of
  // the current interval.
  CancelInvoke(TimedProcess::kPollMethod);
  InvokeRepeating(
      TimedProcess::kPollMethod, [this] { CheckProcess(); }, 0, TimedProcess::kPollInterval);
}

void SelectBuild::CheckProcess() {
  if (!data) return;
  if (data->Skipped) {
    ShowBuilding(true);
    CancelInvoke(TimedProcess::kPollMethod);
    return;
  }
  // Taken again at every poll, so a change to unlockTotalSeconds also applies to an unlock under
  // way.
  process.duration = static_cast<int>(std::ceil(unlockTotalSeconds));
  process.Check();
}

void SelectBuild::FinishProcessing() {
  process.Finish();
}

void SelectBuild::Complete() {
  if (GameHooks::Of(world()).tutorialRunning()) return;
  // Once: the record says unlocked for good from the first tap on.
  if (!done || !data || data->Skipped) return;
  const engine::Transform& from = spriteRenderer ? spriteRenderer->transform() : transform();
  WorldPickups::Spawn(world(), "XP", from.position(), -from.right() * world().random.Range(2.0f, 4.0f),
                      kPickupSpeed, xpAmount);
  if (engine::GameObject* sign = completedView.get()) sign->SetActive(false);
  if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
  data->Time.reset();
  // Both record fields change before SaveData below, so the stored record has no start time and
  // counts as unlocked. LoadData then restores the finished state even if the game closes during
  // the pop animation.
  data->Skipped = true;
  if (AudioManager* audio = sfx.get()) audio->PlayOneShot(kSoundCompleted);
  // Must precede Pop: the sprite's renderer is off while the building is locked, and the animation
  // would not be seen.
  ShowBuilding(true);
  if (smokeEffect) smokeEffect->Play();
  if (confettiEffect) confettiEffect->Play();
  SaveData();
  Pop();
}

void SelectBuild::Pop() {
  // The callback runs after the last tween, when the building may already be destroyed; the
  // reference lets it notice that and do nothing.
  engine::Ref<SelectBuild> self(this);
  // Until this runs, done stays true and Choose ignores taps, and the object still counts as
  // locked for moving.
  const auto usable = [self] {
    if (!self) return;
    self->processing = false;
    self->done = false;
    if (self->placeableObject) self->placeableObject->Unlock = false;
    GameHooks::Of(self->world()).checkOrderReward();
  };
  engine::SpriteRenderer* sprite = spriteRenderer.get();
  // With no sprite to animate, the building becomes usable at once instead of waiting for a tween
  // that will not exist.
  if (!sprite) {
    usable();
    return;
  }
  using WorldTweens::Tagged;
  const int id = GetInstanceID();
  // Stops earlier tweens under this id and returns to the resting scale, so the pop does not start
  // from a half-finished size.
  world().tweens.Kill(id);
  engine::Transform& s = sprite->transform();
  const engine::Vector3 rest = restScale;
  s.localScale = rest;
  // Four steps of 0.25 s, one second in all: a resting scale of 1 goes to 1.2, 0.9, 1.05 and back
  // to 1. Only the last carries the callback.
  auto grow = Tagged(engine::ScaleTo(s, rest * 1.2f, 0.25f), id);
  auto shrink = Tagged(engine::ScaleTo(s, rest * 0.9f, 0.25f), id);
  auto bounce = Tagged(engine::ScaleTo(s, rest * 1.05f, 0.25f), id);
  auto settle = Tagged(engine::ScaleTo(s, rest, 0.25f), id);
  settle->OnComplete(usable);
  grow->Then(shrink);
  shrink->Then(bounce);
  bounce->Then(settle);
}

// Exactly one look shows at a time. The locked look is switched as a whole object, the building
// only through its renderer, so its object stays active.
void SelectBuild::ShowBuilding(bool unlocked) {
  if (engine::GameObject* look = unlockSprite.get()) look->SetActive(!unlocked);
  if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->SetEnabled(unlocked);
}

void SelectBuild::ShowCountdown(bool shown) {
  // Hiding the timer also makes onProgress set the fill afresh the next time a run is reported.
  if (TimeUI* time = timeUI.get()) time->gameObject->SetActive(shown);
}
