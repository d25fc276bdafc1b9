#include "core/core_types.h"

#include "core/main_timer.h"
#include "core/records/data_manager.h"
#include "platform/fields.h"

void RegisterCoreTypes(engine::TypeRegistry& registry) {
  registry.Register<MainTimer>();
  // The store wakes before the other components of its scene: their start-up reads records.
  registry.Register<DataManager>(-1000);
}
