/*
 * Makes the order and trade types known to the engine, then registers their two screens and
 * answers two game hooks. The hook answers are bound to Orders, which passes each call on to its
 * OrderUI, so the code raising a hook needs no knowledge of the board.
 */
#include "trading/trading_types.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "trading/order_center.h"
#include "trading/order_ui.h"
#include "trading/orders.h"
#include "trading/trade_center.h"
#include "trading/trade_ui.h"
#include "ui/screen_registry.h"

void RegisterTradingTypes(engine::TypeRegistry& registry) {
  registry.Register<Orders>();
  registry.Register<Order>();
  registry.Register<OrderItem>();
  registry.Register<OrderUI>();
  registry.Register<OrderProduct>();
  registry.Register<OrderCenter>();
  registry.Register<Zeppelin>();
  registry.Register<TradesController>();
  registry.Register<TradeCenter>();
  registry.Register<TradePanel>();
  registry.Register<Rocket>();
  registry.Register<TradeUI>();
  registry.Register<TradeItem>();
  registry.Register<TradeProductItem>();
  registry.Register<TradeProduct>();

  ScreenRegistry& screens = ScreenRegistry::Global();
  // Each screen brings its own closer for the Buildings group, because OrderUI closes through
  // HideContent and TradeUI through Hide.
  screens.Add<OrderUI>(OrderUI::kEventName, ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](OrderUI& orders) { orders.HideContent(true); });
  screens.Add<TradeUI>(TradeUI::kEventName, ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](TradeUI& trades) { trades.Hide(true); });

  // Every change of storage re-checks which orders are complete (the badge, the zeppelin's bubble).
  GameHooks::Answer<Orders>(&GameHooks::checkOrders, [](Orders& orders) {
    // The reference can be empty while Orders exists without its board; the hook then does
    // nothing.
    if (OrderUI* ui = orders.ui.get()) ui->CheckOrders();
  });
  // A building unlocked for good: the order chest may stand by the center now.
  GameHooks::Answer<Orders>(&GameHooks::checkOrderReward, [](Orders& orders) {
    if (OrderUI* ui = orders.ui.get()) ui->CheckReward();
  });
}
