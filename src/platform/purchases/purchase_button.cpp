/*
 * Ties one product id to the world's purchase service. Awake subscribes to the service's
 * completions and failures, and those that match the id are counted, remembered and passed on
 * through the button's own events. Purchase just sends the request; its outcome comes back through
 * the subscriptions.
 */
#include "platform/purchases/purchase_button.h"

#include "platform/fields.h"
#include "platform/world.h"

namespace engine {

void PurchaseButton::Describe(Fields<PurchaseButton>& f) {
  f.add("productId", &PurchaseButton::productId);
  f.property("completions", [](const PurchaseButton& b) { return b.completions(); });
  f.property("failures", [](const PurchaseButton& b) { return b.failures(); });
  f.property("lastTransactionId", [](const PurchaseButton& b) { return b.lastTransactionId(); });
  f.property("lastFailure", [](const PurchaseButton& b) { return b.lastFailure(); });
  f.method("Purchase", &PurchaseButton::Purchase);
}

void PurchaseButton::Awake() {
  auto& service = world().Get<PurchaseService>();
  service.completed.Add(this, [this](const PurchaseCompletion& done) {
    // productId is compared when the answer arrives, so changing it later redirects the button
    // without subscribing again.
    if (done.productId != productId) return;
    ++completions_;
    lastTransactionId_ = done.transactionId;
    onPurchaseComplete.Invoke(done);
  });
  service.failed.Add(this, [this](const PurchaseFailure& failure) {
    if (failure.productId != productId) return;
    ++failures_;
    lastFailure_ = PurchaseFailureReasonName(failure.reason);
    onPurchaseFailed.Invoke(failure);
  });
}

void PurchaseButton::Purchase() {
  world().Get<PurchaseService>().Purchase(productId);
}

}  // namespace engine
