#include "ui/level_panel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/hooks.h"
#include "core/player_manager.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "ui/parts.h"
#include "ui/population_panel.h"

void LevelPanel::Describe(engine::Fields<LevelPanel>& f) {
  DescribeBase(f);
  f.property("currentXp", [](const LevelPanel& p) { return p.currentXp; });
  f.property("currentLevel", [](const LevelPanel& p) { return p.currentLevel; });
  f.property("xpMultiplier", [](const LevelPanel& p) { return p.xpMultiplier; });
  f.method("AddXP", &LevelPanel::AddXP);
}

int LevelPanel::CapFor(int multiplier, int level) {
  // A level far beyond play (an edited save) caps at the largest int instead of wrapping.
  const int64_t cap = int64_t{multiplier} * std::max(level, 1);
  return static_cast<int>(std::clamp<int64_t>(cap, 0, std::numeric_limits<int>::max()));
}

void LevelPanel::Awake() {
  populationPanel = world().FindObjectOfType<::PopulationPanel>(true);
  levelText = FindPart<engine::Text>(*gameObject, "Icon/LevelText");
  xpBar = FindPart<engine::Slider>(*gameObject, "XP");
  LoadData();
  ShowContent();
}

void LevelPanel::LoadData() {
  PlayerManager* player = PlayerManager::Instance;
  if (!player || !player->GetData()) return;
  currentLevel = player->GetData()->Level;
  currentXp = player->GetData()->XP;
  xpMultiplier = CapFor(player->XPMultiplier(), currentLevel);
}

void LevelPanel::ShowContent() {
  if (levelText) levelText->text = std::to_string(currentLevel);
  if (xpBar) {
    xpBar->SetMaxValue(static_cast<float>(xpMultiplier));
    xpBar->SetValue(static_cast<float>(currentXp));
  }
  if (PlayerManager* player = PlayerManager::Instance) {
    player->SetData("Level", currentLevel);
    player->SetData("XP", currentXp);
  }
}

void LevelPanel::AddXP(int amount) {
  currentXp = std::clamp(currentXp + amount, 0, xpMultiplier);
  ShowContent();
  if (currentXp == xpMultiplier) LevelUp();
}

void LevelPanel::LevelUp() {
  currentXp = 0;
  ++currentLevel;
  // The same rule as at load: a level reached in play needs what it needs after a restart.
  if (PlayerManager* player = PlayerManager::Instance)
    xpMultiplier = CapFor(player->XPMultiplier(), currentLevel);
  if (::PopulationPanel* population = populationPanel.get()) population->UpgradeCapacity();
  ShowContent();
  GameHooks::Of(world()).showLevelUp();
}
