#pragma once
// The order panel, opened by tapping the unlocked order center or the HUD's order button: the
// order cards on the left; on the right the selected order's product rows, its gold and
// experience, the deliver button and the bar counting deliveries toward the order chest.
// Announced to the UI controller as "Order".
//
// Delivering a complete order takes its products from storage, pays its gold and experience,
// draws the next orders and counts the delivery, all in the same step, then sends the zeppelin
// to an idle house. An incomplete order opens the buy panel (OrderProduct): the missing units
// for HC, each product's rarity surcharge on top.
#include <string>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "trading/trading_panel.h"
#include "ui/screens.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine
class Order;
class OrderCenter;
class OrderItem;
class Orders;
class ProductItem;

class OrderProduct : public engine::Component {
 public:
  SEABED_COMPONENT(OrderProduct)
  static void Describe(engine::Fields<OrderProduct>& f);

  engine::TemplateRef productItem;              // one missing-product row (a ProductItem)
  engine::Ref<engine::GameObject> content;      // "Panel/Items"
  engine::Ref<engine::Text> moneyAmountText;    // "Panel/BuyBtn/Text"
  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  engine::Ref<Order> selectedOrder;
  std::vector<engine::Ref<engine::GameObject>> selectedItems;
  int amount = 0;   // the price in HC
  int missing = 0;  // the units missing, which must fit into storage
  bool isShow = false;

  // The HC surcharge of a product missing from an order, once per product.
  static int Surcharge(int status);

  void ShowContent(Order* order);
  void HideContent();
  void SetProducts();
  void ClearItems();
  void Buy();
};

class OrderUI : public TradingPanel, public IOrderUI {
 public:
  SEABED_COMPONENT(OrderUI)
  static void Describe(engine::Fields<OrderUI>& f);

  engine::TemplateRef orderItemTemplate;
  engine::Ref<OrderProduct> product;               // "Product"
  engine::Ref<engine::Slider> rewardBar;           // "Content/Panel/OrderPanel/Reward/Bar"
  engine::Ref<engine::Text> rewardAmountText;      // "Content/Panel/OrderPanel/Reward/Amount"
  engine::Ref<engine::GameObject> orderContent;    // "Content/Panel/OrderPanel/Orders"
  engine::Ref<engine::GameObject> rewardPanel;     // "Content/Panel/DetailPanel/RewardPanel"
  engine::Ref<engine::GameObject> buttonsPanel;    // "Content/Panel/DetailPanel/Buttons"
  engine::Ref<engine::GameObject> context;         // "Content/Panel/DetailPanel/Context"
  engine::Ref<engine::GameObject> itemsPoint;      // "Content/Panel/DetailPanel/Items"
  engine::Ref<engine::Text> goldAmount;            // ".../RewardPanel/Gold/Amount"
  engine::Ref<engine::Text> xpAmount;              // ".../RewardPanel/XP/Amount"
  engine::Ref<engine::GameObject> deliverView;     // ".../Buttons/DeliverView"
  engine::Ref<engine::GameObject> loadingView;     // ".../Buttons/LoadingView"
  engine::Ref<engine::CanvasGroup> background;     // "Content/Background"
  engine::Ref<engine::RectTransform> orderPanel;   // "Content/Panel/OrderPanel"
  engine::Ref<engine::RectTransform> detailPanel;  // "Content/Panel/DetailPanel"
  engine::Ref<OrderCenter> orderCenter;
  engine::Ref<Order> selectedOrder;
  std::vector<engine::Ref<OrderItem>> selectItems;

  engine::GameObject* OrderContent() const { return orderContent.get(); }

  static constexpr const char* kEventName = "Order";
  static constexpr int kSoundDeliver = 6;
  static constexpr float kPickupSpeed = 180;

  void ShowContent() override;
  void HideContent(bool tutorial);
  void SelectOrder(Order* order);
  void SetContent();
  void ClearContent();
  void ClearItems();
  void Deliver();
  void CheckOrders();
  void CheckReward();
  void OpenReward();

  void Start() override;

 private:
  Orders* Board() const;
  OrderCenter* Center();
};
