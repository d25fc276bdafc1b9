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

// Execution orders: components that wake together (a scene, a template) wake and start in
// this order. The store comes first, since every owner reads its record on creation or before
// its first frame; the player's record is loaded before the HUD panels read it on creation;
// the catalogue and the inventories before the buildings and screens that look into them.
namespace CoreOrder {
constexpr int kDataManager = -1000;
constexpr int kPlayerManager = -900;
constexpr int kProducts = -890;
constexpr int kInventory = -880;
constexpr int kGameManager = -800;
constexpr int kObjectPooler = -700;
}  // namespace CoreOrder

void RegisterCoreTypes(engine::TypeRegistry& registry) {
  registry.Register<MainTimer>();
  registry.Register<DataManager>(CoreOrder::kDataManager);
  registry.Register<PlayerManager>(CoreOrder::kPlayerManager);
  registry.Register<Products>(CoreOrder::kProducts);
  registry.Register<Inventory>(CoreOrder::kInventory);
  registry.Register<StoreInventory>(CoreOrder::kInventory);
  registry.Register<GameManager>(CoreOrder::kGameManager);
  registry.Register<ObjectPooler>(CoreOrder::kObjectPooler);
  registry.Register<AudioManager>();
  registry.Register<Loader>();
}
