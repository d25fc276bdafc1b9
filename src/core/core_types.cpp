#include "core/core_types.h"

#include "core/main_timer.h"
#include "platform/fields.h"

void RegisterCoreTypes(engine::TypeRegistry& registry) {
  registry.Register<MainTimer>();
}
