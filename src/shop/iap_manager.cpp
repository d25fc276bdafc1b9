/*
 * Lists the currency packs and turns purchase results into wallet credits. Awake binds the
 * purchase record, settles entries that an earlier run left unmarked and only then subscribes to
 * the store's results; Start fills the pack entries from the catalogue. A completed purchase is
 * checked against the record, credited, shown in the counters and finished with the store, in that
 * order, whether the panel is open or not. Opening and closing tag their tweens separately, and
 * each stops the other's before starting its own.
 */
#include "shop/iap_manager.h"

#include <limits>

#include "core/game_manager.h"
#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/purchases/purchase_button.h"
#include "platform/purchases/purchase_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/world.h"
#include "shop/store_ui.h"
#include "ui/ui_controller.h"

using DS = DataStructures;

namespace {
// Also the delay before Open places the list a second time, so a longer opening moves that step
// with it.
constexpr float kOpenSeconds = 0.3f;
constexpr float kCloseSeconds = 0.2f;
constexpr float kPulseScale = 1.08f;
constexpr float kPulseSeconds = 0.15f;

// The payout as a whole amount: the fraction dropped, within what a balance holds.
int WholeAmount(double payout) {
  // The negated comparison also catches NaN, which would pass a plain "payout <= 0" test and make
  // the cast below undefined.
  if (!(payout > 0)) return 0;
  // Checked before the cast, because converting a double beyond int's range is undefined. A payout
  // of 35.9 gives 35; one above the int maximum gives that maximum.
  if (payout >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(payout);
}

// The log's name of what a pack credits.
const char* BoughtLabel(Resource resource) {
  switch (resource) {
    case Resource::HC:
      return " verdani money</color>";
    case Resource::Gold:
      return " biogold</color>";
    // Stands for Energy, since a resource reaches this function only by way of ResourceOf and
    // kPacks. A pack of a fourth resource needs its own case, or it would be logged as energy.
    default:
      return " energy</color>";
  }
}

// Must cover each resource used in kPacks: ShowPacks ignores the others, and SettleUnfinished
// marks their entries as done without crediting them.
bool IsPackResource(Resource resource) {
  return resource == Resource::HC || resource == Resource::Gold || resource == Resource::Energy;
}

void SendShopEvent(engine::World& world, const std::string& text) {
  if (GameManager* game = world.Service<GameManager>()) game->SendShopEvent(text);
}
}  // namespace

// Drives both the content fields registered in Describe and the lookup in ResourceOf, which
// compares the value of the id field and not the suffix. A further pack needs a string field, a
// row here and a larger array size in the header.
const IAPManager::Pack IAPManager::kPacks[9] = {
    {&IAPManager::cash35, "cash35", "cash35", Resource::HC},
    {&IAPManager::cash70, "cash70", "cash70", Resource::HC},
    {&IAPManager::cash200, "cash200", "cash200", Resource::HC},
    {&IAPManager::gold5000, "gold5000", "gold5000", Resource::Gold},
    {&IAPManager::gold15000, "gold15000", "gold15000", Resource::Gold},
    {&IAPManager::gold50000, "gold50000", "gold50000", Resource::Gold},
    {&IAPManager::energy50, "energy50", "energy50", Resource::Energy},
    {&IAPManager::energy100, "energy100", "energy100", Resource::Energy},
    {&IAPManager::energy1000, "energy1000", "energy2000", Resource::Energy},
};

// A pack of the list ------------------------------------------------------------------------------

void PackItem::Describe(engine::Fields<PackItem>& f) {
  f.part("button", &PackItem::button, "BuyBtn");
  f.part("amountText", &PackItem::amountText, "Amount");
  f.part("priceText", &PackItem::priceText, "BuyBtn/Price");
  f.property("productId", [](const PackItem& p) { return p.productId(); });
  f.property("amount", [](const PackItem& p) { return p.amountText ? p.amountText->text : std::string(); });
  f.property("price", [](const PackItem& p) { return p.priceText ? p.priceText->text : std::string(); });
}

// Without a button the id is empty, which ResourceOf matches to no pack.
std::string PackItem::productId() const {
  return button ? button->productId : std::string();
}

void PackItem::SetContent(const engine::PurchaseProduct* product) {
  gameObject->SetActive(product != nullptr);
  if (!product) return;
  // Rounded by the same function as the credit in OnPurchaseComplete, so for the same payout the
  // entry shows exactly the amount that is added.
  if (amountText) amountText->text = std::to_string(WholeAmount(product->payout));
  if (priceText) priceText->text = product->price;
}

// The panel --------------------------------------------------------------------------------------

void IAPManager::Describe(engine::Fields<IAPManager>& f) {
  ContentUI::DescribeBase(f);
  f.add("cashCounterText", &IAPManager::cashCounterText);
  f.add("goldCounterText", &IAPManager::goldCounterText);
  f.add("energyCounterText", &IAPManager::energyCounterText);
  f.add("itemsRect", &IAPManager::itemsRect);
  f.add("shopItemsContainer", &IAPManager::shopItemsContainer);
  f.add("textChecker", &IAPManager::textChecker);
  f.add("shpBtnObj", &IAPManager::shpBtnObj);
  f.add("notAvailIndicator", &IAPManager::notAvailIndicator);
  f.part("background", &IAPManager::background, "Content/Panel");
  f.part("panel", &IAPManager::panel, "Content/Panel");
  for (const Pack& pack : kPacks)
    f.add(pack.field, pack.productId);
  // The transactions taken in, for a look from a scenario or a test.
  f.property("transactions", [](const IAPManager& m) {
    return m.purchases_ ? static_cast<int>(m.purchases_->Transactions.size()) : 0;
  });
  f.method("Show", &IAPManager::Show);
  f.method("Hide", &IAPManager::Hide);
  f.method("ShowPacks", &IAPManager::ShowPacks);
  f.method("OpenShop", &IAPManager::OpenShop);
  f.method("UpdateCounters", &IAPManager::UpdateCounters);
}

engine::PurchaseService& IAPManager::Store() const {
  return world().Get<engine::PurchaseService>();
}

std::optional<Resource> IAPManager::ResourceOf(const std::string& productId) const {
  for (const Pack& pack : kPacks) {
    const std::string& id = this->*pack.productId;
    // An id field left empty in the content is passed over, so an empty product id cannot match
    // it.
    if (!id.empty() && id == productId) return pack.resource;
  }
  return std::nullopt;
}

void IAPManager::Awake() {
  ContentUI::Awake();
  // With a DataManager the record belongs to it and purchases_ only points there. Without one,
  // made_ owns a record that lasts no longer than this component and is not written to disk.
  if (DataManager* store = world().Service<DataManager>()) {
    if (!store->PurchaseData) store->PurchaseData = std::make_unique<DS::PurchaseData>();
    purchases_ = store->PurchaseData.get();
  } else {
    made_ = std::make_unique<DS::PurchaseData>();
    purchases_ = made_.get();
  }
  // Before anything else reads the balances: the panels show a settled credit from the start.
  SettleUnfinished();
  // Subscribed after settling, because a new credit would move the balance that SettleUnfinished
  // compares with Before, and an old unpaid entry would then look paid.
  engine::PurchaseService& service = Store();
  service.completed.Add(
      this, [this](const engine::PurchaseCompletion& done) { OnPurchaseComplete(done); },
      "OnPurchaseComplete");
  service.failed.Add(
      this, [this](const engine::PurchaseFailure& failure) { OnPurchaseFailed(failure); },
      "OnPurchaseFailed");
  if (engine::RectTransform* list = shopItemsContainer.get()) {
    for (PackItem* item : list->gameObject->GetComponentsInChildren<PackItem>(true))
      packs_.emplace_back(item);
  }
}

void IAPManager::Start() {
  const engine::PurchaseService& service = Store();
  bool offered = false;
  for (const auto& pack : packs_) {
    if (!pack) continue;
    const engine::PurchaseProduct* product = service.FindProduct(pack->productId());
    pack->SetContent(product);
    offered = offered || product;
  }
  // This text overrides the catalogue: the children of the list are hidden, including entries
  // filled just above, and only the indicator stays. The indicator also appears when no entry
  // found its product.
  const bool notAvailable = textChecker && textChecker->text == kNotAvailableText;
  if (engine::RectTransform* list = shopItemsContainer.get(); list && notAvailable) {
    for (engine::GameObject* child : list->gameObject->children()) {
      if (child != notAvailIndicator.get()) child->SetActive(false);
    }
  }
  if (notAvailIndicator) notAvailIndicator->SetActive(notAvailable || !offered);
}

// Purchase results --------------------------------------------------------------------------------

void IAPManager::OnPurchaseComplete(const engine::PurchaseCompletion& product) {
  engine::PurchaseService& service = Store();
  if (TakenIn(product.transactionId)) {
    engine::Log::Debug("Purchase " + product.transactionId + " of " + product.productId +
                       " was credited before: nothing more");
    // Finished again because the earlier run may have ended after the credit but before the store
    // was told.
    service.FinishTransaction(product.transactionId);
    return;
  }
  const int q = WholeAmount(product.payout);
  SendShopEvent(world(), "Completed:" + product.productId + ":" + std::to_string(q));
  const std::optional<Resource> resource = ResourceOf(product.productId);
  if (resource) {
    engine::Log::Debug("<color=blue>Bought " + std::to_string(q) + BoughtLabel(*resource));
  } else {
    engine::Log::Debug("Purchase of " + product.productId + " is no pack of this game: nothing credited");
  }
  // Called for an unknown product as well, so that its transaction is recorded and a repeated
  // delivery is recognised.
  Credit(product, resource, q);
  UpdateCounters();
  service.FinishTransaction(product.transactionId);
}

void IAPManager::OnPurchaseFailed(const engine::PurchaseFailure& failure) {
  const std::string text = "Purchase of " + failure.productId + " has failed due to " +
                           engine::PurchaseFailureReasonName(failure.reason);
  SendShopEvent(world(), "Failed:" + text);
  engine::Log::Debug(text);
}

// Looks for the entry, not for its Credited mark. An unmarked entry is left to SettleUnfinished,
// and crediting it on a repeated delivery too would pay it twice.
bool IAPManager::TakenIn(const std::string& transactionId) const {
  return purchases_ && !transactionId.empty() && purchases_->FindTransaction(transactionId);
}

// The entry goes to disk before the credit, with the balance it credits onto, and is marked once
// the credit is saved: whatever a kill cuts, the next start finds either no entry (the store
// delivers the purchase again) or one it can settle.
void IAPManager::Credit(const engine::PurchaseCompletion& product, std::optional<Resource> resource,
                        int amount) {
  Wallet& wallet = Wallet::Of(world());
  DS::PurchaseData::Transaction* entry =
      purchases_->Transactions.Emplace(product.transactionId, product.productId);
  if (resource) {
    entry->Resource = std::string(ResourceName(*resource));
    entry->Amount = amount;
    // Nothing may change this balance between here and the wallet credit below; a later start
    // would take any difference for a credit already made.
    entry->Before = wallet.Balance(*resource);
  } else {
    entry->Credited = true;  // worth nothing: taken in as it is
  }
  SavePurchases();
  if (!resource) return;
  wallet.Credit(*resource, amount);
  entry->Credited = true;
  SavePurchases();
}

void IAPManager::SettleUnfinished() {
  if (!purchases_) return;
  Wallet& wallet = Wallet::Of(world());
  bool changed = false;
  // Example: an unmarked entry has Before 100 and Amount 35. If the balance still reads 100, the
  // credit never arrived, so 35 is added and the entry marked. If it reads 135, the credit was
  // made and only the mark is missing.
  for (const auto& entry : purchases_->Transactions) {
    if (!entry || entry->Credited) continue;
    const std::string id = entry->Id ? *entry->Id : std::string();
    const std::optional<Resource> resource = entry->Resource ? ResourceNamed(*entry->Resource) : std::nullopt;
    // An entry that can never be credited is marked all the same; otherwise it would be examined
    // and logged again at each start.
    if (id.empty() || !resource || !IsPackResource(*resource) || entry->Amount < 0) {
      engine::Log::Line("Purchases: transaction \"" + id + "\" names no pack to credit (" +
                        (entry->Resource ? *entry->Resource : std::string("no resource")) + ", " +
                        std::to_string(entry->Amount) + "): taken in without a credit");
    } else if (!wallet.IsOpen(*resource)) {
      continue;  // no one keeps the balance in this world: it waits for one that does
    } else if (wallet.Balance(*resource) == entry->Before) {
      engine::Log::Debug("Purchase " + id + " is credited at this start: " + std::to_string(entry->Amount) +
                         " " + ResourceName(*resource));
      wallet.Credit(*resource, entry->Amount);
    }
    entry->Credited = true;
    changed = true;
  }
  // A kill before this save is covered by the same comparison: the next start sees whether the
  // balance has moved from Before.
  if (changed) SavePurchases();
}

void IAPManager::SavePurchases() {
  // The made_ record is left out, so a DataManager that appears after Awake does not receive it.
  if (DataManager* store = world().Service<DataManager>(); store && purchases_ != made_.get())
    store->SaveData(purchases_, RecordKeys::kPurchases);
}

// Showing and hiding ------------------------------------------------------------------------------

void IAPManager::Show() {
  Open(std::nullopt);
}

void IAPManager::ShowPacks(Resource resource) {
  if (IsPackResource(resource)) Open(resource);
}

void IAPManager::Open(std::optional<Resource> at) {
  // A request while the panel is already shown is dropped whole, so ShowPacks does not move the
  // list of an open panel.
  if (GameHooks::Of(world()).tutorialRunning() || isShow()) return;
  ScrollTo(at);
  SendShopEvent(world(), "Opened");
  UIController::Sound(world(), kSoundOpens);
  PauseCameraControl(world(), true);
  SetIsShow(true);
  // A close still running ends by switching the canvas off, which would blank a panel reopened
  // within those 0.2 seconds.
  world().tweens.Kill(HideTag());
  if (canvas) canvas->SetEnabled(true);
  OpenPanelTweens(*this, background.get(), panel ? &panel->transform() : nullptr, kOpenSeconds, ShowTag());
  // Once the panel stands at its full size the list is placed again, where its layout is final.
  engine::Ref<IAPManager> self = this;
  world()
      .tweens
      .Delay(this, kOpenSeconds,
             [self, at] {
               if (self && self->isShow()) self->ScrollTo(at);
             })
      ->SetId(ShowTag());
  ShowEvent.Invoke(kEventName, true);
  // Balances may have changed elsewhere while the panel was hidden.
  UpdateCounters();
}

void IAPManager::Hide(bool /*tutorial*/) {
  // Keeps the camera's release and the closing event paired with one opening; a second Hide would
  // send both again.
  if (!isShow()) return;
  UIController::Sound(world(), kSoundCloses);
  ShowEvent.Invoke(kEventName, false);
  PauseCameraControl(world(), false);
  SetIsShow(false);
  // Besides the opening tweens this stops the delayed ScrollTo and the growing half of the nods,
  // which share the tag.
  world().tweens.Kill(ShowTag());
  engine::Ref<IAPManager> self = this;
  // The canvas stays on until the closing tweens end, so the animation can be seen. The reference
  // is tested because the panel may be gone by then.
  ClosePanelTweens(*this, background.get(), panel ? &panel->transform() : nullptr, kCloseSeconds, HideTag(),
                   [self] {
                     if (self && self->canvas) self->canvas->SetEnabled(false);
                   });
  UpdateCounters();
}

void IAPManager::OpenShop() {
  if (!isShow()) return;
  // The packs close first, so their camera release and closing event come before the building shop
  // opens. With no StoreUI in the world, the panel just closes.
  Hide(false);
  if (StoreUI* shop = StoreUI::Of(world())) {
    shop->Show();
    shop->SetContent();
  }
}

// The list at its top, or at the first pack of a resource, whose packs then nod once so the eye
// finds them where the whole list fits on the screen.
void IAPManager::ScrollTo(std::optional<Resource> at) {
  engine::ScrollRect* list = itemsRect.get();
  PackItem* first = at ? FirstPackOf(*at) : nullptr;
  const auto* firstRect = first ? first->GetComponent<engine::RectTransform>() : nullptr;
  if (list && firstRect) {
    list->ScrollToShow(*firstRect);
  } else if (list) {
    // Also the fallback when no pack of the requested resource is active.
    list->SetNormalizedPosition({0, 1});
  }
  if (!at) return;
  for (const auto& pack : packs_) {
    // Here "at" holds a resource, so an entry whose id belongs to no pack yields an empty optional
    // and is skipped.
    if (!pack || !pack->gameObject->activeSelf() || ResourceOf(pack->productId()) != at) continue;
    engine::Transform& t = pack->transform();
    engine::Ref<PackItem> nodding = pack;
    // Grows to 1.08 in 0.15 seconds and returns in another 0.15. The return tween carries no tag,
    // so a close during it still lets the pack reach its normal size.
    engine::ScaleTo(t, kPulseScale, kPulseSeconds)->SetId(ShowTag()).OnComplete([nodding] {
      if (nodding) engine::ScaleTo(nodding->transform(), 1.0f, kPulseSeconds);
    });
  }
}

PackItem* IAPManager::FirstPackOf(Resource resource) const {
  for (const auto& pack : packs_) {
    // Hidden entries are skipped, so the list is never scrolled to a pack that the store does not
    // offer.
    if (pack && pack->gameObject->activeSelf() && ResourceOf(pack->productId()) == resource)
      return pack.get();
  }
  return nullptr;
}

void IAPManager::UpdateCounters() {
  const Wallet& wallet = Wallet::Of(world());
  if (cashCounterText) cashCounterText->text = std::to_string(wallet.Balance(Resource::HC));
  if (goldCounterText) goldCounterText->text = std::to_string(wallet.Balance(Resource::Gold));
  if (energyCounterText) energyCounterText->text = std::to_string(wallet.Balance(Resource::Energy));
}
