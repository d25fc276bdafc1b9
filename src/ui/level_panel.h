#pragma once
// The experience bar and the player's level, as the wallet holds them. XP pickups land here and
// credit the wallet, whose rule for experience levels up (PlayerManager::AddXP); the bar redraws
// after every change.
#include "platform/component.h"
#include "ui/side_panel.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class LevelPanel : public SidePanel {
 public:
  SEABED_COMPONENT(LevelPanel)
  static void Describe(engine::Fields<LevelPanel>& f);

  engine::Ref<engine::Text> levelText;  // "Icon/LevelText"
  engine::Ref<engine::Slider> xpBar;    // "XP"
  // What the bar shows: the player's XP and level, and the XP cap of the level.
  int currentXp = 0;
  int currentLevel = 1;
  int xpMultiplier = 0;

  void EnterItem(int amount) override { AddXP(amount); }
  // Credits `amount` XP to the wallet.
  void AddXP(int amount);
  // Reads the level and XP and draws them.
  void ShowContent();

  void Awake() override;
};
