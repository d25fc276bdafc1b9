/*
 * Keeps the level text and the XP bar in step with the player's record. The panel never adds to
 * its own numbers: AddXP credits the wallet, and the wallet's Changed event brings ShowContent
 * back to read the record again.
 */
#include "ui/level_panel.h"

#include <string>

#include "core/player_manager.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/world.h"

void LevelPanel::Describe(engine::Fields<LevelPanel>& f) {
  DescribeBase(f);
  f.part("levelText", &LevelPanel::levelText, "Icon/LevelText");
  f.part("xpBar", &LevelPanel::xpBar, "XP");
  f.property("currentXp", [](const LevelPanel& p) { return p.currentXp; });
  f.property("currentLevel", [](const LevelPanel& p) { return p.currentLevel; });
  f.property("xpMultiplier", [](const LevelPanel& p) { return p.xpMultiplier; });
  f.method("AddXP", &LevelPanel::AddXP);
}

void LevelPanel::Awake() {
  // Runs for a change of any resource, not just XP. ShowContent must therefore not credit the
  // wallet itself, or it would set itself off again.
  Wallet::Of(world()).Changed.Add(this, [this](const ResourceChange&) { ShowContent(); });
  ShowContent();
  // The bars write the player's numbers back when they first draw: the record is there from
  // the first start on.
  if (PlayerManager* player = world().Service<PlayerManager>()) player->SaveData();
}

void LevelPanel::ShowContent() {
  // Without a player or a record the fields keep their last values, at first level 1 with 0 XP,
  // and are still drawn.
  if (const PlayerManager* player = world().Service<PlayerManager>(); player && player->GetData()) {
    currentLevel = player->GetData()->Level;
    currentXp = player->GetData()->XP;
    xpMultiplier = player->XPCap();
  }
  if (levelText) levelText->text = std::to_string(currentLevel);
  if (xpBar) {
    xpBar->SetMaxValue(static_cast<float>(xpMultiplier));
    xpBar->SetValue(static_cast<float>(currentXp));
  }
}

void LevelPanel::AddXP(int amount) {
  Wallet::Of(world()).Credit(Resource::XP, amount);
}
