#pragma once
// The UI root's registry of screens. Every other part reaches a screen through it
// (GameManager::Instance->UIController()->HUD, ->StorageUI ...), and it keeps the screens from
// piling up: every full panel announces its opening and closing (ContentUI::ShowEvent), and the
// controller then hides the HUD's bars and closes the panels that must not stay open with it.
//
// The screens of other subsystems sit in slots found by their type name under the root; an
// empty slot (the screen is not built, or not in this scene) skips every call to it. See
// ui/screens.h for what the controller calls on each.
#include <string>
#include <vector>

#include "platform/component.h"

class AudioManager;
class CompleteUI;
class ContentUI;
class HUD;
class SidePanel;
class StorageUI;

class UIController : public engine::Component {
 public:
  SEABED_COMPONENT(UIController)
  static void Describe(engine::Fields<UIController>& f);

  // Passed to the reward panel that the Space key opens.
  bool showAds = false;
  // Plays the interface sounds by clip index.
  engine::Ref<AudioManager> SFX;
  // The full panel shown last.
  engine::Ref<ContentUI> CurrentContent;

  engine::Ref<::HUD> HUD;
  engine::Ref<engine::Component> BuildingUI;
  engine::Ref<engine::Component> FarmingUI;
  engine::Ref<engine::Component> LevelUpUI;
  engine::Ref<engine::Component> OrderUI;
  engine::Ref<::StorageUI> StorageUI;
  engine::Ref<engine::Component> StoreUI;
  engine::Ref<engine::Component> CursorUI;
  engine::Ref<engine::Component> ConstructionUI;
  engine::Ref<engine::Component> CreatureUI;
  engine::Ref<engine::Component> TradeUI;
  engine::Ref<engine::Component> RewardUI;
  engine::Ref<engine::Component> FieldUI;
  engine::Ref<::CompleteUI> CompleteUI;
  engine::Ref<engine::Component> ObstacleUI;
  engine::Ref<engine::Component> EnergyHubUI;
  engine::Ref<engine::Component> BakeryUI;
  engine::Ref<engine::Component> DailyTasksUI;
  engine::Ref<engine::Component> IAPManager;
  engine::Ref<engine::Component> DailyGoldUI;

  std::vector<engine::Ref<SidePanel>> panels;

  // The controller of the running game, from its first frame on (through GameManager).
  static UIController* Current();
  // Plays interface sound `index` through the running game's controller, if there is one.
  static void Sound(int index);
  void PlaySound(int index) const;

  // The first side panel whose object is named `name`, or null.
  SidePanel* FindPanel(const std::string& name) const;
  // The listener of every full panel's ShowEvent.
  void ShowEvent(const std::string& ui, bool isShow);
  // Closes every building panel.
  void AllClearBuildsUI();
  // Closes the interaction panels (edit, construction, the farming panels).
  void ClearIntectionsUI();
  // The edit panel or the construction panel is open: taps on buildings are ignored then.
  bool BuildingOrConstructionShown() const;
  // The highest sorting order among the canvases shown under the UI root: a pop-up opened over
  // whatever is on the screen sorts above it.
  int TopSortingOrder() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::vector<ContentUI*> FullPanels() const;
};
