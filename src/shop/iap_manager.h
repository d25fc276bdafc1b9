#pragma once
// The currency packs: packs of HC, gold and energy bought for real money through the in-app
// purchase service (platform/purchases). IAPManager is the panel that lists them and the
// handler of every purchase result: the store runs the purchase (its own confirmation, the
// payment) and reports each completion or failure, at any time, the panel shown or not.
//
// A pack is credited by its exact product id: the nine id fields below are the packs, each with
// the resource its suffix credits (kPacks). The amount is the payout the store's catalogue gives
// the product, its fraction dropped. Each transaction is credited once, whatever the store
// delivers again: the transaction ids taken in are kept in the "Purchases" record, written before
// the credit and marked after it, so a kill at any point neither loses nor doubles a pack (an
// entry a kill left unmarked is settled at the next start by whether the balance still reads
// what it did before the credit). The store is told a purchase is finished only after that.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "core/wallet.h"
#include "platform/component.h"
#include "ui/content_ui.h"
#include "ui/screens.h"

namespace engine {
class CanvasGroup;
class PurchaseButton;
class PurchaseService;
class RectTransform;
class ScrollRect;
class Text;
struct PurchaseCompletion;
struct PurchaseFailure;
struct PurchaseProduct;
}  // namespace engine

// One pack of the list: its picture (content), what it pays out and its price, with the product
// button that buys it. The panel fills the amount and the price from the store's catalogue.
class PackItem : public engine::Component {
 public:
  SEABED_COMPONENT(PackItem)
  static void Describe(engine::Fields<PackItem>& f);

  engine::Ref<engine::PurchaseButton> button;  // "BuyBtn"
  engine::Ref<engine::Text> amountText;        // "Amount"
  engine::Ref<engine::Text> priceText;         // "BuyBtn/Price"

  std::string productId() const;
  // Shows the catalogue's payout and price; a product the store does not sell (null) hides the
  // entry, so it cannot be bought.
  void SetContent(const engine::PurchaseProduct* product);
};

class IAPManager : public ContentUI, public IPackUI {
 public:
  SEABED_COMPONENT(IAPManager)
  static void Describe(engine::Fields<IAPManager>& f);

  engine::Ref<engine::Text> cashCounterText;
  engine::Ref<engine::Text> goldCounterText;
  engine::Ref<engine::Text> energyCounterText;
  engine::Ref<engine::ScrollRect> itemsRect;              // the scrolling list of packs
  engine::Ref<engine::RectTransform> shopItemsContainer;  // the parent of the pack entries
  engine::Ref<engine::Text> textChecker;                  // reading "test", the panel offers no packs
  engine::Ref<engine::GameObject> shpBtnObj;              // the button to the building shop
  engine::Ref<engine::GameObject> notAvailIndicator;      // among the entries
  engine::Ref<engine::CanvasGroup> background;            // "Content/Panel"
  engine::Ref<engine::RectTransform> panel;               // "Content/Panel"
  // The product ids: the application's reverse-domain identifier, a point and the suffix.
  std::string cash35, cash70, cash200;
  std::string gold5000, gold15000, gold50000;
  std::string energy50, energy100, energy1000;  // energy1000 holds the suffix energy2000

  // What each id field credits, in the order of the list.
  struct Pack {
    std::string IAPManager::*productId;
    const char* field;   // the field's name in content
    const char* suffix;  // what its id ends in
    Resource resource;
  };
  static const Pack kPacks[9];

  static constexpr const char* kEventName = "IAP";
  static constexpr const char* kNotAvailableText = "test";
  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;

  // The store's answers (every purchase, the panel's buttons' or any other).
  void OnPurchaseComplete(const engine::PurchaseCompletion& product);
  void OnPurchaseFailed(const engine::PurchaseFailure& failure);

  void Show();
  void Hide(bool tutorial);
  // Opens the panel with the list at the first pack of that resource (the HUD's plus buttons).
  void ShowPacks(Resource resource) override;
  // The shop button: the building shop in place of the packs.
  void OpenShop();
  void UpdateCounters();

  // The resource the pack with exactly that product id credits; none for any other id.
  std::optional<Resource> ResourceOf(const std::string& productId) const;
  // The list's entries, in their order.
  const std::vector<engine::Ref<PackItem>>& packs() const { return packs_; }
  const DataStructures::PurchaseData* purchases() const { return purchases_; }

  void Awake() override;
  void Start() override;

 private:
  void Open(std::optional<Resource> at);
  void ScrollTo(std::optional<Resource> at);
  PackItem* FirstPackOf(Resource resource) const;
  // The transaction was taken in before (credited, or worth nothing).
  bool TakenIn(const std::string& transactionId) const;
  void Credit(const engine::PurchaseCompletion& product, std::optional<Resource> resource, int amount);
  // Settles the entries a kill left between their record and their credit.
  void SettleUnfinished();
  void SavePurchases();
  engine::PurchaseService& Store() const;

  DataStructures::PurchaseData* purchases_ = nullptr;
  std::unique_ptr<DataStructures::PurchaseData> made_;  // when the store had no record
  std::vector<engine::Ref<PackItem>> packs_;
};
