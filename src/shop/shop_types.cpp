/*
 * Registers the shop's component types, tells the screen registry how the building shop and the
 * currency packs open and close, and ties the startAds hook to the ad service's initialisation.
 */
#include "shop/shop_types.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "shop/ads_manager.h"
#include "shop/iap_manager.h"
#include "shop/store.h"
#include "shop/store_item.h"
#include "shop/store_ui.h"
#include "ui/screen_registry.h"

void RegisterShopTypes(engine::TypeRegistry& registry) {
  registry.Register<AdsManager>();
  registry.Register<Store>();
  registry.Register<StoreItem>();
  registry.Register<InventoryItem>();
  registry.Register<StoreContent>();
  registry.Register<StoreUI>();
  registry.Register<PackItem>();
  registry.Register<IAPManager>();

  ScreenRegistry::Global()
      .Add<StoreUI>(StoreUI::kEventName, ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](StoreUI& shop) { shop.Hide(true); });
  // Going back needs its own callback because Hide takes an argument; IAPManager ignores the
  // value, so the false has no effect.
  ScreenRegistry::Global()
      .Add<IAPManager>(IAPManager::kEventName, ScreenOpening::ClosesInteractionsAndBuildings)
      .GoesBackWith([](IAPManager& bank) { bank.Hide(false); });

  // The loader starts the ad service before it loads the game scene.
  GameHooks::Answer<AdsManager>(&GameHooks::startAds, [](AdsManager& ads) { ads.Service().Initialize(); });
}
