#include "game_registry.h"

#include "ambient/ambient_types.h"
#include "core/core_types.h"
#include "platform/fields.h"
#include "platform/platform_types.h"
#include "production/production_types.h"
#include "shop/shop_types.h"
#include "ui/ui_types.h"
#include "world/world_types.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
  engine::RegisterPlatformTypes(registry);
  RegisterCoreTypes(registry);
  RegisterWorldTypes(registry);
  RegisterProductionTypes(registry);
  RegisterShopTypes(registry);
  RegisterUiTypes(registry);
  RegisterAmbientTypes(registry);
}
