#include "game_registry.h"

#include "platform/fields.h"
#include "platform/platform_types.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
  engine::RegisterPlatformTypes(registry);
  RegisterSubsystems(registry);
}
