/*
 * Burns the player's waste for a time and then pays out energy and experience. The hub's state
 * lives in its record, which the timed process reads and updates: Awake wires the process's
 * callbacks, then Start loads the record, binds it and begins polling. GenerateEnergy fills the
 * record, saves it, takes the waste and polls again; the end of the burn comes back through
 * FinishGenerateEnergy, and CollectEnergy pays and empties the hub. The panel is shared between
 * hubs, so the hub tells it about a change and the panel decides whether that hub is the one
 * shown.
 */
#include "production/energy_hub.h"

#include <algorithm>
#include <climits>

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "production/energy_hub_ui.h"
#include "production/production_common.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"

namespace {
// Clamps a 64-bit product into 0..INT_MAX, so callers must widen a factor before multiplying. With
// 300,000,000 energy at 10 seconds each, 3,000,000,000 would overflow an int and becomes
// 2,147,483,647; a negative product becomes 0.
int Saturated(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}
}  // namespace

void EnergyHub::Describe(engine::Fields<EnergyHub>& f) {
  SelectableObject::DescribeBase(f);
  f.add("energyMultiplier", &EnergyHub::energyMultiplier);
  f.add("secondsMultiplier", &EnergyHub::secondsMultiplier);
  f.add("xpMultiplier", &EnergyHub::xpMultiplier);
  f.add("sfx", &EnergyHub::sfx);
  f.part("infoUI", &EnergyHub::infoUI, "HUD/ProcessPanel");
  f.part("productView", &EnergyHub::productView, "HUD/EnergyProduct");
  f.part("productIcon", &EnergyHub::productIcon, "HUD/EnergyProduct/Icon");
  f.property("Processing", [](const EnergyHub& h) { return h.Processing(); });
  f.property("Done", [](const EnergyHub& h) { return h.Done(); });
  f.property("EnergyAmount", [](const EnergyHub& h) { return h.data ? h.data->EnergyAmount : 0; });
  f.property("Duration", [](const EnergyHub& h) { return h.Duration(); });
  f.property("uniqueName", [](const EnergyHub& h) { return h.UniqueName(); });
  f.method("CollectEnergy", &EnergyHub::CollectEnergy);
  f.method("Complete", &EnergyHub::Complete);
  f.method("SkipProcess", &EnergyHub::SkipProcess);
  f.method("CheckProcess", &EnergyHub::CheckProcess);
}

void EnergyHub::Awake() {
  SelectableObject::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
  // The callbacks are set here because Start begins polling, and a burn loaded from the record may
  // report at once.
  process.onIdle = [this] {
    if (InfoUI* info = infoUI.get()) info->Hide();
    if (engine::GameObject* view = productView.get()) view->SetActive(false);
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool /*isFree*/) {
    ProductionCommon::ShowTimer(infoUI.get(), elapsed, seconds);
  };
  process.awayText = [] { return std::string("Energy is ready to collect"); };
  process.onFinish = [this] { FinishGenerateEnergy(); };
}

void EnergyHub::Start() {
  // Loading binds the process to its record and sets the duration, so it has to come before
  // polling.
  LoadData();
  process.StartPolling();
}

// This name is the key the record is loaded, saved and removed under; a hub that changes its name
// no longer finds its burn.
std::string EnergyHub::UniqueName() const {
  if (const ::PlaceableObject* placed = PlaceableObject()) return placed->name;
  return gameObject->name;
}

void EnergyHub::LoadData() {
  const std::string name = UniqueName();
  if (DataManager* store = world().Service<DataManager>()) {
    data = store->GetEnergyHubData(name);
  } else {
    // Without a store the hub owns its record through made_ and data only points at it. SaveData
    // then does nothing, so the burn lasts no longer than the hub.
    made_ = std::make_unique<DataStructures::EnergyHubData>(name);
    data = made_.get();
  }
  // Later code reads data->Process without a null check, so a record lacking one gets an idle
  // process before Bind.
  if (!data->Process) {
    engine::Log::Line("EnergyHub " + name + ": the saved hub has no burn; it starts idle");
    data->Process = std::make_unique<DataStructures::ProcessData>(name, false);
  }
  if (data->EnergyAmount < 0) {
    engine::Log::Line("EnergyHub " + name + ": a negative amount of energy (" +
                      std::to_string(data->EnergyAmount) + ") is read as 0");
    data->EnergyAmount = 0;
  }
  process.Bind(*this, data->Process.get());
  process.duration = Duration();
}

void EnergyHub::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kEnergyHubs, UniqueName());
}

// Computed on demand because it depends on the tutorial and on EnergyAmount, so callers copy it
// into process.duration again before relying on it. With the default multipliers, 25 waste gives
// 25 energy and 25 x 10 = 250 seconds.
int EnergyHub::Duration() const {
  if (GameHooks::Of(world()).tutorialRunning() || !data) return 0;
  return Saturated(static_cast<int64_t>(secondsMultiplier) * data->EnergyAmount);
}

// Time stays set when the burn ends, so this holds for a ready hub as well as a burning one.
bool EnergyHub::IsWorking() const {
  return data && data->Process && data->Process->Time;
}

EnergyHubUI* EnergyHub::Panel() const {
  UIController* ui = UIController::Of(world());
  return ui ? ui->Screen<EnergyHubUI>() : nullptr;
}

void EnergyHub::GenerateEnergy(engine::GameObject* recycleView, engine::GameObject* loadingView) {
  // A burning or ready hub keeps its burn: starting again would lose the energy it holds.
  if (!data || process.CurrentState() != TimedProcess::State::Idle) return;
  Wallet& wallet = Wallet::Of(world());
  // Read once, so the energy credited and the waste taken come from the same number.
  const int waste = wallet.Balance(Resource::Waste);
  EnergyHubUI* panel = Panel();
  if (waste <= 0) {
    if (panel) panel->ShowEnoughPanel();
    return;
  }
  // The burn and the waste it takes are saved as one action: a kill leaves both or neither.
  RecordAction burning(world());
  data->Id = UniqueName();
  data->EnergyAmount = Saturated(static_cast<int64_t>(waste) * energyMultiplier);
  data->Process->Id = data->Id;
  // Setting Time is what turns an idle record into a burning one; the elapsed time counts from
  // here.
  data->Process->Time = world().clock.UtcNow();
  data->Process->Skipped = false;
  if (recycleView) recycleView->SetActive(false);
  if (loadingView) loadingView->SetActive(true);
  UIController::Sound(world(), kSoundRecycle);
  SaveData();
  // If the wallet refuses the payment, the balance is set to 0, since the burn has been credited
  // with all of it.
  if (!wallet.Spend(Resource::Waste, waste)) wallet.Set(Resource::Waste, 0);
  // False skips the tutorial's check on closing, so the panel closes even during the recycle step.
  if (panel) panel->Hide(false);
  GameHooks::Of(world()).incrementTask("recycle", data->EnergyAmount);
  // Must follow the new EnergyAmount: before that, Duration would give the length of the previous
  // amount.
  process.duration = Duration();
  process.StartPolling();
}

// The bar is updated before the process is checked, because the check can finish the burn and make
// the panel switch its views.
void EnergyHub::CheckProcess() {
  process.duration = Duration();
  // Only the hub the panel shows drives the panel's bar.
  if (EnergyHubUI* panel = Panel(); panel && panel->hub.get() == this && data && data->Process->Time)
    panel->SetTime(process.Elapsed(), process.duration);
  process.Check();
}

void EnergyHub::FinishGenerateEnergy() {
  // Reached through the process, which has cancelled the poll and set the flags already.
  if (InfoUI* info = infoUI.get()) info->Hide();
  if (engine::GameObject* view = productView.get()) view->SetActive(true);
  SaveData();
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) hooks.tutorialFocusObject();
  if (EnergyHubUI* panel = Panel()) panel->Refresh(*this);
}

// A permitted collection is reported to the tutorial at once, before anything is paid. Call it
// only after the other conditions hold, or an early tap would advance the tutorial.
bool EnergyHub::TutorialAllowsCollecting() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::CollectEnergy, PlacedName())) return false;
  hooks.tutorialDid(TutorialAct::CollectEnergy, PlacedName());
  return true;
}

void EnergyHub::CollectEnergy() {
  // Pays once, and only for a finished burn: whatever view asks, the record decides.
  if (!data || process.CurrentState() != TimedProcess::State::Finished) return;
  if (!TutorialAllowsCollecting()) return;
  // The emptied hub is saved as one action; the energy and XP fly and count when they land.
  RecordAction collecting(world());
  // Kept in a local because the record's amount is zeroed below while the pickups and the
  // experience still depend on it. 40 energy with an xpMultiplier of 2 throws 80 experience.
  const int energy = data->EnergyAmount;
  ProductionCommon::ThrowPickups(world(), productIcon ? productIcon->transform : transform(), "Energy",
                                 energy, kEnergySpeed, Saturated(static_cast<int64_t>(xpMultiplier) * energy),
                                 kXPSpeed);
  if (engine::GameObject* view = productView.get()) view->SetActive(false);
  process.Collect();
  data->EnergyAmount = 0;
  if (AudioManager* a = sfx.get()) a->PlayOneShot(kSoundCollect);
  if (DataManager* store = world().Service<DataManager>())
    store->RemoveData(RecordKeys::kEnergyHubs, UniqueName());
  if (EnergyHubUI* panel = Panel()) panel->Refresh(*this);
}

void EnergyHub::Complete() {
  if (GameHooks::Of(world()).tutorialRunning()) return;
  if (process.CurrentState() != TimedProcess::State::Running) return;
  ProductionCommon::OfferSkip(*this, "SkipProcess", process.CurrentSkipCost(), [this] { SkipProcess(); });
}

void EnergyHub::SkipProcess() {
  // The length may have changed while the dialog was open, for example when a tutorial started, so
  // it is refreshed before the process goes to PaySkip.
  process.duration = Duration();
  ProductionCommon::PaySkip(world(), process, /*clearFree=*/false);
}

void EnergyHub::Choose() {
  UIController* ui = UIController::Of(world());
  // These checks come before the tutorial is asked, so a tap that cannot select the hub is not
  // reported as a step done.
  if (IsEditing() || (ui && ui->BuildingOrConstructionShown())) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::Select, PlacedName())) return;
  hooks.tutorialDid(TutorialAct::Select, PlacedName());
  if (EnergyHubUI* panel = Panel()) panel->Show(this);
  Squash();
}
