#include "daily/daily_types.h"

#include "core/hooks.h"
#include "daily/daily_gold.h"
#include "daily/daily_tasks_manager.h"
#include "daily/daily_tasks_ui.h"
#include "daily/elixir_reward.h"
#include "platform/fields.h"
#include "rewards/reward_ui.h"
#include "ui/screen_registry.h"

void RegisterDailyTypes(engine::TypeRegistry& registry) {
  registry.Register<DailyTasksManager>();
  registry.Register<DailyTasksUI>();
  registry.Register<DailyTaskItemUI>();
  registry.Register<DailyGold>();
  registry.Register<DailyGoldUI>();
  registry.Register<ElixirReward>();

  // Both open over everything and close every building panel; Escape closes them.
  ScreenRegistry& screens = ScreenRegistry::Global();
  screens.Add<DailyTasksUI>(DailyTasksUI::kEventName, ScreenOpening::ClosesInteractionsAndBuildings)
      .GoesBackWith([](DailyTasksUI& panel) { panel.Hide(false); });
  screens.Add<DailyGoldUI>(DailyGoldUI::kEventName, ScreenOpening::ClosesInteractionsAndBuildings)
      .GoesBackWith([](DailyGoldUI& panel) { panel.HidePanel(); });

  // The buildings below the reward panel (the appointments) open it through this slot. The
  // daily tasks answer it for them, being above both: the panel is no world service of its own.
  GameHooks::Answer<DailyTasksManager>(
      &GameHooks::showRewards,
      [](DailyTasksManager& tasks, const std::vector<RewardEntry>& entries, bool showAds) {
        RewardUI* panel = RewardUI::Of(tasks.world());
        if (!panel || panel->isShow()) return false;
        Rewards::Event bundle;
        for (const RewardEntry& entry : entries)
          bundle.Rewards.push_back({entry.Name, entry.Render, {}, entry.Amount});
        panel->Show(bundle, showAds);
        return true;
      });

  // Every action of the game that a task counts reports it here.
  GameHooks::Answer<DailyTasksManager>(
      &GameHooks::incrementTask,
      [](DailyTasksManager& tasks, const std::string& id, int amount) { tasks.IncrementTask(id, amount); });
}
