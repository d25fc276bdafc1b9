#pragma once
// In-app purchases, served locally. The game asks to buy a product by its id and hears, on the
// main thread during a later frame, that the purchase completed (the product's id, a
// transaction id and the payout quantity its catalogue entry gives) or failed (with a reason).
// Ours is a test store that contacts nothing: the catalogue comes from the content, and a
// purchase waits on the store's own confirmation until the player, a test or the scenario runner
// confirms it (it completes) or declines it (it fails with that reason). The store can also
// report a completed purchase again, with the same transaction id, the way a real store delivers
// a purchase twice, so the game's guard against crediting it twice can be watched.
//
// Every answer is delivered during a frame (the world's before-update step), never from inside
// the call that asked for it. Each Purchase gets exactly one answer: completed or failed.
//
// A completed purchase is paid for: the store keeps it, in a file of its own in the data
// directory (purchases.json), until the game says it has credited it (FinishTransaction). Every
// purchase still unfinished is delivered again in the first frame after the next start, the way
// real stores hand an unconsumed purchase over again, so a crash between the payment and the
// credit loses nothing. The game tells a delivery it has credited before by its transaction id.
//
// Settings (content/settings.json, section "purchases"; all optional):
//   {"products": [{"id": "com.example.cash35", "payout": 35, "price": "0.99 €",
//                  "title": "35 Diamonds", "icon": "icon_hc"}],
//    "confirm": true}
// With "confirm" false no confirmation waits: a purchase completes in the next frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/event.h"

namespace engine {

class DataDirectory;
class World;

// One entry of the store's catalogue.
struct PurchaseProduct {
  std::string id;
  double payout = 0;  // the quantity a purchase of it pays out (35 HC, 5000 gold)
  std::string price;  // the price as the confirmation shows it
  std::string title;  // what the confirmation calls it ("35 Diamonds"); the id when empty
  std::string icon;   // the sprite the confirmation shows; none when empty
};

struct PurchaseSettings {
  std::vector<PurchaseProduct> products;
  bool confirm = true;  // a purchase waits on the store's confirmation

  // Reads the settings section; false with a message naming the key at the first fault.
  static bool Read(const nlohmann::json& section, PurchaseSettings& out, std::string& error);
};

// Why a purchase failed, as stores name it.
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);
bool ParsePurchaseFailureReason(std::string_view name, PurchaseFailureReason& out);

struct PurchaseCompletion {
  std::string productId;
  std::string transactionId;
  double payout = 0;
};

struct PurchaseFailure {
  std::string productId;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
};

class PurchaseService {
 public:
  explicit PurchaseService(World& world);
  PurchaseService(const PurchaseService&) = delete;
  PurchaseService& operator=(const PurchaseService&) = delete;

  // Read from the content's "purchases" section when the service is made; may be changed at
  // any time (a purchase looks at them when it starts).
  PurchaseSettings settings;

  Event<const PurchaseCompletion&> completed;
  Event<const PurchaseFailure&> failed;
  // The store's confirmation opens for a purchase and closes with its answer, for the widget
  // that shows it.
  Event<const PurchaseProduct&> confirmationOpened;
  Event<> confirmationClosed;

  const PurchaseProduct* FindProduct(const std::string& productId) const;
  // Starts buying a product. An id not in the catalogue fails with ProductUnavailable, a second
  // purchase while one waits with ExistingPurchasePending.
  void Purchase(const std::string& productId);
  // The purchase waiting on the confirmation, or null.
  const PurchaseProduct* pending() const { return pending_ ? &*pending_ : nullptr; }

  // The answers on the confirmation, the player's or a test's; false when no purchase waits.
  bool Confirm();
  bool Decline(PurchaseFailureReason reason = PurchaseFailureReason::UserCancelled);
  // Reports the last completed purchase again, with its transaction id (also one completed
  // before this start); false before the first.
  bool ReportAgain();
  const std::optional<PurchaseCompletion>& lastCompletion() const { return lastCompletion_; }

  // The game has credited the purchase, durably: the store forgets it and delivers it no more.
  // False (and nothing changes) when no unfinished purchase has that id.
  bool FinishTransaction(const std::string& transactionId);
  // The purchases paid for and not yet finished, oldest first.
  const std::vector<PurchaseCompletion>& unfinished() const { return unfinished_; }

  static constexpr const char* kLedgerFile = "purchases.json";

 private:
  void Deliver(std::function<void()> fn);
  void Tick();
  void Complete();
  void LoadLedger();
  bool SaveLedger();

  World& world_;
  DataDirectory* directory_ = nullptr;  // where the ledger is kept; none keeps it in memory
  std::vector<std::function<void()>> deliveries_;
  std::optional<PurchaseProduct> pending_;
  std::optional<PurchaseCompletion> lastCompletion_;
  std::vector<PurchaseCompletion> unfinished_;
  // Transactions this store has made, across starts: the number in every transaction id, so no
  // id comes twice even when the clock is set back.
  uint64_t transactions_ = 0;
};

}  // namespace engine
