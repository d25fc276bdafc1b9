#include "shop/shop_types.h"

#include "platform/fields.h"
#include "shop/ads_manager.h"
#include "shop/store.h"
#include "shop/store_item.h"
#include "shop/store_ui.h"

// Execution orders. AdsManager sits beside the loader, whose first frame starts the ad service:
// its own first frame (the first load) comes after that.
namespace ShopOrder {
constexpr int kAdsManager = 100;
}  // namespace ShopOrder

void RegisterShopTypes(engine::TypeRegistry& registry) {
  registry.Register<AdsManager>(ShopOrder::kAdsManager);
  registry.Register<Store>();
  registry.Register<StoreItem>();
  registry.Register<InventoryItem>();
  registry.Register<StoreContent>();
  registry.Register<StoreUI>();
}
