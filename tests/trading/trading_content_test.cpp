// The orders and trades as content gives them, held to the rules that keep them worth playing:
// the order center opens within a new player's reach and before the trade center, starting
// orders ask only for what can be grown by then and pay at least what selling would, an order
// of any raw product pays at least its sale value, every trade is possible from the starting
// energy upwards and pays more than the goods it takes could fetch, and longer trades pay more.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_content.h"
#include "core/products.h"
#include "platform/content/content.h"
#include "platform/template.h"
#include "trading/orders.h"

namespace {

using coretest::Fields;
using coretest::SceneFields;
using nlohmann::json;

// A missing template or component type gives one shared empty object instead of an error, so
// callers can chain straight into Int and get its fallback. It is static because the function
// returns a reference, which must outlive the call.
const json& TemplateFields(const std::string& name, const std::string& type) {
  static const json none = json::object();
  const auto& all = coretest::GameContent()->templates;
  auto it = all.find(name);
  if (it == all.end()) return none;
  const json* f = Fields(*it->second, type);
  return f ? *f : none;
}

// The key is checked first because operator[] on a const json must not be used with an absent key.
// Numbers are read as double and cut towards zero, so 3 and 3.9 both give 3; a string or null
// gives the fallback.
int Int(const json& j, const char* key, int fallback = 0) {
  return j.contains(key) && j[key].is_number() ? static_cast<int>(j[key].get<double>()) : fallback;
}

struct Product {
  int level = 1;
  int sale = 0;
  Products::Status status = Products::Status::COMMON;
  bool raw = true;
};

// Entries are keyed by name, and processed products are read second, so a name found in both lists
// ends up as the processed one. A missing scene component fails the calling test through EXPECT,
// since ASSERT cannot be used in a function that returns a value, and gives an empty map.
std::map<std::string, Product> Catalogue() {
  std::map<std::string, Product> all;
  const json* products = SceneFields("Products");
  EXPECT_NE(products, nullptr);
  if (!products) return all;
  for (const char* list : {"products", "processedProducts"}) {
    for (const auto& p : (*products)[list]) {
      Product entry;
      entry.level = Int(p, "RequiredLevel", 1);
      entry.sale = Int(p, "SalePrice");
      const std::string status = p.value("Status", "COMMON");
      // The order must match Products::Status, because the index itself is cast to the enum:
      // "RARE" is found at 2 and becomes the status with value 2. A status not in this list leaves
      // the entry COMMON.
      const char* names[] = {"COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY"};
      for (int i = 0; i < 5; ++i)
        if (status == names[i]) entry.status = static_cast<Products::Status>(i);
      // The conversion to std::string makes this compare the text; two const char pointers would
      // compare addresses.
      entry.raw = std::string(list) == "products";
      all[p.value("Name", "")] = entry;
    }
  }
  return all;
}

int Level(const std::string& building) {
  return Int(TemplateFields(building, "PlaceableObject"), "requiredLevel", 1);
}

TEST(TradingContentTest, TheCentersOpenInOrderAndWithinReach) {
  const int orderLevel = Level("Buildings/Order Center");
  const int tradeLevel = Level("Buildings/Trade Center");
  EXPECT_EQ(orderLevel, 1) << "orders are the first way to earn: open from the start";
  EXPECT_LT(orderLevel, tradeLevel);
  const int orderUnlock = Int(TemplateFields("Buildings/Order Center", "OrderCenter"), "unlockTotalSeconds");
  const int tradeUnlock = Int(TemplateFields("Buildings/Trade Center", "TradeCenter"), "unlockTotalSeconds");
  EXPECT_GT(orderUnlock, 0);
  EXPECT_LT(orderUnlock, tradeUnlock);
  const json* orders = SceneFields("Orders");
  ASSERT_NE(orders, nullptr);
  EXPECT_GE(Int(*orders, "rewardSize", 1), 1);
}

TEST(TradingContentTest, StartingOrdersAskForWhatCanBeGrownAndPayAtLeastTheirSale) {
  const auto catalogue = Catalogue();
  const json* orders = SceneFields("Orders");
  ASSERT_NE(orders, nullptr);
  // An empty list would let the loop below pass without checking anything, so it stops the test
  // here.
  ASSERT_FALSE((*orders)["defaultOrders"].empty());
  for (const auto& order : (*orders)["defaultOrders"]) {
    // The sale value is summed over the whole order, not held per product: 3 of a product selling
    // at 4 and 2 of one selling at 5 make 22, and the order's Gold must be 22 or more.
    int sale = 0;
    for (const auto& p : order["Products"]) {
      const std::string name = p.value("Name", "");
      // This has to stop the test, because the at() calls below throw for a name the catalogue
      // lacks.
      ASSERT_TRUE(catalogue.count(name)) << name;
      EXPECT_LE(catalogue.at(name).level, Level("Buildings/Order Center")) << name;
      EXPECT_GT(Int(p, "Amount"), 0) << name;
      sale += Int(p, "Amount") * catalogue.at(name).sale;
    }
    EXPECT_GE(Int(order, "Gold"), sale) << order.dump();
    EXPECT_GT(Int(order, "XP"), 0) << order.dump();
  }
}

TEST(TradingContentTest, AnOrderOfAnyRawProductPaysAtLeastItsSaleValue) {
  const json* orders = SceneFields("Orders");
  ASSERT_NE(orders, nullptr);
  const int goldRate = Int(*orders, "goldRate");
  EXPECT_GT(Int(*orders, "xpRate"), 0);
  for (const auto& [name, p] : Catalogue()) {
    if (!p.raw) continue;
    const int amount = Orders::CalculateProductMinAmount(p.status);
    // The bonus counts as extra units on the paying side only. With a rate of 2, an amount of 10
    // and a bonus of 5 the order pays 30, so a sale price of 3 passes (30) and one of 4 fails
    // (40).
    EXPECT_GE(goldRate * (amount + Orders::ValueBonus(p.status)), amount * p.sale) << name;
  }
}

TEST(TradingContentTest, TradesArePossibleFromTheStartingEnergyAndPayMoreThanTheirGoods) {
  const auto catalogue = Catalogue();
  const int tradeLevel = Level("Buildings/Trade Center");
  const int units = Int(TemplateFields("Buildings/Trade Center", "TradeCenter"), "productAmount");
  // With zero units the goods would be worth nothing and the Gold check below would hold for any
  // positive payment.
  ASSERT_GT(units, 0);
  // The highest sale price among raw products unlocked by the trade center's level sets the worst
  // case for every trade. Processed products and those of later levels do not raise it.
  int dearest = 0;
  for (const auto& [name, p] : catalogue) {
    if (p.raw && p.level <= tradeLevel) dearest = std::max(dearest, p.sale);
  }
  const json* player = SceneFields("PlayerManager");
  ASSERT_NE(player, nullptr);
  const json* trades = SceneFields("TradesController");
  ASSERT_NE(trades, nullptr);
  const json& list = (*trades)["trades"];
  ASSERT_FALSE(list.empty());
  EXPECT_LE(Int(list[0], "Price"), Int(*player, "defaultEnergy")) << "the first trade needs no burn first";
  // Starting from zero makes the first trade prove that its time, gold and price are positive;
  // after that each trade must strictly exceed the one before, so equal neighbours fail.
  int lastSeconds = 0, lastGold = 0, lastPrice = 0;
  for (const auto& t : list) {
    EXPECT_FALSE(t.value("Place", "").empty());
    // The bound is strict: if a trade takes 10 units and the dearest sells at 7, a payment of 70
    // fails and 71 passes.
    EXPECT_GT(Int(t, "Gold"), units * dearest) << t.dump();
    EXPECT_GT(Int(t, "TotalSeconds"), lastSeconds) << "listed from the shortest";
    EXPECT_GT(Int(t, "Gold"), lastGold) << "a longer trade pays more";
    EXPECT_GT(Int(t, "Price"), lastPrice) << "and costs more energy";
    lastSeconds = Int(t, "TotalSeconds");
    lastGold = Int(t, "Gold");
    lastPrice = Int(t, "Price");
  }
}

}  // namespace
