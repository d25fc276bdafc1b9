/*
 * Keeps open panels from piling up and handles the Escape, M and Space keys. Awake copies the
 * registered entries into slots, pairing each with the screen found under the root, and Start
 * relies on those slots to subscribe to the announcing panels. From then on an announcement
 * reaches ShowEvent, which looks up the entry and runs other screens' close callbacks through
 * Close. GoBack searches the same slots for the one screen to close. A slot may hold no screen, so
 * the loops check for null first.
 */
#include "ui/ui_controller.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/extensions.h"
#include "core/game_manager.h"
#include "core/game_settings.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/purchases/purchase_service.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"
#include "ui/complete_ui.h"
#include "ui/content_ui.h"
#include "ui/hud.h"
#include "ui/screens.h"
#include "ui/side_panel.h"
#include "ui/storage_ui.h"

void UIController::Describe(engine::Fields<UIController>& f) {
  f.add("showAds", &UIController::showAds);
  f.property("SFX", [](const UIController& u) { return u.SFX; });
  f.property("CurrentContent", [](const UIController& u) { return u.CurrentContent; });
  f.property("HUD", [](const UIController& u) { return u.HUD; });
  f.property("StorageUI", [](const UIController& u) { return u.StorageUI; });
  f.property("CompleteUI", [](const UIController& u) { return u.CompleteUI; });
  f.property("panels", [](const UIController& u) { return u.panels; });
  f.method("AllClearBuildsUI", &UIController::AllClearBuildsUI);
  f.method("ClearIntectionsUI", &UIController::ClearIntectionsUI);
  f.method("Back", &UIController::Back);
}

// Null without a GameManager, and also when its uiController is some other type, so a caller must
// test the result as Sound does.
UIController* UIController::Of(const engine::World& world) {
  const GameManager* game = world.Service<GameManager>();
  return game ? dynamic_cast<UIController*>(game->uiController.get()) : nullptr;
}

void UIController::Sound(const engine::World& world, int index) {
  if (UIController* ui = Of(world)) ui->PlaySound(index);
}

void UIController::PlaySound(int index) const {
  if (AudioManager* sfx = SFX.get()) sfx->PlayOneShot(index);
}

void UIController::Awake() {
  SFX = GetComponentInChildren<AudioManager>(true);
  HUD = GetComponentInChildren<::HUD>(true);
  StorageUI = GetComponentInChildren<::StorageUI>(true);
  CompleteUI = GetComponentInChildren<::CompleteUI>(true);
  screens_.clear();
  // The entries are copied, so one registered after this point gets no slot here. An entry whose
  // screen is not found still gets its slot, which SetScreen can fill later.
  for (const ScreenEntry& entry : ScreenRegistry::Of(world()).Entries())
    screens_.push_back({entry, Extensions::FindByTypeName(*gameObject, entry.type)});
  panels.clear();
  for (SidePanel* panel : GetComponentsInChildren<SidePanel>(true))
    panels.emplace_back(panel);
}

engine::Component* UIController::Screen(std::string_view type) const {
  for (const Slot& slot : screens_) {
    if (slot.entry.type == type) return slot.screen.get();
  }
  return nullptr;
}

void UIController::SetScreen(std::string_view type, engine::Component* screen) {
  for (Slot& slot : screens_) {
    if (slot.entry.type == type) {
      slot.screen = screen;
      return;
    }
  }
  // An unregistered type name gets an entry without event, closes or back: Screen finds it, while
  // Start, Close and GoBack pass it over.
  Slot slot;
  slot.entry.type = std::string(type);
  slot.screen = screen;
  screens_.push_back(std::move(slot));
}

void UIController::Start() {
  for (const auto& panel : panels) {
    // Locked panels keep the state they have; for the others the flag and the object are switched
    // off together so that they agree.
    if (panel && !panel->locked) {
      panel->show = false;
      panel->gameObject->SetActive(false);
    }
  }
  for (const Slot& slot : screens_) {
    if (slot.entry.event.empty()) continue;
    if (auto* panel = dynamic_cast<ContentUI*>(slot.screen.get())) {
      panel->ShowEvent.Add(
          this, [this](const std::string& ui, bool isShow) { ShowEvent(ui, isShow); }, "ShowEvent");
    }
  }
}

// Escape goes back and M mutes; the Space key opens the reward panel without a chest: a
// developer's tool.
void UIController::Update() {
  const engine::Input& input = world().Get<engine::Input>();
  if (input.GetKeyDown(engine::Key::Escape)) GoBack();
  if (input.GetKeyDown(engine::Key::M)) {
    GameSettings& settings = GameSettings::Of(world());
    settings.SetMuted(!settings.muted());
  }
  if (!input.GetKeyDown(engine::Key::Space)) return;
  if (!GameManager::DeveloperTools(world())) return;
  if (auto* reward = Screen<IRewardUI>("RewardUI")) reward->Show(showAds);
}

bool UIController::GoBack() {
  // The store's confirmation sits over everything: Escape cancels the purchase, as its cancel
  // button does.
  if (world().Get<engine::PurchaseService>().Decline(engine::PurchaseFailureReason::UserCancelled))
    return true;
  if (HUD && HUD->CloseShownPopup()) return true;
  const Slot* top = nullptr;
  int topOrder = 0;
  for (const Slot& slot : screens_) {
    auto* screen = dynamic_cast<ContentUI*>(slot.screen.get());
    // Skipping a screen with neither a back nor a close also guarantees that closes.front() below
    // has an element to read.
    if (!screen || !screen->isShow() || (!slot.entry.back && slot.entry.closes.empty())) continue;
    const int order = screen->canvas ? screen->canvas->sortingOrder : 0;
    // The first candidate is taken whatever its order, even a negative one; after that only a
    // strictly higher order replaces it. With orders 5, 8 and 8 the second screen wins, and the
    // third, being equal, does not.
    if (!top || order > topOrder) {
      top = &slot;
      topOrder = order;
    }
  }
  if (!top) return false;
  if (top->entry.back)
    top->entry.back(*top->screen);
  else
    top->entry.closes.front().close(*top->screen);
  return true;
}

SidePanel* UIController::FindPanel(const std::string& name) const {
  for (const auto& panel : panels) {
    if (panel && panel->name() == name) return panel.get();
  }
  return nullptr;
}

const UIController::Slot* UIController::Announcing(const std::string& event) const {
  for (const Slot& slot : screens_) {
    if (!slot.entry.event.empty() && slot.entry.event == event) return &slot;
  }
  return nullptr;
}

void UIController::ShowEvent(const std::string& ui, bool isShow) {
  // Listeners hear of openings and closings alike, before the bars change or another panel is
  // closed.
  ScreenShown.Invoke(ui, isShow);
  ::HUD* hud = HUD.get();
  if (!isShow) {
    if (hud) {
      hud->ShowTopPanel();
      hud->ShowBottomPanel();
    }
    return;
  }
  if (hud) hud->HideBottomPanel();
  const Slot* announcing = Announcing(ui);
  // A name that no entry announces counts as Nothing: the bottom bar stays hidden, but no panel is
  // closed.
  const ScreenOpening opening = announcing ? announcing->entry.opening : ScreenOpening::Nothing;
  auto closeInteractions = [&] {
    Close(ScreenGroup::Cursor);
    ClearIntectionsUI();
    // Hidden a second time because a panel closed just above may announce its own closing, and
    // that nested ShowEvent brings both bars back.
    if (::HUD* h = HUD.get()) h->HideBottomPanel();
  };
  switch (opening) {
    case ScreenOpening::Nothing:
      break;
    case ScreenOpening::ClosesInteractions:
      closeInteractions();
      break;
    case ScreenOpening::ClosesInteractionsAndBuildings:
      closeInteractions();
      AllClearBuildsUI();
      break;
    case ScreenOpening::ClosesFarming:
      Close(ScreenGroup::Farming);
      break;
    case ScreenOpening::ClosesFarmingAndBars:
      Close(ScreenGroup::Farming);
      // The bars are hidden after the closes, since a panel announcing its closing would show them
      // again.
      if (::HUD* h = HUD.get()) {
        h->HideTopPanel();
        h->HideBottomPanel();
      }
      break;
  }
}

// Runs the matching callbacks whether or not the screen is shown, so a callback must cope with a
// hidden screen. The screen being opened is not spared: its opening must not close a group it
// belongs to. A callback must not add a slot through SetScreen either, as growing the vector would
// invalidate this loop.
void UIController::Close(ScreenGroup group) {
  for (const Slot& slot : screens_) {
    engine::Component* screen = slot.screen.get();
    if (!screen) continue;
    for (const ScreenEntry::Close& close : slot.entry.closes) {
      if (close.group == group) close.close(*screen);
    }
  }
}

void UIController::AllClearBuildsUI() {
  Close(ScreenGroup::Buildings);
}

void UIController::ClearIntectionsUI() {
  Close(ScreenGroup::Interactions);
}

bool UIController::BuildingOrConstructionShown() const {
  for (const Slot& slot : screens_) {
    if (!slot.entry.holdsBuildingTaps) continue;
    if (const auto* panel = dynamic_cast<const ContentUI*>(slot.screen.get()); panel && panel->isShow())
      return true;
  }
  return false;
}

int UIController::TopSortingOrder() const {
  int top = 0;
  for (const engine::Canvas* canvas : GetComponentsInChildren<engine::Canvas>()) {
    // A nested canvas that does not override sorting is left out, since its own number does not
    // decide where it draws. A root at 0, an overriding canvas at 10 and a plain nested one at 50
    // give 10. The result is never below 0.
    if (canvas->enabled() && (canvas->overrideSorting || canvas->isRootCanvas()))
      top = std::max(top, canvas->sortingOrder);
  }
  return top;
}
