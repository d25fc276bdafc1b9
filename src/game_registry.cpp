#include "game_registry.h"

#include "core/core_types.h"
#include "platform/fields.h"
#include "platform/platform_types.h"
#include "shop/shop_types.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
  engine::RegisterPlatformTypes(registry);
  RegisterCoreTypes(registry);
  RegisterShopTypes(registry);
}
