// The local purchase service: a purchase waits on the store's confirmation, every answer comes
// during a later frame, one per purchase, and a completion can be reported again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/purchases/purchase_button.h"
#include "platform/purchases/purchase_service.h"
#include "platform/world.h"

namespace {

using namespace engine;

class PurchaseServiceTest : public ::testing::Test {
 protected:
  PurchaseServiceTest() : store(world.Get<PurchaseService>()) {
    store.settings.products = {{"test.cash35", 35.9, "0.99", "", ""}, {"test.gold5000", 5000, "1.99", "", ""}};
    store.completed.Add([this](const PurchaseCompletion& c) {
      lines.push_back("completed " + c.productId + " " + c.transactionId + " " + std::to_string(c.payout));
    });
    store.failed.Add([this](const PurchaseFailure& f) {
      lines.push_back("failed " + f.productId + " " + PurchaseFailureReasonName(f.reason));
    });
    store.confirmationOpened.Add([this](const PurchaseProduct& p) { lines.push_back("confirm " + p.id); });
    store.confirmationClosed.Add([this] { lines.push_back("closed"); });
  }
  std::vector<std::string> Frame() {
    world.RunFrame(0.1);
    return std::exchange(lines, {});
  }
  std::string Transaction() const {
    return store.lastCompletion() ? store.lastCompletion()->transactionId : "";
  }

  World world;
  PurchaseService& store;
  std::vector<std::string> lines;
};

TEST_F(PurchaseServiceTest, APurchaseWaitsOnTheConfirmationAndCompletesInALaterFrame) {
  store.Purchase("test.cash35");
  EXPECT_TRUE(lines.empty()) << "nothing is called back from inside Purchase";
  ASSERT_NE(store.pending(), nullptr);
  EXPECT_EQ(store.pending()->price, "0.99");
  EXPECT_EQ(Frame(), std::vector<std::string>{"confirm test.cash35"});
  EXPECT_TRUE(Frame().empty()) << "the store waits for an answer";
  EXPECT_TRUE(store.Confirm());
  EXPECT_EQ(store.pending(), nullptr);
  const std::string first = Transaction();
  EXPECT_EQ(Frame(), (std::vector<std::string>{"closed", "completed test.cash35 " + first + " 35.900000"}));
  EXPECT_FALSE(store.Confirm()) << "nothing waits any more";

  // The store reports it again: the same transaction. The next purchase is a new one.
  EXPECT_TRUE(store.ReportAgain());
  EXPECT_EQ(Frame(), std::vector<std::string>{"completed test.cash35 " + first + " 35.900000"});
  store.Purchase("test.cash35");
  Frame();
  store.Confirm();
  Frame();
  EXPECT_NE(Transaction(), first);
}

TEST_F(PurchaseServiceTest, FailuresCarryTheirReason) {
  EXPECT_FALSE(store.ReportAgain()) << "nothing completed yet";
  EXPECT_FALSE(store.Decline());
  store.Purchase("test.unknown");
  EXPECT_EQ(Frame(), std::vector<std::string>{"failed test.unknown ProductUnavailable"});
  store.Purchase("test.gold5000");
  store.Purchase("test.cash35");
  EXPECT_EQ(Frame(),
            (std::vector<std::string>{"confirm test.gold5000", "failed test.cash35 ExistingPurchasePending"}))
      << "answers in the order they were asked for; the first purchase still waits";
  EXPECT_EQ(store.pending()->id, "test.gold5000");
  EXPECT_TRUE(store.Decline());
  EXPECT_EQ(Frame(), (std::vector<std::string>{"closed", "failed test.gold5000 UserCancelled"}));
  store.Purchase("test.gold5000");
  store.Decline(PurchaseFailureReason::PaymentDeclined);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"confirm test.gold5000", "closed",
                                               "failed test.gold5000 PaymentDeclined"}));
  EXPECT_FALSE(store.lastCompletion().has_value());
}

TEST_F(PurchaseServiceTest, WithoutAConfirmationAPurchaseCompletesInTheNextFrame) {
  store.settings.confirm = false;
  store.Purchase("test.gold5000");
  EXPECT_EQ(store.pending(), nullptr);
  EXPECT_EQ(Frame(), std::vector<std::string>{"completed test.gold5000 " + Transaction() + " 5000.000000"});
}

// A product button hears its own product only, whoever bought it, every time it is reported.
TEST_F(PurchaseServiceTest, AProductButtonHearsItsProduct) {
  auto* cash = world.CreateObject("Cash")->AddComponent<PurchaseButton>();
  cash->productId = "test.cash35";
  auto* gold = world.CreateObject("Gold")->AddComponent<PurchaseButton>();
  gold->productId = "test.gold5000";
  double credited = 0;
  cash->onPurchaseComplete.Add([&](const PurchaseCompletion& c) { credited += c.payout; });
  cash->Purchase();
  Frame();
  store.Confirm();
  Frame();
  store.ReportAgain();
  Frame();
  EXPECT_EQ(cash->completions(), 2);
  EXPECT_EQ(cash->lastTransactionId(), Transaction());
  EXPECT_DOUBLE_EQ(credited, 71.8);
  EXPECT_EQ(gold->completions(), 0);
  store.Purchase("test.gold5000");  // bought elsewhere: the button hears it too
  Frame();
  store.Decline();
  Frame();
  EXPECT_EQ(gold->failures(), 1);
  EXPECT_EQ(gold->lastFailure(), "UserCancelled");
  EXPECT_EQ(cash->failures(), 0);
}

TEST(PurchaseSettingsTest, ReadsTheSectionAndNamesTheFirstFault) {
  PurchaseSettings read;
  std::string error;
  ASSERT_TRUE(PurchaseSettings::Read(nlohmann::json::parse(R"({"confirm": false,
      "products": [{"id": "a.cash35", "payout": 35, "price": "0.99"}, {"id": "a.gold"}]})"),
                                     read, error))
      << error;
  EXPECT_FALSE(read.confirm);
  ASSERT_EQ(read.products.size(), 2u);
  EXPECT_EQ(read.products[0].payout, 35);
  EXPECT_EQ(read.products[1].price, "");
  const std::pair<const char*, const char*> faults[] = {
      {R"([])", "purchases: expected an object"},
      {R"({"confirm": 1})", "purchases.confirm: expected true or false"},
      {R"({"products": {}})", "purchases.products: expected a list of {id, payout, price}"},
      {R"({"products": [{"payout": 1}]})", "purchases.products[0]: needs an id"},
      {R"({"products": [{"id": ""}]})", "purchases.products[0].id: expected a product id"},
      {R"({"products": [{"id": "a", "payout": -1}]})",
       "purchases.products[0].payout: expected a number, 0 or more"},
      {R"({"products": [{"id": "a", "cost": 1}]})", "purchases.products[0].cost: unknown field"},
      {R"({"products": [{"id": "a"}, {"id": "a"}]})", "purchases.products[1]: \"a\" is listed twice"},
      {R"({"autoConfirm": true})", "purchases.autoConfirm: unknown setting"},
  };
  for (const auto& [text, message] : faults) {
    PurchaseSettings untouched;
    EXPECT_FALSE(PurchaseSettings::Read(nlohmann::json::parse(text), untouched, error)) << text;
    EXPECT_EQ(error, message) << text;
    EXPECT_TRUE(untouched.products.empty() && untouched.confirm) << "a bad section changes nothing";
  }
  PurchaseFailureReason reason{};
  EXPECT_TRUE(ParsePurchaseFailureReason("PaymentDeclined", reason));
  EXPECT_EQ(reason, PurchaseFailureReason::PaymentDeclined);
  EXPECT_FALSE(ParsePurchaseFailureReason("paymentdeclined", reason));
}

}  // namespace
