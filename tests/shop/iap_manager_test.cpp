// The currency packs as the game builds them: what a completed or failed purchase credits, the
// guard that credits each transaction once across deliveries and starts, the entries a kill left
// half done, and the content's packs against the store's catalogue.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/records/record_keys.h"
#include "core/wallet.h"
#include "platform/purchases/purchase_button.h"
#include "platform/purchases/purchase_service.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "shop/iap_manager.h"
#include "ui/ui_world.h"

namespace {

using DS = DataStructures;
using engine::PurchaseCompletion;
using engine::PurchaseFailureReason;
using engine::PurchaseService;

constexpr const char* kPrefix = "com.seabedgames.seabed.";

class IAPManagerTest : public uitest::UiWorld {
 protected:
  void SetUp() override { Start(); }
  // The game opened (again) on the same data directory.
  void Start() {
    if (world) NewWorld();
    LoadGameScene();
    Seconds(0.5);
  }
  IAPManager* Packs() const { return UI()->Screen<IAPManager>("IAPManager"); }
  PurchaseService& Store() const { return world->Get<PurchaseService>(); }
  int Balance(Resource r) const { return Wallet::Of(*world).Balance(r); }
  struct Balances {
    int hc, gold, energy;
    bool operator==(const Balances&) const = default;
  };
  Balances All() const { return {Balance(Resource::HC), Balance(Resource::Gold), Balance(Resource::Energy)}; }
  // The player taps a pack's button and answers the store's confirmation.
  void Buy(const std::string& suffix, bool pay = true,
           PurchaseFailureReason reason = PurchaseFailureReason::UserCancelled) {
    Store().Purchase(kPrefix + suffix);
    Frames(2);
    ASSERT_NE(Store().pending(), nullptr) << suffix << " waits on no confirmation";
    ASSERT_TRUE(pay ? Store().Confirm() : Store().Decline(reason));
    Frames(2);
  }
  std::unique_ptr<DS::PurchaseData> PurchasesOnDisk() const {
    return OnDisk<DS::PurchaseData>(RecordKeys::kPurchases.name);
  }
  int GoldOnDisk() const {
    auto player = OnDisk<DS::PlayerData>(RecordKeys::kPlayer.name);
    return player ? player->Gold : -1;
  }
};

// Each of the nine packs credits its own resource by the payout of its catalogue entry; the
// energy pack whose field is named 1000 pays 2000.
TEST_F(IAPManagerTest, EveryPackCreditsItsResourceByTheCataloguePayout) {
  struct Case {
    const char* suffix;
    Resource resource;
    int amount;
  };
  const Case cases[] = {
      {"cash35", Resource::HC, 35},           {"cash70", Resource::HC, 70},
      {"cash200", Resource::HC, 200},         {"gold5000", Resource::Gold, 5000},
      {"gold15000", Resource::Gold, 15000},   {"gold50000", Resource::Gold, 50000},
      {"energy50", Resource::Energy, 50},     {"energy100", Resource::Energy, 100},
      {"energy2000", Resource::Energy, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    const Balances before = All();
    Buy(c.suffix);
    Balances expected = before;
    (c.resource == Resource::HC     ? expected.hc
     : c.resource == Resource::Gold ? expected.gold
                                    : expected.energy) += c.amount;
    EXPECT_EQ(All(), expected);
  }
  EXPECT_EQ(Packs()->energyCounterText->text, std::to_string(Balance(Resource::Energy)));
  EXPECT_EQ(Packs()->goldCounterText->text, std::to_string(Balance(Resource::Gold)));
  EXPECT_EQ(Packs()->cashCounterText->text, std::to_string(Balance(Resource::HC)));
  EXPECT_EQ(PurchasesOnDisk()->Transactions.size(), 9u);
  EXPECT_TRUE(Store().unfinished().empty()) << "every credited purchase is finished with the store";
}

// The resource comes from the exact id through the table of suffixes, never from a word found
// somewhere in the id: a reverse-domain prefix may hold "cash" or "gold" itself.
TEST_F(IAPManagerTest, APackIsCreditedByItsExactProductIdOnly) {
  IAPManager* packs = Packs();
  packs->energy50 = "com.goldcash.app.energy50";
  struct Case {
    std::string id;
    double payout;
    Balances delta;
  };
  const Case cases[] = {
      {"com.goldcash.app.energy50", 50, {0, 0, 50}},
      {std::string(kPrefix) + "cash35", 35.9, {35, 0, 0}},     // the fraction dropped
      {std::string(kPrefix) + "energy1000", 1000, {0, 0, 0}},  // the field's name, not its suffix
      {std::string(kPrefix) + "energy50", 50, {0, 0, 0}},      // no pack has that id any more
      {std::string(kPrefix) + "cash35.extra", 35, {0, 0, 0}},
      {"x" + std::string(kPrefix) + "gold5000", 5000, {0, 0, 0}},
      {"cash", 35, {0, 0, 0}},
      {"", 35, {0, 0, 0}},
      {std::string(kPrefix) + "gold5000", -5, {0, 0, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " paying " + std::to_string(c.payout));
    const Balances before = All();
    packs->OnPurchaseComplete({c.id, "t" + std::to_string(++n), c.payout});
    const Balances after = All();
    EXPECT_EQ((Balances{after.hc - before.hc, after.gold - before.gold, after.energy - before.energy}),
              c.delta);
  }
  packs->OnPurchaseComplete({std::string(kPrefix) + "gold5000", "huge", 1e12});
  EXPECT_EQ(Balance(Resource::Gold), std::numeric_limits<int>::max())
      << "a huge payout fills the balance, no more";
}

TEST_F(IAPManagerTest, APurchaseCompletedTwiceIsCreditedOnceAlsoAfterARestart) {
  const int gold = Balance(Resource::Gold);
  Buy("gold5000");
  EXPECT_EQ(Balance(Resource::Gold), gold + 5000);
  ASSERT_TRUE(Store().ReportAgain());
  Frames(2);
  EXPECT_EQ(Balance(Resource::Gold), gold + 5000) << "a second report of the transaction credits nothing";
  EXPECT_EQ(Packs()->purchases()->Transactions.size(), 1u);

  Start();
  EXPECT_EQ(Balance(Resource::Gold), gold + 5000);
  ASSERT_TRUE(Store().ReportAgain()) << "the store still knows its last purchase";
  Frames(2);
  EXPECT_EQ(Balance(Resource::Gold), gold + 5000)
      << "after a restart the same transaction is not credited again";
  EXPECT_EQ(GoldOnDisk(), gold + 5000);
}

TEST_F(IAPManagerTest, AFailedPurchaseCreditsNothing) {
  const Balances before = All();
  for (PurchaseFailureReason reason :
       {PurchaseFailureReason::UserCancelled, PurchaseFailureReason::PaymentDeclined,
        PurchaseFailureReason::SignatureInvalid}) {
    SCOPED_TRACE(engine::PurchaseFailureReasonName(reason));
    Buy("cash200", /*pay=*/false, reason);
  }
  Store().Purchase(kPrefix + std::string("cash9999"));  // not sold: fails at once
  Frames(2);
  EXPECT_EQ(All(), before);
  EXPECT_TRUE(Packs()->purchases()->Transactions.empty());
  EXPECT_EQ(PurchasesOnDisk(), nullptr) << "nothing taken in, nothing written";
  EXPECT_FALSE(Store().ReportAgain()) << "no purchase completed";
}

// A kill between the store's payment and the game's credit: the store delivers the purchase
// again at the next start and it is credited then, once.
TEST_F(IAPManagerTest, APaymentTheGameNeverHeardOfIsCreditedAtTheNextStart) {
  const int gold = Balance(Resource::Gold);
  // The store paid, and the game ended before the delivery's frame.
  Store().Purchase(kPrefix + std::string("gold15000"));
  Frames(2);
  Store().Confirm();
  ASSERT_EQ(Store().unfinished().size(), 1u);
  Start();
  EXPECT_EQ(Balance(Resource::Gold), gold + 15000);
  EXPECT_EQ(GoldOnDisk(), gold + 15000);
  EXPECT_TRUE(Store().unfinished().empty());
  Start();
  EXPECT_EQ(Balance(Resource::Gold), gold + 15000);
}

// The entries a kill left between their record and their mark, and entries of an edited save.
TEST_F(IAPManagerTest, UnmarkedEntriesAreSettledByTheBalanceTheyCreditedOnto) {
  const int gold = Balance(Resource::Gold);
  const int hc = Balance(Resource::HC);
  const int energy = Balance(Resource::Energy);
  DS::PurchaseData data;
  const auto add = [&](const char* id, const char* resource, int amount, int before) {
    DS::PurchaseData::Transaction* t = data.Transactions.Emplace(id, std::string(kPrefix) + "x");
    if (resource) t->Resource = std::string(resource);
    t->Amount = amount;
    t->Before = before;
  };
  add("killed-before-credit", "Gold", 5000, gold);  // the balance never moved: credited now
  add("killed-after-credit", "HC", 35, hc - 35);    // already credited: only marked
  add("bad-resource", "Elixir", 50, energy);        // no pack credits elixir
  add("bad-name", "Diamonds", 50, energy);
  add("no-resource", nullptr, 50, energy);
  add("negative", "Energy", -50, energy);
  add("", "Energy", 50, energy);  // an id without its text
  world->Service<DataManager>()->SaveData(&data, RecordKeys::kPurchases);

  Start();
  EXPECT_EQ(Balance(Resource::Gold), gold + 5000);
  EXPECT_EQ(Balance(Resource::HC), hc);
  EXPECT_EQ(Balance(Resource::Energy), energy);
  const auto disk = PurchasesOnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->Transactions.size(), 7u);
  for (const auto& t : disk->Transactions)
    EXPECT_TRUE(t->Credited) << (t->Id ? *t->Id : "<no id>");
  Start();
  EXPECT_EQ(Balance(Resource::Gold), gold + 5000) << "settled once";
}

TEST_F(IAPManagerTest, WithTheCheckerReadingTestOnlyTheNotAvailableIndicatorIsListed) {
  IAPManager* packs = Packs();
  ASSERT_EQ(packs->packs().size(), 9u);
  for (const auto& pack : packs->packs())
    EXPECT_TRUE(pack->gameObject->activeSelf()) << pack->productId();
  EXPECT_FALSE(packs->notAvailIndicator->activeSelf());
  packs->textChecker->text = IAPManager::kNotAvailableText;
  packs->Start();
  for (engine::GameObject* child : packs->shopItemsContainer->gameObject->children())
    EXPECT_EQ(child->activeSelf(), child == packs->notAvailIndicator.get()) << child->name;
}

// The plus buttons open the panel at the packs of their resource.
TEST_F(IAPManagerTest, ThePlusButtonsOpenThePanelAtTheirResourcesPacks) {
  IAPManager* packs = Packs();
  Hud()->AddEnergy();
  Seconds(0.5);
  ASSERT_TRUE(packs->isShow());
  const auto* list = packs->itemsRect->GetComponent<engine::RectTransform>();
  ASSERT_NE(list, nullptr);
  const engine::Rect view = list->GetScreenRect();
  for (const auto& pack : packs->packs()) {
    if (packs->ResourceOf(pack->productId()) != Resource::Energy) continue;
    const engine::Rect r = pack->GetComponent<engine::RectTransform>()->GetScreenRect();
    EXPECT_GE(r.y, view.y - 0.5f) << pack->productId() << " is in the list's view";
    EXPECT_LE(r.y + r.height, view.y + view.height + 0.5f) << pack->productId();
  }
  packs->Hide(false);
  Seconds(0.5);
  EXPECT_FALSE(packs->isShow());
}

// The content's packs: every id field names a product of the catalogue with one prefix and its
// own suffix, and a larger pack of a resource costs more and gives more for the money.
TEST(IAPContentTest, ThePacksMatchTheCatalogueAndLargerPacksPayBetter) {
  const nlohmann::json& settings = uitest::GameContent()->settings;
  engine::PurchaseSettings catalogue;
  std::string error;
  ASSERT_TRUE(engine::PurchaseSettings::Read(settings["purchases"], catalogue, error)) << error;
  ASSERT_EQ(catalogue.products.size(), 9u);
  const auto price = [](const engine::PurchaseProduct& p) { return std::stod(p.price); };
  for (const char* resource : {"cash", "gold", "energy"}) {
    SCOPED_TRACE(resource);
    std::vector<const engine::PurchaseProduct*> line;
    for (const IAPManager::Pack& pack : IAPManager::kPacks) {
      if (std::string(pack.suffix).rfind(resource, 0) != 0) continue;
      const engine::PurchaseProduct* p = nullptr;
      for (const auto& product : catalogue.products)
        if (product.id == kPrefix + std::string(pack.suffix)) p = &product;
      ASSERT_NE(p, nullptr) << pack.suffix << " is not in the catalogue";
      EXPECT_EQ(std::to_string(static_cast<int>(p->payout)),
                std::string(pack.suffix).substr(std::string(resource).size()))
          << "the pack pays what its id says";
      line.push_back(p);
    }
    ASSERT_EQ(line.size(), 3u);
    for (size_t i = 1; i < line.size(); ++i) {
      EXPECT_GT(price(*line[i]), price(*line[i - 1])) << line[i]->id;
      EXPECT_GT(line[i]->payout / price(*line[i]), line[i - 1]->payout / price(*line[i - 1]))
          << line[i]->id << " gives more for the money than the pack before";
    }
  }
}

}  // namespace
