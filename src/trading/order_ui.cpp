/*
 * Runs the order panel, the window that sells missing products, and the chest counter. Choosing an
 * order fills the detail side through SetContent; Deliver then either opens OrderProduct for what
 * is short, or sells the order, credits its reward and sends the zeppelin. A purchase ends in
 * SetContent again, so the rows follow the new stock. The counter lives in the board's data:
 * Deliver raises RewardAmount, CheckReward shows the chest, and OpenReward empties the counter and
 * enlarges RewardSize.
 */
#include "trading/order_ui.h"

#include <algorithm>

#include "core/hooks.h"
#include "core/inventory.h"
#include "core/products.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/house.h"
#include "production/production_common.h"
#include "trading/order_center.h"
#include "trading/orders.h"
#include "ui/hud.h"
#include "ui/product_item.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/pickups.h"

using DS = DataStructures;

namespace {
int StorageRoom(engine::World& world) {
  Inventory* inventory = world.Service<Inventory>();
  IStorage* storage = inventory ? inventory->storage() : nullptr;
  // With 45 of 50 places taken the room is 5; an overfull storage gives 0, not a negative number.
  // If there is no storage the largest int stands for no limit, so Buy is not held back.
  return storage ? std::max(storage->Capacity() - storage->Count(), 0) : std::numeric_limits<int>::max();
}
void ShowStorageFull(engine::World& world) {
  UIController* ui = UIController::Of(world);
  if (StorageUI* storage = ui ? ui->Screen<StorageUI>() : nullptr) storage->ShowFullPanel();
}
}  // namespace

// OrderProduct -------------------------------------------------------------------------------------

void OrderProduct::Describe(engine::Fields<OrderProduct>& f) {
  f.add("productItem", &OrderProduct::productItem);
  f.part("content", &OrderProduct::content, "Panel/Items");
  f.part("moneyAmountText", &OrderProduct::moneyAmountText, "Panel/BuyBtn/Text");
  f.part("background", &OrderProduct::background, "Background");
  f.part("panel", &OrderProduct::panel, "Panel");
  f.property("amount", [](const OrderProduct& p) { return p.amount; });
  f.property("missing", [](const OrderProduct& p) { return p.missing; });
  f.property("isShow", [](const OrderProduct& p) { return p.isShow; });
  f.property("rows", [](const OrderProduct& p) { return static_cast<int>(p.selectedItems.size()); });
  f.method("HideContent", &OrderProduct::HideContent);
  f.method("Buy", &OrderProduct::Buy);
}

// Status 0 costs 5 extra, 2 costs 15 and 4 costs 25; values outside 0 to 4 are pulled to the
// nearest end, so 9 also costs 25.
int OrderProduct::Surcharge(int status) {
  return 5 * (std::clamp(status, 0, 4) + 1);
}

void OrderProduct::ShowContent(Order* order) {
  // An open window ignores further calls, so its order and price cannot change while the player is
  // looking at them.
  if (isShow || !order) return;
  selectedOrder = order;
  SetProducts();
  isShow = true;
  OpenBuyPanel(*this, background.get(), panel.get());
}

void OrderProduct::HideContent() {
  if (!isShow) return;
  isShow = false;
  CloseBuyPanel(*this, background.get(), panel.get());
}

void OrderProduct::ClearItems() {
  for (const auto& row : selectedItems) {
    // A row may already have been destroyed elsewhere, which leaves its reference empty.
    if (row) world().Destroy(row.get());
  }
  selectedItems.clear();
}

void OrderProduct::SetProducts() {
  // Rows and totals start from nothing each time, otherwise a second opening would add to the
  // first one's price.
  ClearItems();
  amount = 0;
  missing = 0;
  const Order* order = selectedOrder.get();
  if (!order || !order->Data || !order->Data->Products) return;
  const Products* catalogue = world().Service<Products>();
  for (const auto& p : *order->Data->Products) {
    const std::string name = p.Name.value_or("");
    const int short_ = p.Amount - HeldAmount(world(), name);
    if (short_ <= 0) continue;
    const Products::Product* known = catalogue ? catalogue->FindProduct(name) : nullptr;
    // The price is one HC per missing unit plus one surcharge per product, not per unit. An order
    // for 5 with 3 held and status 1 comes to 2 + 10 = 12. A product the catalogue does not know
    // is charged as status 0. Both totals are counted before the row is made, so a row that cannot
    // be created does not lower the price.
    amount += short_ + Surcharge(known ? static_cast<int>(known->Status) : 0);
    missing += short_;
    std::string error;
    engine::GameObject* copy =
        content ? world().Instantiate(productItem.name, content.get(), &error) : nullptr;
    if (ProductItem* row = copy ? copy->GetComponent<ProductItem>() : nullptr) {
      row->SetContent(name, short_);
      selectedItems.emplace_back(copy);
    } else if (copy) {
      // A copy without a ProductItem would not be in selectedItems, so ClearItems could never
      // remove it; it is destroyed here.
      world().Destroy(copy);
    }
  }
  if (moneyAmountText) moneyAmountText->text = std::to_string(amount) + " BUY";
}

void OrderProduct::Buy() {
  Order* order = selectedOrder.get();
  if (!order || !order->Data) return;
  OrderUI* ui = GetComponentInParent<OrderUI>();
  // The missing units must fit into storage (the HC they cost is the wallet's business).
  if (missing > StorageRoom(world())) {
    if (ui) ui->HideContent(true);
    // This path skips HideContent and its closing animation, so the flag has to be cleared by
    // hand; left true, it would make the next ShowContent return at once.
    isShow = false;
    gameObject->SetActive(false);
    if (ui) ui->ClearContent();
    ShowStorageFull(world());
    return;
  }
  // The HC paid and the products bought are saved as one action.
  RecordAction purchase(world());
  // A refused payment leaves before any product is added, and the window stays open behind the
  // notice.
  if (!Wallet::Of(world()).Spend(Resource::HC, amount)) {
    if (ui) ui->ShowEnoughHCPanel();
    return;
  }
  if (Inventory* inventory = world().Service<Inventory>(); inventory && order->Data->Products) {
    for (const auto& p : *order->Data->Products) {
      const std::string name = p.Name.value_or("");
      // The shortage is worked out as in SetProducts; a product held in full gives zero or less
      // and is skipped.
      const int short_ = p.Amount - HeldAmount(world(), name);
      if (short_ > 0) inventory->AddItem(name, short_);
    }
  }
  HideContent();
  // SetContent has the board check its orders again and redraws the rows with the products just
  // bought.
  if (ui) ui->SetContent();
}

// OrderUI ------------------------------------------------------------------------------------------

void OrderUI::Describe(engine::Fields<OrderUI>& f) {
  ContentUI::DescribeBase(f);
  TradingPanel::DescribeShortages(f);
  f.add("orderItemTemplate", &OrderUI::orderItemTemplate);
  f.part("product", &OrderUI::product, "Product");
  f.part("rewardBar", &OrderUI::rewardBar, "Content/Panel/OrderPanel/Reward/Bar");
  f.part("rewardAmountText", &OrderUI::rewardAmountText, "Content/Panel/OrderPanel/Reward/Amount");
  f.part("orderContent", &OrderUI::orderContent, "Content/Panel/OrderPanel/Orders");
  f.part("rewardPanel", &OrderUI::rewardPanel, "Content/Panel/DetailPanel/RewardPanel");
  f.part("buttonsPanel", &OrderUI::buttonsPanel, "Content/Panel/DetailPanel/Buttons");
  f.part("context", &OrderUI::context, "Content/Panel/DetailPanel/Context");
  f.part("itemsPoint", &OrderUI::itemsPoint, "Content/Panel/DetailPanel/Items");
  f.part("goldAmount", &OrderUI::goldAmount, "Content/Panel/DetailPanel/RewardPanel/Gold/Amount");
  f.part("xpAmount", &OrderUI::xpAmount, "Content/Panel/DetailPanel/RewardPanel/XP/Amount");
  f.part("deliverView", &OrderUI::deliverView, "Content/Panel/DetailPanel/Buttons/DeliverView");
  f.part("loadingView", &OrderUI::loadingView, "Content/Panel/DetailPanel/Buttons/LoadingView");
  f.part("background", &OrderUI::background, "Content/Background");
  f.part("orderPanel", &OrderUI::orderPanel, "Content/Panel/OrderPanel");
  f.part("detailPanel", &OrderUI::detailPanel, "Content/Panel/DetailPanel");
  f.property("selectedOrder", [](const OrderUI& u) { return u.selectedOrder; });
  f.property("rows", [](const OrderUI& u) { return static_cast<int>(u.selectItems.size()); });
  f.method("ShowContent", &OrderUI::ShowContent);
  f.method("HideContent", &OrderUI::HideContent);
  f.method("Deliver", &OrderUI::Deliver);
  f.method("CheckOrders", &OrderUI::CheckOrders);
  f.method("ShowEnoughPanel", &TradingPanel::ShowEnoughPanel);
  f.method("HideEnoughPanel", &TradingPanel::HideEnoughPanel);
  f.method("ShowEnoughHCPanel", &TradingPanel::ShowEnoughHCPanel);
  f.method("HideEnoughHCPanel", &TradingPanel::HideEnoughHCPanel);
}

void OrderUI::Start() {
  Invoke(
      "CheckOrders", [this] { CheckOrders(); }, 0.3f);
}

Orders* OrderUI::Board() const {
  return world().Service<Orders>();
}

OrderCenter* OrderUI::Center() {
  // The center is searched for on first use and kept; the search is repeated if the reference is
  // empty.
  if (!orderCenter) orderCenter = world().FindObjectOfType<OrderCenter>();
  return orderCenter.get();
}

void OrderUI::ShowContent() {
  OrderCenter* center = Center();
  const CameraController* camera = world().Service<CameraController>();
  // The panel stays shut while the camera is paused or not free to move; with no camera controller
  // this check does not apply.
  if (camera && (!camera->move || camera->pause)) return;
  if (!center || center->Locked() || isShow()) return;
  Orders* board = Board();
  if (!board || !board->data) return;
  UIController::Sound(world(), kSoundOpens);
  const int size = board->data->RewardSize;
  if (rewardBar) {
    rewardBar->SetMaxValue(static_cast<float>(size));
    // The bar starts at zero on purpose, as it climbs to the real count once the panels have slid
    // in.
    rewardBar->SetValue(0);
  }
  if (rewardAmountText) rewardAmountText->text = "0/" + std::to_string(size);
  SetContent();
  engine::Ref<OrderUI> self = this;
  SlideIn(background.get(), orderPanel.get(), detailPanel.get(), kEventName, [self] {
    if (!self) return;
    // The board is fetched again because the slide takes time, and the panel, the board or its
    // data may be gone by then.
    Orders* orders = self->Board();
    if (!orders || !orders->data || !self->rewardBar) return;
    const int max = orders->data->RewardSize;
    const int value = orders->data->RewardAmount;
    self->rewardBar->SetMaxValue(static_cast<float>(max));
    // For a count of 3 out of 5 the text reads 0/5 during the slide, the bar climbs to 3 in half a
    // second and the text then becomes 3/5.
    engine::TweenValue(*self->rewardBar, static_cast<float>(value), 0.5f)->OnComplete([self, value, max] {
      if (!self) return;
      if (self->rewardAmountText)
        self->rewardAmountText->text = std::to_string(value) + "/" + std::to_string(max);
      Orders* now = self->Board();
      // A full counter opens the chest without a tap, provided the panel was not closed during the
      // animation.
      if (now && now->CheckReward() && self->isShow()) {
        self->OpenReward();
        self->HideContent(true);
      }
    });
  });
}

void OrderUI::HideContent(bool tutorial) {
  GameHooks& hooks = GameHooks::Of(world());
  // With `tutorial` true the tutorial may refuse the closing; with false the panel closes
  // regardless.
  if (tutorial && !hooks.tutorialAllows(TutorialAct::ClosePanel, kEventName)) return;
  if (!isShow()) return;
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  UIController::Sound(world(), kSoundCloses);
  SlideOut(background.get(), orderPanel.get(), {-1100, 0}, detailPanel.get(), {1100, 0}, 0.3f, 0.2f,
           kEventName);
}

void OrderUI::SelectOrder(Order* order) {
  // Choosing the current order again changes nothing. Otherwise the old order is unselected before
  // the reference moves on, as it cannot be reached from here afterwards.
  if (!order || selectedOrder.get() == order) return;
  if (Order* previous = selectedOrder.get()) previous->UnSelect();
  selectedOrder = order;
  SetContent();
}

void OrderUI::ClearItems() {
  for (const auto& row : selectItems) {
    if (row) world().Destroy(row->gameObject);
  }
  selectItems.clear();
}

void OrderUI::SetContent() {
  // The board checks its orders before the selection is read, so the details below reflect that
  // check. With no order selected, the detail side is left as it was.
  if (Orders* board = Board()) board->CheckOrders();
  Order* order = selectedOrder.get();
  if (!order || !order->Data) return;
  ClearItems();
  if (goldAmount) goldAmount->text = std::to_string(order->Data->Gold);
  if (xpAmount) xpAmount->text = std::to_string(order->Data->XP);
  if (rewardPanel) rewardPanel->SetActive(true);
  if (buttonsPanel) buttonsPanel->SetActive(true);
  if (context) context->SetActive(false);
  if (!order->Data->Products || !itemsPoint) return;
  for (const auto& p : *order->Data->Products) {
    std::string error;
    engine::GameObject* copy = world().Instantiate(orderItemTemplate.name, itemsPoint.get(), &error);
    OrderItem* row = copy ? copy->GetComponent<OrderItem>() : nullptr;
    // A row that cannot be made is logged and skipped, and the remaining products still get
    // theirs.
    if (!row) {
      engine::Log::Line("OrderUI: cannot make a product row from \"" + orderItemTemplate.name +
                        "\": " + error);
      if (copy) world().Destroy(copy);
      continue;
    }
    row->SetContent(p);
    selectItems.emplace_back(row);
  }
}

// This undoes what SetContent shows: the reward and buttons go and the context object returns.
void OrderUI::ClearContent() {
  if (Order* previous = selectedOrder.get()) previous->UnSelect();
  selectedOrder = nullptr;
  ClearItems();
  if (rewardPanel) rewardPanel->SetActive(false);
  if (buttonsPanel) buttonsPanel->SetActive(false);
  if (context) context->SetActive(true);
}

void OrderUI::Deliver() {
  Order* order = selectedOrder.get();
  Orders* board = Board();
  OrderCenter* center = Center();
  if (!order || !order->Data || !board || !board->data || !center) return;
  // Finished is refreshed first, so the choice between selling and offering the missing products
  // rests on current stock.
  order->CheckOrder();
  if (!order->Finished) {
    if (product) product->ShowContent(order);
    return;
  }
  Builds* builds = world().Service<Builds>();
  House* house = builds ? dynamic_cast<House*>(builds->GetRandomHouse()) : nullptr;
  // Everything that can stop a delivery is tested before the first change, so leaving here costs
  // the player nothing.
  if (!house || !center->Zeppelin || center->Zeppelin->Moving) {
    ShowEnoughPanel();
    return;
  }
  // These are copied now because Sell removes the order from the board, after which its data can
  // no longer be relied on for the reward.
  const int gold = order->Data->Gold;
  const int xp = order->Data->XP;
  const int counted = board->data->RewardAmount;
  const int size = board->data->RewardSize;
  // A delivery is one action: the products leave storage, the gold and XP are credited, the next
  // order is drawn and the chest counter moves together on disk, or none of it does. The pickups
  // fly for the eye only.
  RecordAction delivery(world());
  engine::Transform& from = order->transform();
  engine::Random& random = world().random;
  WorldPickups::Spawn(world(), "Gold", from.position(), from.right() * random.Range(2.0f, 4.0f), kPickupSpeed,
                      0);
  WorldPickups::Spawn(world(), "XP", from.position(), -from.right() * random.Range(2.0f, 4.0f), kPickupSpeed,
                      0);
  UIController::Sound(world(), kSoundDeliver);
  if (deliverView) deliverView->SetActive(false);
  if (loadingView) loadingView->SetActive(true);
  // The counter is raised before Sell so that the save made there includes it. It stops at the
  // size: 4 of 5 becomes 5, and a full 5 stays 5.
  board->data->RewardAmount = std::min(counted + 1, size);
  order->Sell();  // the order leaves the board, new ones are drawn and saved, storage gives the products
  Wallet& wallet = Wallet::Of(world());
  wallet.Credit(Resource::Gold, gold);
  wallet.Credit(Resource::XP, xp);
  // The sold order is dropped here, so the ClearContent call further down does not unselect it.
  selectedOrder = nullptr;
  center->Deliver(house, deliverView.get(), loadingView.get());
  UIController* ui = UIController::Of(world());
  // The HUD is given the count from before this delivery, not the raised one.
  if (ui && ui->HUD) ui->HUD->ShowRewardPanel(counted, size);
  HideContent(true);
  ClearContent();
  // The counter may just have become full, in which case the chest appears now.
  CheckReward();
  GameHooks::Of(world()).incrementTask("deliver", 1);
  if (ui && ui->HUD) ui->HUD->SetOrderAmount(board->CompletedOrderCount());
}

void OrderUI::CheckOrders() {
  Orders* board = Board();
  // Without a board the count is 0, which also hides the zeppelin's popup.
  const int complete = board ? board->CompletedOrderCount() : 0;
  UIController* ui = UIController::Of(world());
  if (ui && ui->HUD) ui->HUD->SetOrderAmount(complete);
  OrderCenter* center = Center();
  if (Zeppelin* zeppelin = center ? center->Zeppelin.get() : nullptr) {
    // The popup needs a complete order, a moored zeppelin and an unlocked center. Those conditions
    // change at different moments, so this is called again after the unlock and after each
    // landing.
    if (complete > 0 && !zeppelin->Moving && !center->Locked()) {
      zeppelin->ShowOrderPopup();
    } else {
      zeppelin->HideOrderPopup();
    }
  }
}

void OrderUI::CheckReward() {
  Orders* board = Board();
  if (!board) return;
  // The chest needs both a full counter and an unlocked center; otherwise the call hides it.
  if (OrderCenter* center = Center()) center->ShowChest(board->CheckReward() && !center->Locked());
}

void OrderUI::OpenReward() {
  Orders* board = Board();
  // The counter is tested here as well, so a call made before it is full neither empties it nor
  // enlarges the next chest.
  if (!board || !board->data || !board->CheckReward()) return;
  UIController* ui = UIController::Of(world());
  auto* reward = ui ? ui->Screen<IRewardUI>("RewardUI") : nullptr;
  // While the reward panel hands out another bundle, the chest waits for its turn.
  if (const auto* panel = dynamic_cast<const ContentUI*>(reward); panel && panel->isShow()) return;
  // The chest's counter and the bundle it opens (credited as the panel opens) are kept as one.
  RecordAction opening(world());
  board->data->RewardAmount = 0;
  // The size goes 5, 10, 20 and so on. Above 1,073,741,823 doubling would overflow, so it is set
  // to the largest 32-bit value, 2,147,483,647, and stays there.
  board->data->RewardSize = board->data->RewardSize > std::numeric_limits<int32_t>::max() / 2
                                ? std::numeric_limits<int32_t>::max()
                                : 2 * board->data->RewardSize;
  board->SaveData();
  // The count is zero again, so this check takes the chest and its button off the map.
  CheckReward();
  if (reward) reward->Show(true);
}
