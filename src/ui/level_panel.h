#pragma once
// The experience bar and the player's level. XP pickups land here; reaching the cap of the
// level levels up: XP starts again from 0, the population capacity grows and the level-up
// screen opens.
//
// The cap of a level is PlayerManager::xpMultiplier x the level (50, 100, 150 ... with the
// default 50), the same whether the level was reached in this run or loaded at start, so one
// saved state always needs the same XP. XP above the cap is dropped, not carried over; a saved
// XP above the cap shows as a full bar and the next gain levels up.
#include "platform/component.h"
#include "ui/side_panel.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine
class PopulationPanel;

class LevelPanel : public SidePanel {
 public:
  SEABED_COMPONENT(LevelPanel)
  static void Describe(engine::Fields<LevelPanel>& f);

  engine::Ref<engine::Text> levelText;  // "Icon/LevelText"
  engine::Ref<engine::Slider> xpBar;    // "XP"
  int currentXp = 0;
  int currentLevel = 1;
  int xpMultiplier = 0;  // the XP cap of the current level
  engine::Ref<::PopulationPanel> populationPanel;

  // The cap for a level: the player manager's multiplier times the level (level 1 at least).
  static int CapFor(int multiplier, int level);

  void EnterItem(int amount) override { AddXP(amount); }
  void AddXP(int amount);
  // Draws the level and the bar, then writes both back through PlayerManager::SetData.
  void ShowContent();

  void Awake() override;

 private:
  void LoadData();
  void LevelUp();
};
