/*
 * Keeps the order board and its cards in step with the saved record. Start finds the panel, loads
 * and repairs the record, then makes a card per stored order; each card points into the record and
 * owns nothing. Selecting a card raises an event that the board passes to the panel. Selling takes
 * the products out of storage and raises a second event, on which the board destroys the card,
 * removes the stored order, draws new ones and saves. A card's Finished flag is only as fresh as
 * its last check against storage.
 */
#include "trading/orders.h"

#include <algorithm>
#include <limits>

#include "core/hooks.h"
#include "core/inventory.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/production_common.h"
#include "trading/order_ui.h"
#include "ui/ui_controller.h"

using DS = DataStructures;
using Status = Products::Status;

namespace {
// The most of one product an order from an edited save may ask for.
constexpr int kMostUnits = 999;
}  // namespace

int HeldAmount(const engine::World& world, const std::string& name) {
  const Inventory* inventory = world.Service<Inventory>();
  return inventory ? inventory->HeldAmount(name) : 0;
}

void StartingOrder::Product::Describe(engine::StructFields<Product>& f) {
  f.add("Name", &Product::Name);
  f.add("Amount", &Product::Amount);
}

void StartingOrder::Describe(engine::StructFields<StartingOrder>& f) {
  f.add("Gold", &StartingOrder::Gold);
  f.add("XP", &StartingOrder::XP);
  f.add("Products", &StartingOrder::Products);
}

// Order ---------------------------------------------------------------------------------------------

void Order::Describe(engine::Fields<Order>& f) {
  // The last argument is the path of the child object, so renaming a child in the card's template
  // breaks the link.
  f.part("selectedPanel", &Order::selectedPanel, "Selected");
  f.part("tickView", &Order::tickView, "Tick");
  f.part("goldText", &Order::goldText, "Gold/Amount");
  f.part("xPText", &Order::xPText, "XP/Amount");
  f.add("paper", &Order::paper);
  f.property("Finished", [](const Order& o) { return o.Finished; });
  f.property("Gold", [](const Order& o) { return o.Data ? o.Data->Gold : 0; });
  f.property("XP", [](const Order& o) { return o.Data ? o.Data->XP : 0; });
  f.method("Select", &Order::Select);
}

void Order::Start() {
  CheckOrder();
}

// Ends a wiggle still running, so no tween turns the transform of a destroyed card.
void Order::OnDestroy() {
  world().tweens.Kill(FocusTag());
}

void Order::SetData(DS::OrderData::Order* data) {
  Data = data;
  SetContent();
}

void Order::SetContent() {
  CheckOrder();
}

// Finished starts true and a single short product clears it, so an order without a product list
// counts as finished. Without Data the card keeps its old texts and flag.
void Order::CheckOrder() {
  if (!Data) return;
  if (goldText) goldText->text = std::to_string(Data->Gold);
  if (xPText) xPText->text = std::to_string(Data->XP);
  Finished = true;
  if (Data->Products) {
    for (const auto& product : *Data->Products) {
      if (HeldAmount(world(), product.Name.value_or("")) < product.Amount) Finished = false;
    }
  }
  if (tickView) tickView->SetActive(Finished);
}

void Order::Select() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::ChooseOrder, gameObject->name)) return;
  // The tutorial counts an order that can be filled.
  if (Finished) hooks.tutorialDid(TutorialAct::ChooseOrder, gameObject->name);
  UIController::Sound(world(), kSoundSelect);
  // Raised before the frame is switched on, so this card ends up framed whatever the listeners do
  // to the frames.
  OnItemSelected(*this);
  if (selectedPanel) selectedPanel->SetActive(true);
  PlayAnim();
}

// Tilts the card to -10 degrees, over to 15 and back to 0, 0.15 s each. The angles are absolute,
// so a second tap in mid-swing still ends upright. All three tweens carry the card's own tag, so
// Kill finds whichever is running and leaves other cards alone.
void Order::PlayAnim() {
  world().tweens.Kill(FocusTag());
  engine::Transform& t = transform();
  engine::TweenPtr wiggle = engine::LocalRotateTo(t, {0, 0, -10}, 0.15f);
  wiggle->SetId(FocusTag());
  engine::TweenPtr back = engine::LocalRotateTo(t, {0, 0, 15}, 0.15f);
  back->SetId(FocusTag());
  engine::TweenPtr rest = engine::LocalRotateTo(t, {0, 0, 0}, 0.15f);
  rest->SetId(FocusTag());
  wiggle->Then(back);
  back->Then(rest);
}

void Order::UnSelect() {
  if (selectedPanel) selectedPanel->SetActive(false);
}

// Does not test Finished itself: the caller decides whether the order may be delivered.
void Order::Sell() {
  if (!Data) return;
  if (Inventory* inventory = world().Service<Inventory>(); inventory && Data->Products) {
    for (const auto& product : *Data->Products)
      inventory->RemoveItem(product.Name.value_or(""), product.Amount);
  }
  // Must stay the last statement: the board's handler clears Data and destroys this card.
  DeliverEvent(*this);
}

// OrderItem -----------------------------------------------------------------------------------------

void OrderItem::Describe(engine::Fields<OrderItem>& f) {
  f.part("icon", &OrderItem::icon, "Icon");
  f.part("check", &OrderItem::check, "Check");
  f.part("amountText", &OrderItem::amountText, "Amount");
  f.property("Done", [](const OrderItem& i) { return i.Done; });
  f.property("text", [](const OrderItem& i) { return i.amountText ? i.amountText->text : std::string(); });
}

// Equal amounts are not short: 3 of 5 shows a red 3, while 5 of 5 is plain.
std::string OrderItem::AmountText(int held, int required) {
  if (held < required) return "<color=red>" + std::to_string(held) + "</color>/" + std::to_string(required);
  return std::to_string(held) + "/" + std::to_string(required);
}

// Reads storage once into amount; CheckContent works from that copy, so the row shows later
// changes in storage only after another SetContent.
void OrderItem::SetContent(const DS::OrderData::Order::Product& product) {
  const std::string name = product.Name.value_or("");
  amount = HeldAmount(world(), name);
  if (const Products* catalogue = world().Service<Products>(); catalogue && icon) {
    if (const Products::Product* p = catalogue->FindProduct(name)) icon->sprite = p->Icon;
    engine::Transform& t = icon->transform();
    // The scale is copied before the pop starts, so the second tween returns to it and not to the
    // enlarged size.
    const engine::Vector3 rest = t.localScale;
    engine::TweenPtr pop = engine::ScaleTo(t, rest * 1.1f, 0.15f);
    pop->Then(engine::ScaleTo(t, rest, 0.15f));
  }
  maxCount = product.Amount;
  CheckContent();
}

void OrderItem::CheckContent() {
  Done = amount >= maxCount;
  if (check) check->SetActive(Done);
  if (amountText) amountText->text = AmountText(amount, maxCount);
}

// Orders --------------------------------------------------------------------------------------------

void Orders::Describe(engine::Fields<Orders>& f) {
  f.add("goldRate", &Orders::goldRate);
  f.add("xpRate", &Orders::xpRate);
  f.add("rewardSize", &Orders::rewardSize);
  f.add("orderTemplate", &Orders::orderTemplate);
  f.add("defaultOrders", &Orders::defaultOrders);
  f.property("count", [](const Orders& o) { return static_cast<int>(o.currentOrders.size()); });
  f.property("RewardAmount", [](const Orders& o) { return o.data ? o.data->RewardAmount : 0; });
  f.property("RewardSize", [](const Orders& o) { return o.data ? o.data->RewardSize : 0; });
  f.method("GenerateOrder", &Orders::GenerateOrder);
}

void Orders::Awake() {
  ClaimService(*this);
}

void Orders::Start() {
  // The panel has to be known before SetOrders, because MakeCard puts the cards into its
  // orderContent and makes none without it.
  if (!ui) {
    UIController* controller = UIController::Of(world());
    ui = controller ? controller->Screen<OrderUI>() : nullptr;
    if (!ui) ui = world().FindObjectOfType<OrderUI>();
  }
  // Loading comes before the cards are made, as it may drop stored orders that cards would
  // otherwise point at.
  const bool mended = LoadData();
  SetOrders();
  // A new game's starting orders are the content's until the first delivery changes them, so
  // only a record that had to be put right is written at start.
  if (mended) SaveData();
}

int Orders::CalculateProductMinAmount(Status status) {
  switch (status) {
    case Status::COMMON:
      return 4;
    case Status::UNCOMMON:
      return 2;
    default:
      return 1;
  }
}

// The result is exclusive. At level 2 a common product's 12 becomes 5, and with the minimum of 4
// the draw can only be 4. At level 4 it becomes 7, giving 4 to 6; from level 6 it stays 12, giving
// 4 to 11. A rare product's 4 is under both limits and gives 1 to 3 at every level.
int Orders::CalculateProductAmount(Status status, int level) {
  int max = 1;
  switch (status) {
    case Status::COMMON:
      max = 12;
      break;
    case Status::UNCOMMON:
      max = 8;
      break;
    case Status::RARE:
      max = 4;
      break;
    case Status::EPIC:
      max = 2;
      break;
    case Status::LEGENDARY:
      max = 1;
      break;
  }
  if (level <= 2 && max > 4) return 5;
  if (level >= 3 && level <= 5 && max > 6) return 7;
  return max;
}

// Uses the number behind the rarity, so renumbering Status changes what orders pay.
int Orders::ValueBonus(Status status) {
  return 5 * static_cast<int>(status);
}

// A draw of 7 from a pool of 10 gives 3 products at level 2, 5 at level 4 and 7 at level 6; a draw
// of 1 at level 6 is raised to 2. poolSize must be at least 1, or the last clamp would have its
// bounds reversed.
int Orders::ProductCount(int drawn, int level, int poolSize) {
  if (level <= 2) return std::clamp(drawn, 1, 3);
  if (level <= 5) return std::clamp(drawn, 1, 5);
  return std::clamp(drawn, 2, poolSize + 1);
}

bool Orders::LoadData() {
  DataManager* store = world().Service<DataManager>();
  data = store ? store->OrderData.get() : nullptr;
  if (!data) {
    // made_ owns the new record, and data only points at it until SaveData replaces the pointer.
    made_ = std::make_unique<DS::OrderData>(rewardSize);
    data = made_.get();
    for (const StartingOrder& start : defaultOrders) {
      DS::OrderData::Order* order = data->Orders.Emplace(start.Gold, start.XP);
      order->Products.emplace();
      for (const auto& p : start.Products)
        order->Products->emplace_back(p.Name, p.Amount);
    }
    return false;
  }
  // An older or edited save: what cannot be an order is left out, what is out of range clamped.
  const Products* catalogue = world().Service<Products>();
  bool mended = false;
  // Every repair goes through here, since setting mended is what makes Start write the record
  // back.
  const auto note = [&mended](const std::string& what) {
    engine::Log::Line("Orders: " + what);
    mended = true;
  };
  // The size is put right before the count, which is clamped against it. With rewardSize 10, a
  // stored size of 0 and count of 12 become 10 and 10, a full chest.
  if (data->RewardSize < 1) {
    note("chest size " + std::to_string(data->RewardSize) + " raised to " +
         std::to_string(std::max(rewardSize, 1)));
    data->RewardSize = std::max(rewardSize, 1);
  }
  if (data->RewardAmount < 0 || data->RewardAmount > data->RewardSize) {
    note("delivery count " + std::to_string(data->RewardAmount) + " clamped to the chest size");
    data->RewardAmount = std::clamp(data->RewardAmount, 0, data->RewardSize);
  }
  data->Orders.EnsurePresent();
  // Orders to drop are collected first and removed after the loop, so the list does not change
  // while it is being walked. A null stands for an empty entry.
  std::vector<const DS::OrderData::Order*> dropped;
  for (const auto& order : data->Orders.items()) {
    if (!order) {
      dropped.push_back(nullptr);
      continue;
    }
    if (order->Gold < 0 || order->XP < 0) {
      note("an order's negative pay set to 0");
      order->Gold = std::max(order->Gold, 0);
      order->XP = std::max(order->XP, 0);
    }
    if (!order->Products) continue;
    auto& products = *order->Products;
    // Tells a list emptied by the repair, whose order is dropped, from one that was already empty,
    // whose order is kept.
    const size_t before = products.size();
    std::erase_if(products, [&](const DS::OrderData::Order::Product& p) {
      const std::string name = p.Name.value_or("");
      // Without a catalogue no name can be checked, so products are then judged by amount alone.
      if (catalogue && !catalogue->FindProduct(name)) {
        note("an order's unknown product \"" + name + "\" left out");
        return true;
      }
      if (p.Amount <= 0) {
        note("an order's amount " + std::to_string(p.Amount) + " of \"" + name + "\" left out");
        return true;
      }
      return false;
    });
    for (auto& p : products) {
      if (p.Amount > kMostUnits) {
        note("an order's amount " + std::to_string(p.Amount) + " clamped to " + std::to_string(kMostUnits));
        p.Amount = kMostUnits;
      }
    }
    // Nothing left that it asked for: it would be complete for nothing.
    if (before > 0 && products.empty()) dropped.push_back(order.get());
  }
  for (const DS::OrderData::Order* order : dropped) {
    note(order ? "an order with nothing left to deliver dropped" : "an empty entry dropped");
    data->Orders.Remove(order);
  }
  return mended;
}

// Returns null when there is no panel or the template fails; the order then stays in the record
// without a card.
Order* Orders::MakeCard(DS::OrderData::Order* order) {
  OrderUI* panel = ui.get();
  engine::GameObject* holder = panel ? panel->orderContent.get() : nullptr;
  if (!holder) return nullptr;
  std::string error;
  engine::GameObject* copy = world().Instantiate(orderTemplate.name, holder, &error);
  Order* card = copy ? copy->GetComponent<Order>() : nullptr;
  if (!card) {
    engine::Log::Line("Orders: cannot make an order card from \"" + orderTemplate.name + "\": " + error);
    if (copy) world().Destroy(copy);
    return nullptr;
  }
  card->SetData(order);
  // Registered with the board as owner, which is how ItemDeliverEvent removes both handlers again.
  card->OnItemSelected.Add(
      this, [this](Order& o) { ItemSelected(o); }, "ItemSelected");
  card->DeliverEvent.Add(
      this, [this](Order& o) { ItemDeliverEvent(o); }, "ItemDeliverEvent");
  currentOrders.emplace_back(card);
  return card;
}

void Orders::SetOrders() {
  for (const auto& order : data->Orders.items())
    MakeCard(order.get());
}

void Orders::GenerateOrder() {
  const int level = ProductionCommon::PlayerLevel(world());
  engine::Random& random = world().random;
  int newCount = random.Range(0, 3);
  // Delivering the last order therefore refills the board, as long as the pool has a product to
  // ask for.
  if (data->Orders.empty()) newCount = 2;
  std::vector<const Products::Product*> pool;
  if (const Products* catalogue = world().Service<Products>()) {
    for (const Products::Product& p : catalogue->products) {
      if (p.RequiredLevel <= level) pool.push_back(&p);
    }
    for (const Products::Product& p : catalogue->processedProducts) {
      if (p.RequiredLevel <= level) pool.push_back(&p);
    }
  }
  const int size = static_cast<int>(pool.size());
  // Shuffles by swapping each place with a random one from there on. An order takes its products
  // from the front of the pool, so it never asks for the same one twice.
  for (int i = 0; i < size; ++i)
    std::swap(pool[i], pool[random.Range(i, size)]);
  // With an empty pool there is nothing to draw from, and ProductCount must not be called with
  // size 0.
  if (size == 0) newCount = 0;
  for (int n = 0; n < newCount; ++n) {
    const int drawn = random.Range(1, size + 1);
    // The cap matters for a pool of one from level 6 on, where ProductCount gives 2.
    const int count = std::min(ProductCount(drawn, level, size), size);
    int value = 0;
    auto order = std::make_unique<DS::OrderData::Order>();
    order->Products.emplace();
    for (int i = 0; i < count; ++i) {
      const Products::Product& product = *pool[i];
      const int min = CalculateProductMinAmount(product.Status);
      const int max = CalculateProductAmount(product.Status, level);
      const int amount = max > min ? random.Range(min, max) : min;
      // The bonus counts once per product, not per unit: 3 units with a bonus of 5 add 8, which
      // pays 16 gold at a goldRate of 2.
      value += amount + ValueBonus(product.Status);
      order->Products->emplace_back(product.Name, amount);
    }
    order->Gold = value * goldRate;
    order->XP = value * xpRate;
    // The pay is set before this, because MakeCard copies it into the card's texts straight away.
    MakeCard(data->Orders.Add(std::move(order)));
  }
  // Saves even when no order was drawn, so the removal of a delivered order is written too.
  SaveData();
}

void Orders::ItemSelected(Order& order) {
  if (OrderUI* panel = ui.get()) panel->SelectOrder(&order);
}

// The stored pointer is kept aside before the card's Data is cleared. The order leaves the record
// before GenerateOrder runs, since that checks whether the board is empty and saves the result.
void Orders::ItemDeliverEvent(Order& order) {
  order.OnItemSelected.RemoveAll(this);
  order.DeliverEvent.RemoveAll(this);
  DS::OrderData::Order* stored = order.Data;
  std::erase_if(currentOrders, [&](const engine::Ref<Order>& card) { return card.get() == &order; });
  order.Data = nullptr;
  world().Destroy(order.gameObject);
  if (stored) data->Orders.Remove(stored);
  GenerateOrder();
}

void Orders::CheckOrders() {
  for (const auto& card : currentOrders) {
    if (Order* c = card.get()) c->CheckOrder();
  }
}

// Refreshes every card first, as storage may have changed since the last check. Orders without a
// card are not counted.
int Orders::CompletedOrderCount() {
  CheckOrders();
  int count = 0;
  for (const auto& card : currentOrders) {
    if (card && card->Finished) ++count;
  }
  return count;
}

// Tests for equality, so it relies on the count never passing the size; LoadData enforces that for
// a loaded record.
bool Orders::CheckReward() const {
  return data && data->RewardAmount == data->RewardSize;
}

void Orders::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data) {
    // The store may hand back a different record, so data has to follow the returned pointer.
    data = store->SaveData(data, RecordKeys::kOrders);
  }
}
