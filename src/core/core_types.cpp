/*
 * Puts the core's component types into the registry it is given, one Register call for each. It
 * keeps no state of its own, so a component type added to the core needs its own line here.
 */
#include "core/core_types.h"

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "core/inventory.h"
#include "core/loader.h"
#include "core/main_timer.h"
#include "core/object_pooler.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/records/data_manager.h"
#include "core/store_inventory.h"
#include "platform/fields.h"

void RegisterCoreTypes(engine::TypeRegistry& registry) {
  registry.Register<MainTimer>();
  registry.Register<DataManager>();
  registry.Register<PlayerManager>();
  registry.Register<Products>();
  registry.Register<Inventory>();
  registry.Register<StoreInventory>();
  registry.Register<GameManager>();
  registry.Register<ObjectPooler>();
  registry.Register<AudioManager>();
  registry.Register<Loader>();
}
