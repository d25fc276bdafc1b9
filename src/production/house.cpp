/*
 * Runs a house's waste timer and the collection that follows. Awake finds the parts and wires the
 * process callbacks, Start loads the record and begins polling, and GenerateWaste stamps the start
 * time the process counts from. When the time is up, FinishWaste swaps the timer panel for the
 * waste button; CollectWaste then throws the pickups, empties the process and removes the record.
 */
#include "production/house.h"

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "production/energy_hub.h"
#include "production/production_common.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"

void House::Describe(engine::Fields<House>& f) {
  f.add("wasteTimeSeconds", &House::wasteTimeSeconds);
  f.add("wasteAmount", &House::wasteAmount);
  f.add("xpAmount", &House::xpAmount);
  f.add("sfx", &House::sfx);
  f.part("TargetPoint", &House::TargetPoint, "TargetPoint");
  f.part("infoUI", &House::infoUI, "HUD/WastePanel");
  f.part("wasteProductBtn", &House::wasteProductBtn, "HUD/WasteProduct");
  f.part("wasteIcon", &House::wasteIcon, "HUD/WasteProduct/Icon");
  f.property("Processing", [](const House& h) { return h.Processing(); });
  f.property("Done", [](const House& h) { return h.Done(); });
  f.property("uniqueName", [](const House& h) { return h.UniqueName(); });
  f.method("GenerateWaste", &House::GenerateWaste);
  f.method("CollectWaste", &House::CollectWaste);
  f.method("Complete", &House::Complete);
  f.method("SkipWaste", &House::SkipWaste);
  f.method("CheckProcess", &House::CheckProcess);
}

// The callbacks are wired here, ahead of the polling that Start begins, so the first check can
// already use them.
void House::Awake() {
  placeableObject = GetComponent<PlaceableObject>();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
  process.onIdle = [this] {
    if (InfoUI* info = infoUI.get()) info->Hide();
    ShowButton(false);
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool /*isFree*/) {
    ProductionCommon::ShowTimer(infoUI.get(), elapsed, seconds);
  };
  process.awayText = [] { return std::string("Waste is ready to collect"); };
  process.onFinish = [this] { FinishWaste(); };
}

void House::Start() {
  LoadData();
  process.StartPolling();
}

std::string House::UniqueName() const {
  if (const PlaceableObject* placed = placeableObject.get()) return placed->name;
  return gameObject->name;
}

void House::LoadData() {
  const bool free = GameHooks::Of(world()).tutorialRunning();
  if (DataManager* store = world().Service<DataManager>()) {
    data = store->GetProcessData(UniqueName(), free);
  } else {
    // With no data manager the house owns its record through made_, and data points into it.
    made_ = std::make_unique<DataStructures::ProcessData>(UniqueName(), free);
    data = made_.get();
  }
  process.Bind(*this, data);
  // Both durations are set before Start begins polling, so the first check already measures
  // against them.
  process.duration = wasteTimeSeconds;
  process.freeDuration = 0;
}

// The store may hand back another pointer, so data is replaced and the process bound again to keep
// both on one record.
void House::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kProcesses, UniqueName());
  process.Bind(*this, data);
}

void House::ShowButton(bool shown) {
  if (engine::Button* button = wasteProductBtn.get()) button->gameObject->SetActive(shown);
}

void House::GenerateWaste() {
  if (!data || data->Time) return;
  data->Id = UniqueName();
  // Time is both the start of the wait and the mark of a busy house, so it is set before the
  // record is saved.
  data->Time = world().clock.UtcNow();
  SaveData();
  if (InfoUI* info = infoUI.get()) info->Show();
  // Polling has to be started again, because a finished run cancels it.
  process.StartPolling();
}

// The duration is copied from the field before each check, so a change to wasteTimeSeconds counts
// from the next one.
void House::CheckProcess() {
  process.duration = wasteTimeSeconds;
  process.Check();
}

void House::FinishWaste() {
  // Reached through the process, which has cancelled the poll and set the flags already.
  if (InfoUI* info = infoUI.get()) info->Hide();
  ShowButton(true);
  SaveData();
}

// More than a query: when the tutorial allows the act, it is also reported as done, so call this
// only for a real tap. Outside the tutorial it returns true and reports nothing. While the
// level-up screen shows, the tutorial's tap is refused.
bool House::TutorialAllowsCollecting() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialRunning()) return true;
  if (ProductionCommon::LevelUpShown(world())) return false;
  if (!hooks.tutorialAllows(TutorialAct::CollectWaste, UniqueName())) return false;
  hooks.tutorialDid(TutorialAct::CollectWaste, UniqueName());
  return true;
}

void House::CollectWaste() {
  if (!Done()) return;
  if (!TutorialAllowsCollecting()) return;
  // The waste is burnt in the energy hub: without one there is nowhere to take it.
  if (!world().FindObjectOfType<EnergyHub>()) {
    // During the tutorial the tap ends here without the pop-up.
    if (!GameHooks::Of(world()).tutorialRunning()) {
      if (UIController* ui = UIController::Of(world()); ui && ui->HUD) ui->HUD->ShowEnoughPanel();
    }
    return;
  }
  // The collected house is saved as one action; the waste and XP fly and count when they land.
  RecordAction collecting(world());
  // The pickups start at the waste icon, or at the house itself when no icon is set.
  ProductionCommon::ThrowPickups(world(), wasteIcon ? wasteIcon->transform : transform(), "Waste",
                                 wasteAmount, kPickupSpeed, xpAmount, kPickupSpeed);
  if (AudioManager* a = sfx.get()) a->PlayOneShot(kSoundCollect);
  ShowButton(false);
  process.Collect();
  if (DataManager* store = world().Service<DataManager>())
    store->RemoveData(RecordKeys::kProcesses, UniqueName());
}

// Does nothing in the tutorial or when no timer runs, so the skip dialog is offered only for waste
// still piling up.
void House::Complete() {
  if (GameHooks::Of(world()).tutorialRunning()) return;
  if (!process.processing) return;
  ProductionCommon::OfferSkip(*this, "SkipWaste", process.CurrentSkipCost(), [this] { SkipWaste(); });
}

void House::SkipWaste() {
  ProductionCommon::PaySkip(world(), process, /*clearFree=*/true);
}
