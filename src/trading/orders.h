#pragma once
// The board of customer orders. Each order asks for one to a few products (raw or processed) in
// given amounts and pays gold and experience when it is delivered from the order center. The
// board starts from the starting orders of content; every delivery removes its order and draws
// zero, one or two new ones (two when the board would be empty). Which products an order asks
// for depends on the player's level, how many of each on the product's rarity and the level,
// and the pay is the order's value (amounts plus rarity bonuses) times goldRate and xpRate.
//
// The board is the record "Orders" (OrderData): the orders, and the delivery counter that fills
// the order chest (RewardAmount of RewardSize). One card (Order) per stored order, in the same
// order, sits in the order panel's list; a card shows whether storage holds its products.
#include <memory>
#include <string>
#include <vector>

#include "core/products.h"
#include "core/records/data_structures.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/event.h"

namespace engine {
class Image;
class Text;
class RectTransform;
template <class S>
class StructFields;
}  // namespace engine
class OrderUI;

// One starting order as content writes it.
struct StartingOrder {
  struct Product {
    std::string Name;
    int Amount = 0;
    static void Describe(engine::StructFields<Product>& f);
  };
  int Gold = 0;
  int XP = 0;
  std::vector<Product> Products;
  static void Describe(engine::StructFields<StartingOrder>& f);
};

// A card of the board: the order's pay, a tick when storage holds every product, and a frame
// while it is the selected one. Tapping it selects it.
class Order : public engine::Component {
 public:
  SEABED_COMPONENT(Order)
  static void Describe(engine::Fields<Order>& f);

  engine::Event<Order&> OnItemSelected;
  engine::Event<Order&> DeliverEvent;
  engine::Ref<engine::GameObject> selectedPanel;  // "Selected"
  engine::Ref<engine::GameObject> tickView;       // "Tick"
  engine::Ref<engine::Text> goldText;             // "Gold/Amount"
  engine::Ref<engine::Text> xPText;               // "XP/Amount"
  engine::Ref<engine::Image> paper;               // the card's own picture
  DataStructures::OrderData::Order* Data = nullptr;
  bool Finished = false;

  void SetData(DataStructures::OrderData::Order* data);
  // The pay into the card, then Finished = storage holds every product; the tick follows it.
  void CheckOrder();
  void SetContent();
  // The card's button.
  void Select();
  void UnSelect();
  // Takes every product out of storage, then raises DeliverEvent.
  void Sell();
  void PlayAnim();
  void Reset() {}

  std::string FocusTag() const { return "Focus_" + std::to_string(GetInstanceID()); }
  static constexpr int kSoundSelect = 13;

  void Start() override;
  void OnDestroy() override;
};

// One product row of the selected order: its icon, a check mark and "held/required", the held
// amount in red while it is short.
class OrderItem : public engine::Component {
 public:
  SEABED_COMPONENT(OrderItem)
  static void Describe(engine::Fields<OrderItem>& f);

  engine::Ref<engine::Image> icon;        // "Icon"
  engine::Ref<engine::GameObject> check;  // "Check"
  engine::Ref<engine::Text> amountText;   // "Amount"
  int maxCount = 0;
  int amount = 0;
  bool Done = false;

  void SetContent(const DataStructures::OrderData::Order::Product& product);
  void CheckContent();
  // The row's text: "<color=red>held</color>/required" while short, "held/required" otherwise.
  static std::string AmountText(int held, int required);
};

class Orders : public engine::Component {
 public:
  SEABED_COMPONENT(Orders)
  static void Describe(engine::Fields<Orders>& f);

  int goldRate = 1;    // gold per point of an order's value
  int xpRate = 1;      // experience per point of an order's value
  int rewardSize = 1;  // deliveries the first order chest needs
  engine::TemplateRef orderTemplate;
  std::vector<StartingOrder> defaultOrders;
  DataStructures::OrderData* data = nullptr;
  std::vector<engine::Ref<Order>> currentOrders;
  engine::Ref<OrderUI> ui;

  DataStructures::OrderData* GetData() const { return data; }

  // Draws zero to two new orders (two on an empty board) and saves.
  void GenerateOrder();
  // The amount range of one product at a level: [min, max) with an empty range giving min.
  static int CalculateProductMinAmount(Products::Status status);
  static int CalculateProductAmount(Products::Status status, int level);
  // What a product adds to an order's value beyond its amount.
  static int ValueBonus(Products::Status status);
  // How many products a new order asks for, from a draw b in [1, pool size].
  static int ProductCount(int drawn, int level, int poolSize);

  void ItemSelected(Order& order);
  void ItemDeliverEvent(Order& order);
  void CheckOrders();
  int CompletedOrderCount();
  // The chest is full: RewardAmount has reached RewardSize.
  bool CheckReward() const;
  void SaveData();

  void Awake() override;
  void Start() override;

 private:
  // False when the record is used as it was found (or the board is new).
  bool LoadData();
  void SetOrders();
  Order* MakeCard(DataStructures::OrderData::Order* order);
  void DropCards();
  std::unique_ptr<DataStructures::OrderData> made_;
};

// What storage holds of a product (0 without an inventory).
int HeldAmount(const engine::World& world, const std::string& name);
