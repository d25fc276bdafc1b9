#include "production/production_types.h"

#include "platform/fields.h"
#include "production/farming_ui.h"
#include "production/farmland.h"
#include "production/plant_info_ui.h"

void RegisterProductionTypes(engine::TypeRegistry& registry) {
  registry.Register<Farmland>();
  registry.Register<FarmingUI>();
  registry.Register<PlantInfoUI>();
}
