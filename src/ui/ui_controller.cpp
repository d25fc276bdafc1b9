#include "ui/ui_controller.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/extensions.h"
#include "core/game_manager.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"
#include "ui/complete_ui.h"
#include "ui/content_ui.h"
#include "ui/hud.h"
#include "ui/screens.h"
#include "ui/side_panel.h"
#include "ui/storage_ui.h"

::UIController* GameManager::UIController() const {
  return dynamic_cast<::UIController*>(uiController.get());
}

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
}

UIController* UIController::Current() {
  return GameManager::Instance ? GameManager::Instance->UIController() : nullptr;
}

void UIController::Sound(int index) {
  if (UIController* ui = Current()) ui->PlaySound(index);
}

void UIController::PlaySound(int index) const {
  if (AudioManager* sfx = SFX.get()) sfx->PlayOneShot(index);
}

void UIController::Awake() {
  SFX = GetComponentInChildren<AudioManager>(true);
  HUD = GetComponentInChildren<::HUD>(true);
  StorageUI = GetComponentInChildren<::StorageUI>(true);
  CompleteUI = GetComponentInChildren<::CompleteUI>(true);
  const engine::GameObject& root = *gameObject;
  BuildingUI = Extensions::FindByTypeName(root, "BuildingUI");
  FarmingUI = Extensions::FindByTypeName(root, "FarmingUI");
  LevelUpUI = Extensions::FindByTypeName(root, "LevelUpUI");
  OrderUI = Extensions::FindByTypeName(root, "OrderUI");
  StoreUI = Extensions::FindByTypeName(root, "StoreUI");
  CursorUI = Extensions::FindByTypeName(root, "CursorUI");
  ConstructionUI = Extensions::FindByTypeName(root, "ConstructionUI");
  CreatureUI = Extensions::FindByTypeName(root, "CreatureUI");
  TradeUI = Extensions::FindByTypeName(root, "TradeUI");
  RewardUI = Extensions::FindByTypeName(root, "RewardUI");
  FieldUI = Extensions::FindByTypeName(root, "FieldUI");
  ObstacleUI = Extensions::FindByTypeName(root, "ObstacleUI");
  EnergyHubUI = Extensions::FindByTypeName(root, "EnergyHubUI");
  BakeryUI = Extensions::FindByTypeName(root, "BakeryUI");
  DailyTasksUI = Extensions::FindByTypeName(root, "DailyTasksUI");
  IAPManager = Extensions::FindByTypeName(root, "IAPManager");
  DailyGoldUI = Extensions::FindByTypeName(root, "DailyGoldUI");
  panels.clear();
  for (SidePanel* panel : GetComponentsInChildren<SidePanel>(true))
    panels.emplace_back(panel);
}

std::vector<ContentUI*> UIController::FullPanels() const {
  engine::Component* const order[] = {
      BuildingUI.get(),     FarmingUI.get(),  StorageUI.get(),   OrderUI.get(),  StoreUI.get(),
      ConstructionUI.get(), LevelUpUI.get(),  CreatureUI.get(),  TradeUI.get(),  FieldUI.get(),
      CompleteUI.get(),     ObstacleUI.get(), EnergyHubUI.get(), BakeryUI.get(), DailyGoldUI.get(),
      DailyTasksUI.get(),   RewardUI.get(),   IAPManager.get()};
  std::vector<ContentUI*> out;
  for (engine::Component* c : order) {
    if (auto* panel = dynamic_cast<ContentUI*>(c)) out.push_back(panel);
  }
  return out;
}

void UIController::Start() {
  for (const auto& panel : panels) {
    if (panel && !panel->locked) {
      panel->show = false;
      panel->gameObject->SetActive(false);
    }
  }
  for (ContentUI* panel : FullPanels()) {
    panel->ShowEvent.Add(
        this, [this](const std::string& ui, bool isShow) { ShowEvent(ui, isShow); }, "ShowEvent");
  }
}

void UIController::Update() {
  if (!world().Get<engine::Input>().GetKeyDown(engine::Key::Space)) return;
  if (auto* reward = As<IRewardUI>(RewardUI)) reward->Show(showAds);
}

SidePanel* UIController::FindPanel(const std::string& name) const {
  for (const auto& panel : panels) {
    if (panel && panel->name() == name) return panel.get();
  }
  return nullptr;
}

void UIController::ShowEvent(const std::string& ui, bool isShow) {
  ::HUD* hud = HUD.get();
  if (!isShow) {
    if (hud) {
      hud->ShowTopPanel();
      hud->ShowBottomPanel();
    }
    return;
  }
  if (hud) hud->HideBottomPanel();
  auto closeInteractions = [&] {
    if (auto* cursor = As<ICursorUI>(CursorUI)) cursor->ClearPanel();
    ClearIntectionsUI();
    if (::HUD* h = HUD.get()) h->HideBottomPanel();
  };
  auto closeFarming = [&] {
    if (auto* farming = As<IFarmingUI>(FarmingUI)) {
      farming->HidePlantPanel();
      farming->HideToolPanel();
      farming->HideEatPanel();
    }
  };
  static const char* const kClosingInteractions[] = {"Field",     "Order",      "Bakery",    "Storage",
                                                     "EnergyHub", "Obstacle",   "Complete",  "Store",
                                                     "Creature",  "DailyTasks", "DailyGold", "Trade"};
  for (const char* name : kClosingInteractions) {
    if (ui == name) {
      closeInteractions();
      return;
    }
  }
  if (ui == "IAP" || ui == "Level" || ui == "Reward") {
    closeInteractions();
    AllClearBuildsUI();
  } else if (ui == "Construction" || ui == "Farming") {
    closeFarming();
  } else if (ui == "Building") {
    closeFarming();
    if (::HUD* h = HUD.get()) {
      h->HideTopPanel();
      h->HideBottomPanel();
    }
  }
}

void UIController::AllClearBuildsUI() {
  if (::StorageUI* storage = StorageUI.get()) storage->HideContent(false);
  if (auto* orders = As<IOrderUI>(OrderUI)) orders->HideContent(true);
  if (auto* store = As<ITutorialHidable>(StoreUI)) store->Hide(true);
  if (auto* creatures = As<ITutorialHidable>(CreatureUI)) creatures->Hide(true);
  if (auto* trades = As<ITutorialHidable>(TradeUI)) trades->Hide(true);
  if (auto* field = As<IHidable>(FieldUI)) field->Hide();
  if (::CompleteUI* complete = CompleteUI.get()) complete->Hide();
  if (auto* obstacle = As<ITutorialHidable>(ObstacleUI)) obstacle->Hide(true);
  if (auto* hub = As<ITutorialHidable>(EnergyHubUI)) hub->Hide(true);
  if (auto* bakery = As<IHidable>(BakeryUI)) bakery->Hide();
}

void UIController::ClearIntectionsUI() {
  if (auto* construction = As<IHidable>(ConstructionUI)) construction->Hide();
  if (auto* building = As<IHidable>(BuildingUI)) building->Hide();
  if (auto* farming = As<IFarmingUI>(FarmingUI)) {
    farming->HidePlantPanel();
    farming->HideToolPanel();
    farming->HideEatPanel();
  }
}

bool UIController::BuildingOrConstructionShown() const {
  for (const engine::Component* slot : {BuildingUI.get(), ConstructionUI.get()}) {
    if (const auto* panel = dynamic_cast<const ContentUI*>(slot); panel && panel->isShow()) return true;
  }
  return false;
}

int UIController::TopSortingOrder() const {
  int top = 0;
  for (const engine::Canvas* canvas : GetComponentsInChildren<engine::Canvas>()) {
    if (canvas->enabled() && (canvas->overrideSorting || canvas->isRootCanvas()))
      top = std::max(top, canvas->sortingOrder);
  }
  return top;
}
