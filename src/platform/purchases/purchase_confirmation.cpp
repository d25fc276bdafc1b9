/*
 * Shows and hides a panel as the purchase service opens and closes a confirmation, and passes the
 * player's answer back to it. Open state is not stored apart: it is the active flag of the content
 * object. Confirm and Cancel leave the panel up; it goes when the service's closing event arrives.
 */
#include "platform/purchases/purchase_confirmation.h"

#include "platform/fields.h"
#include "platform/purchases/purchase_service.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

namespace engine {

void PurchaseConfirmation::Describe(Fields<PurchaseConfirmation>& f) {
  f.part("content", &PurchaseConfirmation::content, "Content");
  f.part("titleText", &PurchaseConfirmation::titleText, "Content/Panel/Title");
  f.part("priceText", &PurchaseConfirmation::priceText, "Content/Panel/Price");
  f.part("icon", &PurchaseConfirmation::icon, "Content/Panel/Icon", Part::Optional);
  f.property("isOpen", [](const PurchaseConfirmation& c) { return c.isOpen(); });
  f.property("title", [](const PurchaseConfirmation& c) { return c.titleText ? c.titleText->text : ""; });
  f.property("price", [](const PurchaseConfirmation& c) { return c.priceText ? c.priceText->text : ""; });
  f.method("Confirm", &PurchaseConfirmation::Confirm);
  f.method("Cancel", &PurchaseConfirmation::Cancel);
}

void PurchaseConfirmation::Awake() {
  auto& store = world().Get<PurchaseService>();
  store.confirmationOpened.Add(this, [this](const PurchaseProduct& product) { Open(product); });
  store.confirmationClosed.Add(this, [this] { Close(); });
  // The panel may be active as authored, so it is hidden until a purchase waits.
  Close();
}

bool PurchaseConfirmation::isOpen() const {
  return content && content->activeSelf();
}

void PurchaseConfirmation::Open(const PurchaseProduct& product) {
  if (titleText) titleText->text = product.title.empty() ? product.id : product.title;
  if (priceText) priceText->text = product.price;
  if (icon) {
    icon->sprite.name = product.icon;
    // Set both ways, so a product with an icon shows it again after one without.
    icon->gameObject->SetActive(!product.icon.empty());
  }
  if (content) content->SetActive(true);
}

void PurchaseConfirmation::Close() {
  if (content) content->SetActive(false);
}

// After one answer the panel stays open until the service's next tick; a second press before then
// finds nothing pending and the service returns false.
void PurchaseConfirmation::Confirm() {
  if (isOpen()) world().Get<PurchaseService>().Confirm();
}

void PurchaseConfirmation::Cancel() {
  if (isOpen()) world().Get<PurchaseService>().Decline(PurchaseFailureReason::UserCancelled);
}

}  // namespace engine
