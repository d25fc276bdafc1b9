#include "rewards/rewards_types.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "rewards/level_event.h"
#include "rewards/level_up_ui.h"
#include "rewards/reward_items.h"
#include "rewards/reward_ui.h"
#include "rewards/rewards.h"
#include "ui/screen_registry.h"
#include "ui/ui_controller.h"

void RegisterRewardsTypes(engine::TypeRegistry& registry) {
  registry.Register<LevelEvent>();
  registry.Register<LevelUpUI>();
  registry.Register<RewardItem>();
  registry.Register<UnlockItem>();
  registry.Register<Rewards>();
  registry.Register<RewardUI>();
  registry.Register<Chest>();

  // Both screens are left only by their Claim: Escape does not close them.
  ScreenRegistry& screens = ScreenRegistry::Global();
  screens.Add<LevelUpUI>(LevelUpUI::kEventName, ScreenOpening::ClosesInteractionsAndBuildings);
  screens.Add<RewardUI>(RewardUI::kEventName, ScreenOpening::ClosesInteractionsAndBuildings);

  // A level-up opens its panel (the table's owner answers: the panel lives under the UI root).
  GameHooks::Answer<LevelEvent>(&GameHooks::showLevelUp, [](LevelEvent& table) {
    UIController* ui = UIController::Of(table.world());
    if (LevelUpUI* panel = ui ? ui->Screen<LevelUpUI>() : nullptr) panel->Show();
  });
}
