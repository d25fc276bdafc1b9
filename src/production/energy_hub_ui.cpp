/*
 * Shows one hub at a time with the wallet's waste and energy, and passes its buttons on to that
 * hub. Show stores the hub and SetContent picks the view from the hub's state; while a burn runs,
 * the hub's polling calls SetTime, which rewrites the text and starts the bar once. The timing
 * flag and the tween under BarTag belong together and are reset as a pair by RestartBar. Hide
 * drops the hub, which also stops its updates from reaching the panel.
 */
#include "production/energy_hub_ui.h"

#include <algorithm>

#include "core/hooks.h"
#include "core/timed_process.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/energy_hub.h"
#include "production/production_common.h"
#include "ui/ui_controller.h"

namespace {
// Used for opening, for closing and for the tutorial's close check, so all three must agree on it.
constexpr const char* kEventName = "EnergyHub";
}  // namespace

void EnergyHubUI::Describe(engine::Fields<EnergyHubUI>& f) {
  ContentUI::DescribeBase(f);
  f.part("wasteText", &EnergyHubUI::wasteText, "Content/Panel/Waste/Amount");
  f.part("energyText", &EnergyHubUI::energyText, "Content/Panel/Energy/Amount");
  f.part("timeText", &EnergyHubUI::timeText, "Content/Panel/Time/Text");
  f.part("recycleView", &EnergyHubUI::recycleView, "Content/Panel/RecycleView");
  f.part("loadingView", &EnergyHubUI::loadingView, "Content/Panel/LoadingView");
  f.part("collectView", &EnergyHubUI::collectView, "Content/Panel/CollectView");
  f.part("enoughContent", &EnergyHubUI::enoughContent, "EnoughPanel");
  f.part("enoughPanel", &EnergyHubUI::enoughPanel, "EnoughPanel/Panel");
  f.part("enoughBackground", &EnergyHubUI::enoughBackground, "EnoughPanel/Background");
  f.part("loadingFill", &EnergyHubUI::loadingFill, "Content/Panel/LoadingView/Fill");
  f.part("background", &EnergyHubUI::background, "Content/Background");
  f.part("panel", &EnergyHubUI::panel, "Content/Panel");
  f.property("hub", [](const EnergyHubUI& u) { return u.hub; });
  f.property("timing", [](const EnergyHubUI& u) { return u.timing; });
  f.property("showEnoughPanel", [](const EnergyHubUI& u) { return u.showEnoughPanel; });
  f.property("fillAmount",
             [](const EnergyHubUI& u) { return u.loadingFill ? u.loadingFill->fillAmount : 0.0f; });
  f.method("Hide", &EnergyHubUI::Hide);
  f.method("GenerateEnergy", &EnergyHubUI::GenerateEnergy);
  f.method("CollectEnergy", &EnergyHubUI::CollectEnergy);
  f.method("ShowEnoughPanel", &EnergyHubUI::ShowEnoughPanel);
  f.method("HideEnoughPanel", &EnergyHubUI::HideEnoughPanel);
}

void EnergyHubUI::Show(EnergyHub* shownHub) {
  if (!shownHub || isShow() || !ProductionCommon::PanelMayOpen(world())) return;
  hub = shownHub;
  SetContent(shownHub);
  UIController::Sound(world(), kSoundOpens);
  ShowFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

void EnergyHubUI::Hide(bool tutorial) {
  GameHooks& hooks = GameHooks::Of(world());
  if (tutorial && !hooks.tutorialAllows(TutorialAct::ClosePanel, kEventName)) return;
  // Runs even when the panel is already closed, because the isShow check comes after it.
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  if (!isShow()) return;
  UIController::Sound(world(), kSoundCloses);
  // With no hub stored, a polling hub no longer matches and cannot start the bar again behind the
  // closed panel.
  hub = nullptr;
  RestartBar();
  HideFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

// A null view matches none of the three, so all of them are switched off.
void EnergyHubUI::ShowOnly(engine::GameObject* view) {
  for (engine::GameObject* each : {recycleView.get(), loadingView.get(), collectView.get()}) {
    if (each) each->SetActive(each == view);
  }
}

// Clearing timing matters as much as killing the tween: while it is true, SetTime returns before
// starting a new bar.
void EnergyHubUI::RestartBar() {
  world().tweens.Kill(BarTag());
  timing = false;
}

// A null hub refreshes only the two wallet amounts and leaves the time, bar and views alone.
void EnergyHubUI::SetContent(EnergyHub* shownHub) {
  const Wallet& wallet = Wallet::Of(world());
  const int waste = wallet.Balance(Resource::Waste);
  if (wasteText) wasteText->text = std::to_string(waste);
  if (energyText) energyText->text = std::to_string(wallet.Balance(Resource::Energy));
  if (!shownHub) return;
  // Widened before multiplying so that a large balance cannot overflow an int. 12 waste at 2
  // energy each previews 12 x 2 x 10 = 240 seconds; for a running burn, SetTime below replaces
  // this text with the time left.
  const int64_t preview =
      static_cast<int64_t>(std::max(waste, 0)) * shownHub->EnergyMultiplier() * kPreviewSecondsPerEnergy;
  if (timeText)
    timeText->text =
        ProductionCommon::MinutesSeconds(engine::TimeSpan::FromSeconds(static_cast<double>(preview)));
  // Has to precede the switch, or SetTime would take the old bar for the current one and leave it
  // running.
  RestartBar();
  switch (shownHub->State()) {
    case TimedProcess::State::Finished:
      ShowOnly(collectView.get());
      break;
    case TimedProcess::State::Running:
      ShowOnly(loadingView.get());
      SetTime(shownHub->Elapsed(), shownHub->Duration());
      break;
    case TimedProcess::State::Idle:
      ShowOnly(recycleView.get());
      break;
  }
}

void EnergyHubUI::SetTime(engine::TimeSpan time, int seconds) {
  const engine::TimeSpan remaining = TimedProcess::Remaining(time, seconds);
  if (timeText) timeText->text = ProductionCommon::MinutesSeconds(remaining);
  // Later calls stop here: the tween moves the bar by itself and only the text needs each update.
  if (timing || !loadingFill) return;
  timing = true;
  // The bar stands where the burn is and fills over the time left.
  const double total = std::max(seconds, 0);
  // With 200 seconds in total and 150 left, the bar starts at 1 - 150/200 = 0.25 and fills over
  // 150 seconds. A length of 0, as in the tutorial, gives a full bar and avoids dividing by zero.
  loadingFill->fillAmount = total > 0 ? static_cast<float>(1.0 - remaining.TotalSeconds() / total) : 1.0f;
  engine::Ref<EnergyHubUI> self = this;
  engine::TweenFillAmount(*loadingFill, 1, static_cast<float>(remaining.TotalSeconds()))
      ->SetEase(engine::Ease::Linear)
      .SetId(BarTag())
      .OnComplete([self] {
        // The panel may be gone by the time the tween ends, so the callback holds a reference it
        // can test.
        if (!self) return;
        self->ShowOnly(self->collectView.get());
        self->timing = false;
      });
}

void EnergyHubUI::Refresh(EnergyHub& changed) {
  if (isShow() && hub.get() == &changed) SetContent(&changed);
}

void EnergyHubUI::GenerateEnergy() {
  EnergyHub* shown = hub.get();
  if (!shown) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::Generate, shown->PlacedName())) return;
  hooks.tutorialDid(TutorialAct::Generate, shown->PlacedName());
  // The hub receives the views so that it can swap them itself, and only once a burn really
  // starts.
  shown->GenerateEnergy(recycleView.get(), loadingView.get());
}

void EnergyHubUI::CollectEnergy() {
  EnergyHub* shown = hub.get();
  if (!shown) return;
  // Comes before Hide, which clears the hub: the hub's own Refresh call only takes effect while it
  // is still the one shown.
  shown->CollectEnergy();
  ShowOnly(recycleView.get());
  Hide(true);
}

// Reached from the hub when there is no waste to burn; the main panel stays open beneath it.
void EnergyHubUI::ShowEnoughPanel() {
  ProductionCommon::OpenShortage(*this, enoughContent.get(), enoughPanel.get(), enoughBackground.get(),
                                 showEnoughPanel);
}

void EnergyHubUI::HideEnoughPanel() {
  ProductionCommon::CloseShortage(*this, enoughContent.get(), enoughPanel.get(), enoughBackground.get(),
                                  showEnoughPanel);
}
