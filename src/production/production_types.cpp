/*
 * Connects the production components to the rest of the game: it registers their types, tells the
 * screen registry how their panels open and close, and answers the hook that drops waste on a
 * house. The callbacks registered here run later, when a screen group is closed or the hook is
 * called.
 */
#include "production/production_types.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "production/appointment_task.h"
#include "production/bakery.h"
#include "production/bakery_ui.h"
#include "production/energy_hub.h"
#include "production/energy_hub_ui.h"
#include "production/farming_ui.h"
#include "production/farmland.h"
#include "production/house.h"
#include "production/plant_info_ui.h"
#include "ui/screen_registry.h"
#include "world/builds.h"

void RegisterProductionTypes(engine::TypeRegistry& registry) {
  registry.Register<Farmland>();
  registry.Register<FarmingUI>();
  registry.Register<PlantInfoUI>();
  registry.Register<House>();
  registry.Register<EnergyHub>();
  registry.Register<EnergyHubUI>();
  registry.Register<Bakery>();
  registry.Register<BakeryUI>();
  registry.Register<BakeryProductView>();
  registry.Register<BakerySlotView>();
  registry.Register<AppointmentTask>();

  // The farming panel's plant, tool and food panels close together.
  const auto hideAll = [](FarmingUI& farming) {
    farming.HidePlantPanel();
    farming.HideToolPanel();
    farming.HideEatPanel();
  };
  ScreenRegistry& screens = ScreenRegistry::Global();
  // Both groups get the same callback, so closing either one hides all three farming panels.
  screens.Add<FarmingUI>(FarmingUI::kEventName, ScreenOpening::ClosesFarming)
      .ClosesWith(ScreenGroup::Interactions, hideAll)
      .ClosesWith(ScreenGroup::Farming, hideAll);
  screens.Add<EnergyHubUI>("EnergyHub", ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](EnergyHubUI& hub) { hub.Hide(true); });
  screens.Add<BakeryUI>("Bakery", ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](BakeryUI& bakery) { bakery.Hide(); });

  // The zeppelin's cargo lands on a house (the houses are the registry's children).
  GameHooks::Answer<Builds>(&GameHooks::generateWaste, [](Builds& builds, const std::string& name) {
    // The first house with the name decides the answer. False covers two cases, no such house and
    // a house that is already working, and in both nothing is generated; true means that
    // GenerateWaste was called.
    for (House* house : builds.gameObject->GetComponentsInChildren<House>(true)) {
      if (house->UniqueName() != name) continue;
      if (house->IsWorking()) return false;
      house->GenerateWaste();
      return true;
    }
    return false;
  });
}
