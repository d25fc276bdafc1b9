#pragma once
// A product button of a list of packs: its Purchase (bound to the Button's click in content)
// asks the world's purchase service for its product, and it hears every completion and failure
// of that product, whoever started it, since a store may deliver a purchase at any time, also
// a second time. What it heard so far is readable, for the panel and for tests.
//   "Button": {"onClick": [{"method": "Purchase"}]},
//   "PurchaseButton": {"productId": "com.example.cash35"}
#include <string>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/purchases/purchase_service.h"

namespace engine {

class PurchaseButton : public Component {
 public:
  SEABED_COMPONENT(PurchaseButton)
  static void Describe(Fields<PurchaseButton>& f);

  std::string productId;
  Event<const PurchaseCompletion&> onPurchaseComplete;
  Event<const PurchaseFailure&> onPurchaseFailed;

  void Purchase();
  void Awake() override;

  int completions() const { return completions_; }
  int failures() const { return failures_; }
  const std::string& lastTransactionId() const { return lastTransactionId_; }
  // The reason of the last failure by name ("UserCancelled"), empty before the first.
  const std::string& lastFailure() const { return lastFailure_; }

 private:
  int completions_ = 0;
  int failures_ = 0;
  std::string lastTransactionId_;
  std::string lastFailure_;
};

}  // namespace engine
