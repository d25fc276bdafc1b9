// The order board: what a delivery draws, the amounts by rarity and level, the chest that
// doubles, buying missing products, an edited save, and the centers' unlock listener.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/records/save_manager_local.h"
#include "core/wallet.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/production_world.h"
#include "trading/order_center.h"
#include "trading/order_ui.h"
#include "trading/orders.h"

namespace {

using DS = DataStructures;
using Status = Products::Status;
using Type = Products::ProductType;

// A storage building with a fixed room, as the inventory sees it.
class FakeStorage : public engine::Component, public IStorage {
 public:
  SEABED_COMPONENT(FakeStorage)
  int capacity = 50;
  int count = 0;
  int Capacity() const override { return capacity; }
  int Count() const override { return count; }
  // Cuts off at the capacity without reporting it: with 48 of 50, adding 5 leaves 50.
  void AddItem(int amount) override { count = std::min(count + amount, capacity); }
  void RemoveItem(int amount) override { count = std::max(count - amount, 0); }
};

// The product helper takes no rarity, so it is set afterwards. Despite the name, this makes
// products of whatever status is passed.
Products::Product Rare(const std::string& name, Status status, int level) {
  Products::Product p = prodtest::Product(name, Type::FARM, level, 60, 1, 0, 1);
  p.Status = status;
  return p;
}

// Declared ahead because Start() uses it and the definition follows the class.
engine::TemplateNode Node(const std::string& name);

class OrdersTest : public prodtest::ProductionWorld {
 protected:
  void SetUp() override { engine::TypeRegistry::Global().Register<FakeStorage>(); }

  // The managers, a catalogue of every rarity, the storage, the order panel with its list and
  // buy panel, and the board from `starting` (when no record is on disk).
  void Start(int level, std::vector<StartingOrder> starting = {}, int seed = 1) {
    // Seeded before the managers and the board exist, so a given seed repeats the same draws.
    world->random = engine::Random(static_cast<uint64_t>(seed));
    Managers(3000, level);
    // Glow needs level 7 and the tests play at 1 or 6, so it must not turn up in an order; it is
    // there to show that the level is respected.
    catalogue->products = {Rare("Kelp", Status::COMMON, 1),        Rare("Algae", Status::COMMON, 1),
                           Rare("Chlorella", Status::UNCOMMON, 1), Rare("Dulse", Status::RARE, 1),
                           Rare("Pearl", Status::LEGENDARY, 1),    Rare("Glow", Status::EPIC, 7)};
    catalogue->processedProducts.clear();
    storage = Add<FakeStorage>("Storage");
    auto card = std::make_shared<engine::TemplateNode>();
    card->name = "Card";
    card->components.push_back({"Order", engine::json::object(), true});
    for (const char* child : {"Selected", "Tick"})
      card->children.push_back(Node(child));
    // The card's Gold and XP each hold a child "Amount" with the text on it, so the text sits one
    // level below the named node.
    for (const char* child : {"Gold", "XP"}) {
      engine::TemplateNode holder = Node(child);
      engine::TemplateNode amount = Node("Amount");
      amount.components.push_back({"Text", engine::json::object(), true});
      holder.children.push_back(amount);
      card->children.push_back(holder);
    }
    // The template has to be known under this name before the board's first frame, because
    // orderTemplate refers to it by name.
    world->AddTemplate("Card", card);
    engine::GameObject* uiRoot = UiRoot();
    engine::GameObject* panel = world->CreateObject("OrderUI", uiRoot);
    ui = panel->AddComponent<OrderUI>();
    ui->orderContent = world->CreateObject("Orders", panel);
    engine::GameObject* buy = world->CreateObject("Product", panel);
    product = buy->AddComponent<OrderProduct>();
    ui->product = product;
    board = Add<Orders>("Orders");
    // Gold and XP are an order's value times these rates. Four units of a common product are worth
    // 4, which gives 40 gold and 8 XP.
    board->goldRate = 10;
    board->xpRate = 2;
    board->orderTemplate.name = "Card";
    board->defaultOrders = std::move(starting);
    board->ui = ui;
    Controller(uiRoot);
    // The board takes up its record or the starting orders in this frame, so currentOrders can be
    // read once Start() returns.
    Frames(1);
  }

  // A new game on a new world: no board on disk.
  void Fresh() {
    // Removes the records a test may have written; otherwise the next Start() would load the old
    // board and ignore its starting orders. The fixture's pointers still refer to the old world
    // until Start() sets them again.
    for (const char* key : {"Orders", "Inventory", "Storage", "Player"})
      SaveManagerLocal(*directory).RemoveData(key);
    NewWorld();
  }

  std::vector<std::string> Names(const DS::OrderData::Order& order) const {
    std::vector<std::string> names;
    // Products is optional and is dereferenced unchecked, so the order must have a list.
    for (const auto& p : *order.Products)
      names.push_back(p.Name.value_or(""));
    return names;
  }

  // Not owned: the world owns these objects, and Start() sets the pointers anew for each world.
  FakeStorage* storage = nullptr;
  OrderUI* ui = nullptr;
  OrderProduct* product = nullptr;
  Orders* board = nullptr;
};

engine::TemplateNode Node(const std::string& name) {
  engine::TemplateNode node;
  node.name = name;
  return node;
}

StartingOrder OneOf(const std::string& name, int amount) {
  StartingOrder order;
  // The reward for four common units at the rates above. It stays the same whatever amount is
  // passed.
  order.Gold = 40;
  order.XP = 8;
  order.Products.push_back({name, amount});
  return order;
}

TEST_F(OrdersTest, TheLastOrderDeliveredAlwaysDrawsTwo) {
  // The draw is random, so the rule is checked over eight seeds, each on a new game.
  for (int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Fresh();
    Start(1, {OneOf("Kelp", 4)}, seed);
    ASSERT_EQ(board->currentOrders.size(), 1u);
    board->ItemDeliverEvent(*board->currentOrders[0]);
    EXPECT_EQ(board->data->Orders.size(), 2u);
    EXPECT_EQ(board->currentOrders.size(), 2u);
    // No frame has run since the delivery, so the file can only have been written by the delivery
    // itself.
    EXPECT_EQ(OnDisk<DS::OrderData>("Orders")->Orders.size(), 2u) << "drawn and saved in the same step";
  }
}

TEST_F(OrdersTest, AmountRangesByRarityAndLevel) {
  struct Row {
    Status status;
    int min, max1, max3, max6;
  };
  // The columns are the lowest amount, then the upper bound for levels 1 and 2, for 3 to 5, and
  // from 6 on. An uncommon product has 7 at level 5 and 8 at level 6. The calls below test both
  // ends of the first two bands.
  const Row rows[] = {{Status::COMMON, 4, 5, 7, 12},
                      {Status::UNCOMMON, 2, 5, 7, 8},
                      {Status::RARE, 1, 4, 4, 4},
                      {Status::EPIC, 1, 2, 2, 2},
                      {Status::LEGENDARY, 1, 1, 1, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.status));
    EXPECT_EQ(Orders::CalculateProductMinAmount(row.status), row.min);
    EXPECT_EQ(Orders::CalculateProductAmount(row.status, 1), row.max1);
    EXPECT_EQ(Orders::CalculateProductAmount(row.status, 2), row.max1);
    EXPECT_EQ(Orders::CalculateProductAmount(row.status, 3), row.max3);
    EXPECT_EQ(Orders::CalculateProductAmount(row.status, 5), row.max3);
    EXPECT_EQ(Orders::CalculateProductAmount(row.status, 6), row.max6);
  }
  EXPECT_EQ(Orders::ValueBonus(Status::COMMON), 0);
  EXPECT_EQ(Orders::ValueBonus(Status::LEGENDARY), 20);
}

TEST_F(OrdersTest, AtLevelOneACommonProductIsAskedForInFourAndAnEpicOrLegendaryOneInOne) {
  Start(1);
  for (int round = 0; round < 30; ++round)
    board->GenerateOrder();
  // Guards against a loop that checks nothing: with too few orders the expectations below would
  // pass without showing much.
  ASSERT_GT(board->data->Orders.size(), 10u);
  for (const auto& order : board->data->Orders) {
    ASSERT_LE(order->Products->size(), 3u);
    int value = 0;
    for (const auto& p : *order->Products) {
      const Products::Product* known = catalogue->FindProduct(p.Name.value_or(""));
      ASSERT_NE(known, nullptr);
      EXPECT_LE(known->RequiredLevel, 1) << "never above the player's level";
      if (known->Status == Status::COMMON) {
        // The range at level 1 is 4 to 5, yet only 4 may come out: the upper bound is left out of
        // the draw. In the same way an epic product with 1 to 2 gives 1.
        EXPECT_EQ(p.Amount, 4);
      }
      // Relies on the order of the Status values, where LEGENDARY comes after EPIC.
      if (known->Status >= Status::EPIC) {
        EXPECT_EQ(p.Amount, 1);
      }
      // Each product adds its amount plus one bonus for its rarity, not a bonus per unit. Four
      // Kelp and one Pearl make 4 + 0 + 1 + 20 = 25, so 250 gold and 50 XP.
      value += p.Amount + Orders::ValueBonus(known->Status);
    }
    EXPECT_EQ(order->Gold, value * 10);
    EXPECT_EQ(order->XP, value * 2);
  }
}

TEST_F(OrdersTest, OrdersOfOneDrawBeginWithTheSameProductAndFromLevelSixAskForTwoOrMore) {
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Fresh();
    Start(6, {}, seed);
    // An empty board: one call draws two.
    board->GenerateOrder();
    ASSERT_EQ(board->data->Orders.size(), 2u);
    const auto first = Names(*board->data->Orders[0]);
    const auto second = Names(*board->data->Orders[1]);
    // Only the first product is shared within a draw; the rest of each list may differ.
    EXPECT_EQ(first[0], second[0]);
    EXPECT_GE(first.size(), 2u);
    EXPECT_GE(second.size(), 2u);
  }
}

TEST_F(OrdersTest, TheChestComesAfterOneTwoFourAndEightDeliveries) {
  Start(1, {OneOf("Kelp", 4)});
  std::vector<int> sizes;
  for (int chest = 0; chest < 4; ++chest) {
    sizes.push_back(board->data->RewardSize);
    // One delivery short of full. For the first chest, of size 1, this is 0.
    board->data->RewardAmount = board->data->RewardSize - 1;
    ui->OpenReward();  // not full yet: nothing happens
    EXPECT_EQ(board->data->RewardSize, sizes.back());
    board->data->RewardAmount += 1;
    ui->OpenReward();
    EXPECT_EQ(board->data->RewardAmount, 0);
  }
  EXPECT_EQ(sizes, (std::vector<int>{1, 2, 4, 8}));
  // The fourth chest doubles 8 to 16, and opening it also writes the record.
  EXPECT_EQ(OnDisk<DS::OrderData>("Orders")->RewardSize, 16);
}

TEST_F(OrdersTest, AMissingUnitBoughtWithHCFitsWhenOneUnitOfRoomIsFree) {
  Start(1, {OneOf("Kelp", 1)});
  // Room for exactly one more unit, the tightest case in which the purchase still fits.
  storage->capacity = 10;
  storage->count = 9;
  Order* card = board->currentOrders[0].get();
  product->ShowContent(card);
  EXPECT_EQ(product->amount, 6) << "one unit and the common surcharge of 5";
  const int hc = Wallet::Of(*world).Balance(Resource::HC);
  product->Buy();
  EXPECT_EQ(Wallet::Of(*world).Balance(Resource::HC), hc - 6);
  EXPECT_EQ(inventory->HeldAmount("Kelp"), 1);
  // The card is checked again explicitly, so that Finished reflects the unit just bought.
  card->CheckOrder();
  EXPECT_TRUE(card->Finished);

  // Two missing units do not fit into one unit of room: nothing is bought or paid.
  Fresh();
  Start(1, {OneOf("Kelp", 2)});
  storage->capacity = 10;
  storage->count = 9;
  product->ShowContent(board->currentOrders[0].get());
  const int before = Wallet::Of(*world).Balance(Resource::HC);
  product->Buy();
  EXPECT_EQ(Wallet::Of(*world).Balance(Resource::HC), before);
  EXPECT_EQ(inventory->HeldAmount("Kelp"), 0);
}

TEST_F(OrdersTest, PricesAndRowTextsOfMissingProducts) {
  EXPECT_EQ(1 + OrderProduct::Surcharge(static_cast<int>(Status::COMMON)), 6);
  // One unit plus 25. This surcharge is separate from the bonus of 20 that a legendary product
  // adds to an order's value.
  EXPECT_EQ(1 + OrderProduct::Surcharge(static_cast<int>(Status::LEGENDARY)), 26);
  // Red marks only a shortage. A surplus is shown as it is, 7/5, and is not cut to the amount
  // asked for.
  EXPECT_EQ(OrderItem::AmountText(3, 5), "<color=red>3</color>/5");
  EXPECT_EQ(OrderItem::AmountText(5, 5), "5/5");
  EXPECT_EQ(OrderItem::AmountText(7, 5), "7/5");
}

TEST_F(OrdersTest, AnEditedSaveKeepsWhatCanBeDeliveredAndLogsTheRest) {
  {
    DS::OrderData edited(0);
    edited.RewardAmount = 9;
    // The negative gold must be raised to 0 on loading, while the order itself stays. Of its
    // products the unknown one goes, and the amount of 1000000 is cut to 999.
    DS::OrderData::Order* good = edited.Orders.Emplace(-5, 10);
    good->Products.emplace();
    good->Products->emplace_back("Kelp", 4);
    good->Products->emplace_back("Unobtainium", 2);
    good->Products->emplace_back("Algae", 1000000);
    DS::OrderData::Order* bad = edited.Orders.Emplace(50, 5);
    bad->Products.emplace();
    // The order's only product has a negative amount, so nothing deliverable is left and the whole
    // order is dropped, as is the null entry after it.
    bad->Products->emplace_back("Kelp", -3);
    edited.Orders.Add(nullptr);
    SaveManagerLocal(*directory).SaveData(&edited, "Orders");
  }
  // Cleared right before the start, so a line found below must come from loading this record.
  engine::Log::ClearRecent();
  Start(1);
  ASSERT_EQ(board->data->Orders.size(), 1u);
  const DS::OrderData::Order& kept = *board->data->Orders[0];
  EXPECT_EQ(kept.Gold, 0);
  EXPECT_EQ(Names(kept), (std::vector<std::string>{"Kelp", "Algae"}));
  EXPECT_EQ((*kept.Products)[1].Amount, 999);
  EXPECT_EQ(board->data->RewardSize, 1);
  // The saved 9 is cut to the chest's size of 1, so the chest is full but not overfull.
  EXPECT_EQ(board->data->RewardAmount, 1);
  EXPECT_EQ(board->currentOrders.size(), 1u);
  bool logged = false;
  for (const std::string& line : engine::Log::Recent())
    logged |= line.find("Unobtainium") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(OrdersTest, TheUnlockButtonStopsFollowingThePlayerOnceTheCenterIsOffTheMap) {
  Start(1);
  engine::GameObject* centerObject = world->CreateObject("Order Center");
  auto* center = centerObject->AddComponent<OrderCenter>();
  engine::GameObject* button = world->CreateObject("UnlockView", centerObject);
  center->unlockView = button;
  Frames(1);
  EXPECT_TRUE(button->activeSelf()) << "level 1 reached, the unlock not begun";
  centerObject->SetActive(false);
  // Hidden by hand, since switching off the parent leaves the button's own flag on. If the center
  // still listened, the credit below would show the button again.
  button->SetActive(false);
  Wallet::Of(*world).Credit(Resource::Gold, 10);
  EXPECT_FALSE(button->activeSelf()) << "a stored center does not listen";
  world->Destroy(centerObject);
  // Lets the destruction take effect before the next change to the player.
  Frames(1);
  Wallet::Of(*world).Credit(Resource::Gold, 10);  // nothing left to call
}

}  // namespace
