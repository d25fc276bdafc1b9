// The local purchase service: a purchase waits on the store's confirmation, every answer comes
// during a later frame, one per purchase, and a completion can be reported again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data_dir.h"
#include "platform/purchases/purchase_button.h"
#include "platform/purchases/purchase_service.h"
#include "platform/world.h"

namespace {

using namespace engine;

class PurchaseServiceTest : public ::testing::Test {
 protected:
  // Gives the store two products and turns each of its four events into a line of text, so a test
  // can compare both what was reported and in what order. Payouts go through std::to_string, which
  // prints six decimals: 35.9 reads "35.900000".
  PurchaseServiceTest() : store(world.Get<PurchaseService>()) {
    store.settings.products = {{"test.cash35", 35.9, "0.99", "", ""},
                               {"test.gold5000", 5000, "1.99", "", ""}};
    store.completed.Add([this](const PurchaseCompletion& c) {
      lines.push_back("completed " + c.productId + " " + c.transactionId + " " + std::to_string(c.payout));
    });
    store.failed.Add([this](const PurchaseFailure& f) {
      lines.push_back("failed " + f.productId + " " + PurchaseFailureReasonName(f.reason));
    });
    store.confirmationOpened.Add([this](const PurchaseProduct& p) { lines.push_back("confirm " + p.id); });
    store.confirmationClosed.Add([this] { lines.push_back("closed"); });
  }
  // Runs one frame and hands over the lines collected so far, leaving the list empty. Because
  // answers arrive only during a frame, calling a store method and then Frame() shows exactly what
  // that call led to.
  std::vector<std::string> Frame() {
    world.RunFrame(0.1);
    return std::exchange(lines, {});
  }
  std::string Transaction() const {
    return store.lastCompletion() ? store.lastCompletion()->transactionId : "";
  }

  // Must stay declared before store, which the constructor binds to a service living in this
  // world; members are initialised in order of declaration.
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
  // Confirm ends the wait at once and the transaction id can already be read, while "closed" and
  // "completed" follow in the next frame.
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
  // Buying the same product again has to give a new id, since the id is how a repeated report is
  // told from a second purchase.
  EXPECT_NE(Transaction(), first);
}

TEST_F(PurchaseServiceTest, FailuresCarryTheirReason) {
  EXPECT_FALSE(store.ReportAgain()) << "nothing completed yet";
  EXPECT_FALSE(store.Decline());
  store.Purchase("test.unknown");
  EXPECT_EQ(Frame(), std::vector<std::string>{"failed test.unknown ProductUnavailable"});
  store.Purchase("test.gold5000");
  // The first purchase is still waiting, so this one fails with its own product id and leaves the
  // first untouched.
  store.Purchase("test.cash35");
  EXPECT_EQ(Frame(),
            (std::vector<std::string>{"confirm test.gold5000", "failed test.cash35 ExistingPurchasePending"}))
      << "answers in the order they were asked for; the first purchase still waits";
  EXPECT_EQ(store.pending()->id, "test.gold5000");
  EXPECT_TRUE(store.Decline());
  EXPECT_EQ(Frame(), (std::vector<std::string>{"closed", "failed test.gold5000 UserCancelled"}));
  store.Purchase("test.gold5000");
  // Declined before any frame has run: the opening, the closing and the failure are all still
  // reported, in that order, within one frame.
  store.Decline(PurchaseFailureReason::PaymentDeclined);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"confirm test.gold5000", "closed",
                                               "failed test.gold5000 PaymentDeclined"}));
  // None of the failures above may leave a completion behind that ReportAgain could deliver.
  EXPECT_FALSE(store.lastCompletion().has_value());
}

TEST_F(PurchaseServiceTest, WithoutAConfirmationAPurchaseCompletesInTheNextFrame) {
  store.settings.confirm = false;
  store.Purchase("test.gold5000");
  // Nothing is ever left waiting, and the frame gives neither a "confirm" nor a "closed" line.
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
  // The button counts a repeated report like any other, so completions reaches 2 with a single
  // transaction id, and the listener adds 35.9 twice to give 71.8. A listener that must credit
  // once has to compare ids itself.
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
  // Switched off by the section; the default is true, as the check on untouched settings below
  // relies on.
  EXPECT_FALSE(read.confirm);
  ASSERT_EQ(read.products.size(), 2u);
  EXPECT_EQ(read.products[0].payout, 35);
  // A price left out reads as empty text. Only the id is required.
  EXPECT_EQ(read.products[1].price, "");
  // Each message starts with the path to the faulty value, counting list entries from 0, so a
  // product listed twice is reported at its second place, products[1].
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
    // Fresh settings for each fault: a section that is refused must leave both the product list
    // and the confirm flag at their defaults.
    PurchaseSettings untouched;
    EXPECT_FALSE(PurchaseSettings::Read(nlohmann::json::parse(text), untouched, error)) << text;
    EXPECT_EQ(error, message) << text;
    EXPECT_TRUE(untouched.products.empty() && untouched.confirm) << "a bad section changes nothing";
  }
  PurchaseFailureReason reason{};
  EXPECT_TRUE(ParsePurchaseFailureReason("PaymentDeclined", reason));
  EXPECT_EQ(reason, PurchaseFailureReason::PaymentDeclined);
  // Reason names are matched with their exact case.
  EXPECT_FALSE(ParsePurchaseFailureReason("paymentdeclined", reason));
}

// The store's memory across starts: a purchase paid for is delivered again at every start until
// the game finishes it, and a store that cannot keep a payment takes none.
class PurchaseLedgerTest : public ::testing::Test {
 protected:
  PurchaseLedgerTest()
      : root(std::filesystem::temp_directory_path() /
             ("seabed-ledger-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    // The directory is named after the running test, so tests do not share one. What an
    // interrupted earlier run left there is cleared first, or its ledger would be delivered here.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // Shared by the directory and the fixture, so a test can cut off disk writes while the store
    // is running.
    writes = std::make_shared<DiskWriteCounter>();
    directory = std::make_shared<DataDirectory>(root, writes);
  }
  ~PurchaseLedgerTest() override {
    // The world goes first, so that nothing in it still uses the directory when its files are
    // removed.
    world.reset();
    std::filesystem::remove_all(root);
  }
  // The app opened (again) on the same data directory.
  PurchaseService& Start() {
    // The old world is destroyed before the new one is built, as when an app closes and opens
    // again. Only the files in the directory connect the two, and a reference from an earlier
    // Start() is no longer valid.
    world.reset();
    world = std::make_unique<World>();
    // Handed over before the service is first asked for, so the store has its directory from the
    // beginning.
    world->Set(directory);
    PurchaseService& store = world->Get<PurchaseService>();
    store.settings.products = {{"test.cash35", 35, "0.99", "35 Diamonds", ""}};
    // Completions and failures share one list: a completion adds its transaction id, a failure the
    // name of its reason.
    store.completed.Add([this](const PurchaseCompletion& c) { heard.push_back(c.transactionId); });
    store.failed.Add(
        [this](const PurchaseFailure& f) { heard.push_back(PurchaseFailureReasonName(f.reason)); });
    return store;
  }
  std::vector<std::string> Frame() {
    world->RunFrame(0.1);
    return std::exchange(heard, {});
  }
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // next Start() reads it.
  void WriteLedger(const std::string& text) { std::ofstream(root / PurchaseService::kLedgerFile) << text; }

  std::filesystem::path root;
  std::shared_ptr<DiskWriteCounter> writes;
  std::shared_ptr<DataDirectory> directory;
  std::unique_ptr<World> world;
  std::vector<std::string> heard;
};

TEST_F(PurchaseLedgerTest, APaidPurchaseIsDeliveredAgainAtEveryStartUntilItIsFinished) {
  // A pointer, because every Start() returns the service of a new world and the test has to switch
  // to it.
  PurchaseService* store = &Start();
  store->Purchase("test.cash35");
  Frame();
  store->Confirm();
  const std::vector<std::string> first = Frame();
  // Stops here when nothing was delivered, as first[0] would be out of range.
  ASSERT_EQ(first.size(), 1u);
  const std::string paid = first[0];

  store = &Start();
  EXPECT_EQ(Frame(), std::vector<std::string>{paid}) << "not finished: delivered again at the start";
  store = &Start();
  EXPECT_EQ(Frame(), std::vector<std::string>{paid});
  // Finishing works once per transaction: the second call finds nothing and returns false.
  EXPECT_TRUE(store->FinishTransaction(paid));
  EXPECT_FALSE(store->FinishTransaction(paid));
  EXPECT_TRUE(store->unfinished().empty());

  store = &Start();
  EXPECT_TRUE(Frame().empty()) << "finished: the store forgets it";
  EXPECT_TRUE(store->ReportAgain()) << "the last completion is kept across starts";
  EXPECT_EQ(Frame(), std::vector<std::string>{paid});
  store->Purchase("test.cash35");
  Frame();
  store->Confirm();
  const std::vector<std::string> next = Frame();
  ASSERT_EQ(next.size(), 1u);
  // The id ends in a running count after its last dash. This is the second purchase, three starts
  // after the first; a count beginning anew would end in "-1" again and could repeat an id.
  EXPECT_EQ(next[0].substr(next[0].rfind('-')), "-2") << "the count goes on across starts: " << next[0];
}

TEST_F(PurchaseLedgerTest, ALedgerThatCannotBeReadIsMovedAsideAndAnEntryThatIsNoPurchaseDropped) {
  // Text that does not parse must not stop the store from starting. It is kept under another name
  // rather than overwritten.
  WriteLedger("{not json");
  Start();
  EXPECT_TRUE(Frame().empty());
  EXPECT_TRUE(std::filesystem::exists(root / "purchases.json.bad"));
  // Of the four entries only t1 is a purchase. The others have an empty transaction id, a negative
  // payout, or are no object at all, and each is dropped without losing the good one.
  WriteLedger(R"({"transactions": 7, "unfinished": [
      {"transaction": "t1", "product": "test.cash35", "payout": 35},
      {"transaction": "", "product": "test.cash35", "payout": 35},
      {"transaction": "t3", "product": "test.cash35", "payout": -1},
      5]})");
  PurchaseService& store = Start();
  EXPECT_EQ(Frame(), std::vector<std::string>{"t1"});
  EXPECT_EQ(store.unfinished().size(), 1u);
}

TEST_F(PurchaseLedgerTest, AStoreThatCannotKeepThePaymentTakesNone) {
  PurchaseService& store = Start();
  store.Purchase("test.cash35");
  Frame();
  // Cut only after the confirmation has opened, so the failure strikes when Confirm has to save
  // the payment. The purchase then ends as a failure, with nothing remembered as completed or
  // unfinished.
  writes->CutNow();
  store.Confirm();
  EXPECT_EQ(Frame(), std::vector<std::string>{"PurchasingUnavailable"});
  EXPECT_FALSE(store.lastCompletion().has_value());
  EXPECT_TRUE(store.unfinished().empty());
}

}  // namespace
