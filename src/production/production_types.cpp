#include "production/production_types.h"

#include "platform/fields.h"
#include "production/farming_ui.h"
#include "production/farmland.h"
#include "production/plant_info_ui.h"
#include "ui/screen_registry.h"

void RegisterProductionTypes(engine::TypeRegistry& registry) {
  registry.Register<Farmland>();
  registry.Register<FarmingUI>();
  registry.Register<PlantInfoUI>();

  // The farming panel's plant, tool and food panels close together.
  const auto hideAll = [](FarmingUI& farming) {
    farming.HidePlantPanel();
    farming.HideToolPanel();
    farming.HideEatPanel();
  };
  ScreenRegistry::Global()
      .Add<FarmingUI>(FarmingUI::kEventName, ScreenOpening::ClosesFarming)
      .ClosesWith(ScreenGroup::Interactions, hideAll)
      .ClosesWith(ScreenGroup::Farming, hideAll);
}
