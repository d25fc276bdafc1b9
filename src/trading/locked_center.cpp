/*
 * Carries a map building from locked to open by way of one saved record and one timed process.
 * LoadUnlock fetches the record, binds it to the process and starts polling; OpenUnlock stamps the
 * start time, the callbacks set in Awake show the countdown and its end, and CompleteUnlock marks
 * the record as unlocked for good. The record's Time and Skipped decide what is on show, together
 * with the process's processing and done flags. LoadUnlock has to come first: until unlockData is
 * set, Locked() is true and the start and finish buttons do nothing.
 */
#include "trading/locked_center.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/anim/transform_tweens.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/production_common.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/note_popup.h"
#include "world/pickups.h"
#include "world/placeable_object.h"
#include "world/select_controller.h"

void LockedCenter::Awake() {
  SelectableObject::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
  unlock.pollMethod = kUnlockPoll;
  unlock.onIdle = [this] {
    if (Locked()) return;
    ShowUnlocked(true);
  };
  // The countdown is filled in on a tick that finds it hidden; while it is on show, later ticks
  // leave it alone. With 15 s gone of 60 the bar starts at 0.25. A duration of 0 is divided as 1,
  // so the ratio stays finite.
  unlock.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool /*isFree*/) {
    if (TimeUI* time = timeUI.get(); time && !time->gameObject->activeSelf()) {
      time->gameObject->SetActive(true);
      // The bar stands where the unlock is (after a restart too) and fills over the time left.
      const double total = std::max(seconds, 1);
      if (time->fill)
        time->fill->fillAmount = static_cast<float>(std::clamp(elapsed.TotalSeconds() / total, 0.0, 1.0));
      time->SetContent(static_cast<float>(TimedProcess::Remaining(elapsed, seconds).TotalSeconds()));
    }
  };
  unlock.onFinish = [this] { FinishUnlock(); };
}

void LockedCenter::OnEnable() {
  Wallet::Of(world()).Changed.Add(
      this, [this](const ResourceChange&) { PlayerDataEvent(); }, "PlayerDataEvent");
}

void LockedCenter::OnDisable() {
  // The name has to match the one given to Add in OnEnable, as the pair of owner and name
  // identifies the listener.
  Wallet::Of(world()).Changed.Remove(this, "PlayerDataEvent");
}

int LockedCenter::RequiredLevel() const {
  const ::PlaceableObject* placed = PlaceableObject();
  return placed ? placed->requiredLevel : 1;
}

// This name is the key of the unlock record, so renaming a placed center makes it look up a
// different record and lose its progress.
std::string LockedCenter::UniqueName() const {
  if (const ::PlaceableObject* placed = PlaceableObject()) return placed->name;
  return gameObject->name;
}

void LockedCenter::LoadUnlock() {
  if (DataManager* store = world().Service<DataManager>()) {
    unlockData = store->GetProcessData(UniqueName(), false);
  } else {
    // Without a data manager the center owns a record of its own in made_, and unlockData merely
    // points into it. The unlock then works for as long as this object lives.
    made_ = std::make_unique<DataStructures::ProcessData>(UniqueName(), false);
    unlockData = made_.get();
  }
  // A center's unlock is never free: a record from an edited save that says so would skip it.
  unlockData->IsFree = false;
  unlock.Bind(*this, unlockData);
  // The cast drops fractions: 90.9 becomes 90 seconds.
  unlock.duration = static_cast<int>(unlockTotalSeconds);
  if (::PlaceableObject* placed = PlaceableObject()) placed->Unlock = !unlockData->Skipped;
  ShowUnlocked(!Locked());
  PlayerDataEvent();
  unlock.StartPolling();
}

void LockedCenter::SaveUnlock() {
  if (DataManager* store = world().Service<DataManager>(); store && unlockData)
    unlockData = store->SaveData(unlockData, RecordKeys::kProcesses, UniqueName());
  // SaveData hands back the record to use from now on, so the process is bound again; otherwise it
  // could go on working with the earlier pointer.
  unlock.Bind(*this, unlockData);
}

void LockedCenter::ShowUnlocked(bool unlocked) {
  if (unlockSprite) unlockSprite->SetActive(!unlocked);
  if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->gameObject->SetActive(unlocked);
  // The flags matter during the finishing bounce: the record is already unlocked but done is still
  // true, so the mooring stays hidden until the bounce ends. A center loaded as unlocked has
  // neither flag set and shows it at once.
  if (soket) soket->SetActive(unlocked && !unlock.processing && !unlock.done);
}

void LockedCenter::PlayerDataEvent() {
  if (!unlockData) return;
  // For a required level of 5, the button is hidden at level 4, appears at 5 and goes again once
  // OpenUnlock has set Time.
  const bool shown =
      ProductionCommon::PlayerLevel(world()) >= RequiredLevel() && !unlockData->Skipped && !unlockData->Time;
  if (unlockView) unlockView->SetActive(shown);
}

bool LockedCenter::Reachable() {
  UIController* ui = UIController::Of(world());
  if (IsEditing() || (ui && ui->BuildingOrConstructionShown())) return false;
  return GameHooks::Of(world()).tutorialAllows(TutorialAct::Select, PlacedName());
}

bool LockedCenter::TapOpens() {
  if (!Reachable() || Unlocking() || UnlockDone()) return false;
  if (ProductionCommon::PlayerLevel(world()) < RequiredLevel()) {
    ShowUnlockPopup();
    return false;
  }
  // A center at its level but not yet unlocked gives false without the note, since its start
  // button is on show instead.
  return !Locked();
}

bool LockedCenter::TutorialAllowsPopup(TutorialAct act) {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(act, PlacedName())) return false;
  hooks.tutorialDid(act, PlacedName());
  return true;
}

void LockedCenter::OpenUnlock() {
  if (!unlockData || !TutorialAllowsPopup(TutorialAct::Unlock)) return;
  // Only an unlockable center starts: not below its level, not twice, not once unlocked.
  if (unlock.processing || unlock.done || unlockData->Skipped || unlockData->Time) return;
  if (ProductionCommon::PlayerLevel(world()) < RequiredLevel()) return;
  if (AudioManager* a = sfx.get()) a->PlayOneShot(kSoundOpen);
  if (unlockView) unlockView->SetActive(false);
  unlock.processing = true;
  // The start is written into the record before SaveUnlock, so the saved copy holds the moment the
  // countdown runs from.
  unlockData->Time = world().clock.UtcNow();
  SaveUnlock();
  unlock.duration = static_cast<int>(unlockTotalSeconds);
  unlock.StartPolling();
}

void LockedCenter::CheckUnlock() {
  if (unlockData && unlockData->Skipped) {
    ShowUnlocked(true);
    unlock.StopPolling();
    return;
  }
  unlock.duration = static_cast<int>(unlockTotalSeconds);
  unlock.Check();
}

void LockedCenter::FinishUnlock() {
  // Reached through the process, which has cancelled the poll and set the flags already.
  if (TimeUI* time = timeUI.get()) time->gameObject->SetActive(false);
  if (completedView) completedView->SetActive(true);
  SaveUnlock();
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) hooks.tutorialFocusObject();
}

void LockedCenter::CompleteUnlock() {
  // done stays true until the bounce is over, so Skipped is what stops a second tap in that second
  // from paying the XP again.
  if (!unlock.done || !unlockData || unlockData->Skipped) return;
  if (!TutorialAllowsPopup(TutorialAct::CollectUnlock)) return;
  engine::Transform& from = spriteRenderer ? spriteRenderer->transform() : transform();
  WorldPickups::Spawn(world(), "XP", from.position(), -from.right() * world().random.Range(2.0f, 4.0f),
                      kXPSpeed, kUnlockXP);
  if (AudioManager* a = sfx.get()) a->PlayOneShot(kSoundComplete);
  if (completedView) completedView->SetActive(false);
  if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
  unlockData->Time.reset();
  unlockData->Skipped = true;
  ShowUnlocked(true);
  if (soket) soket->SetActive(false);
  if (::PlaceableObject* placed = PlaceableObject()) placed->PlayEffects();
  // The result is saved before the bounce plays, so quitting halfway through it still leaves the
  // center unlocked.
  SaveUnlock();
  engine::Transform* picture = spriteRenderer ? &spriteRenderer->transform() : nullptr;
  engine::Ref<LockedCenter> self = this;
  // This runs about a second later, when the center may be gone, hence the checked reference. Both
  // flags are cleared here, which lets TapOpens accept taps again.
  const auto opened = [self] {
    if (!self) return;
    self->unlock.processing = false;
    self->unlock.done = false;
    if (::PlaceableObject* placed = self->PlaceableObject()) placed->Unlock = false;
    if (self->soket) self->soket->SetActive(true);
    self->Unlocked();
  };
  // With no picture to bounce there is no tween to wait for, so the center opens immediately.
  if (!picture) {
    opened();
    return;
  }
  // The targets build on the stored rest scale, not the current one, so the last step ends exactly
  // at rest. For a rest scale of 1 the steps are 1.2, 0.9, 1.05 and 1, a quarter of a second each.
  const engine::Vector3 s = restScale;
  const engine::Vector3 up{0.2f, 0.2f, 0.2f}, down{0.1f, 0.1f, 0.1f}, settle{0.05f, 0.05f, 0.05f};
  engine::TweenPtr first = engine::ScaleTo(*picture, s + up, 0.25f);
  engine::TweenPtr second = engine::ScaleTo(*picture, s - down, 0.25f);
  engine::TweenPtr third = engine::ScaleTo(*picture, s + settle, 0.25f);
  engine::TweenPtr last = engine::ScaleTo(*picture, s, 0.25f);
  first->Then(second);
  second->Then(third);
  third->Then(last);
  last->OnComplete(opened);
}

void LockedCenter::ShowUnlockPopup() {
  ShowUnlockNote(world(), popupText.get(), RequiredLevel(), popupView.get(), popupCanvas.get(),
                 "Popup" + std::to_string(GetInstanceID()), {0, 6}, {0, 18});
}
