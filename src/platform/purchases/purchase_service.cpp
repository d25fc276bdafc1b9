/*
 * Runs a local store: one purchase at a time is requested, confirmed or declined, and its outcome
 * is told through events. Answers are queued and sent by a tick before the world's update, so a
 * caller never hears back inside its own call. A payment is written to a ledger file before it is
 * announced and stays listed as unfinished until FinishTransaction removes it; what is still
 * listed at the next start is announced again. The constructor reads the settings, then the
 * ledger, then queues those repeats.
 */
#include "platform/purchases/purchase_service.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/content/content.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

namespace {
constexpr std::pair<PurchaseFailureReason, const char*> kReasonNames[] = {
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
};
}  // namespace

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
  for (const auto& [value, name] : kReasonNames) {
    if (value == reason) return name;
  }
  return "Unknown";
}

// Names match exactly, with case; out is left alone when none does.
bool ParsePurchaseFailureReason(std::string_view name, PurchaseFailureReason& out) {
  for (const auto& [value, text] : kReasonNames) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  return false;
}

bool PurchaseSettings::Read(const nlohmann::json& section, PurchaseSettings& out, std::string& error) {
  if (!section.is_object()) {
    error = "purchases: expected an object";
    return false;
  }
  // Reading fills a copy, so settings the section omits keep their present values and an error
  // part way changes nothing in the caller's object.
  PurchaseSettings read = out;
  for (auto it = section.begin(); it != section.end(); ++it) {
    if (it.key() == "confirm") {
      if (!it->is_boolean()) {
        error = "purchases.confirm: expected true or false";
        return false;
      }
      read.confirm = it->get<bool>();
    } else if (it.key() == "products") {
      if (!it->is_array()) {
        error = "purchases.products: expected a list of {id, payout, price}";
        return false;
      }
      read.products.clear();
      for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        const std::string where = "purchases.products[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
          error = where + ": expected {id, payout, price}";
          return false;
        }
        PurchaseProduct product;
        for (auto field = entry.begin(); field != entry.end(); ++field) {
          const std::string& key = field.key();
          // A known key with a bad value fails its branch and ends in the last else, which picks
          // the message by key: payout -1 in the first entry gives "purchases.products[0].payout:
          // expected a number, 0 or more".
          if (key == "id" && field->is_string() && !field->get<std::string>().empty()) {
            product.id = field->get<std::string>();
          } else if (key == "payout" && field->is_number() && field->get<double>() >= 0 &&
                     std::isfinite(field->get<double>())) {
            product.payout = field->get<double>();
          } else if (key == "price" && field->is_string()) {
            product.price = field->get<std::string>();
          } else if (key == "title" && field->is_string()) {
            product.title = field->get<std::string>();
          } else if (key == "icon" && field->is_string()) {
            product.icon = field->get<std::string>();
          } else {
            error = where + "." + key +
                    (key == "id"                                         ? ": expected a product id"
                     : key == "payout"                                   ? ": expected a number, 0 or more"
                     : key == "price" || key == "title" || key == "icon" ? ": expected a text"
                                                                         : ": unknown field");
            return false;
          }
        }
        if (product.id.empty()) {
          error = where + ": needs an id";
          return false;
        }
        // Ids must be unique because FindProduct returns the first match, so a second entry could
        // not be bought.
        const bool twice = std::any_of(read.products.begin(), read.products.end(),
                                       [&](const PurchaseProduct& p) { return p.id == product.id; });
        if (twice) {
          error = where + ": \"" + product.id + "\" is listed twice";
          return false;
        }
        read.products.push_back(std::move(product));
      }
    } else {
      error = "purchases." + it.key() + ": unknown setting";
      return false;
    }
  }
  out = std::move(read);
  return true;
}

PurchaseService::PurchaseService(World& world) : world_(world), directory_(world.Find<DataDirectory>()) {
  if (const LoadedContent* content = world.Find<LoadedContent>(); content && content->set) {
    const auto& all = content->set->settings;
    std::string error;
    // The content check has already refused a bad section; a bad one here keeps the defaults.
    if (all.contains("purchases")) PurchaseSettings::Read(all["purchases"], settings, error);
  }
  LoadLedger();
  // Queued rather than announced here, so listeners have until the first tick to subscribe.
  for (const PurchaseCompletion& paid : unfinished_)
    Deliver([this, paid] { completed.Invoke(paid); });
  world.beforeUpdate.Add([this] { Tick(); });
}

// The pointer reaches into settings.products and is good until that list changes, so whoever keeps
// the product must copy it.
const PurchaseProduct* PurchaseService::FindProduct(const std::string& productId) const {
  for (const PurchaseProduct& p : settings.products) {
    if (p.id == productId) return &p;
  }
  return nullptr;
}

void PurchaseService::Purchase(const std::string& productId) {
  const auto fail = [this, productId](PurchaseFailureReason reason) {
    Deliver([this, productId, reason] { failed.Invoke(PurchaseFailure{productId, reason}); });
  };
  const PurchaseProduct* product = FindProduct(productId);
  if (!product) return fail(PurchaseFailureReason::ProductUnavailable);
  if (pending_) return fail(PurchaseFailureReason::ExistingPurchasePending);
  // A copy, so the waiting purchase keeps its payout even if the settings change meanwhile.
  pending_ = *product;
  if (!settings.confirm) return Complete();
  Deliver([this, opened = *product] { confirmationOpened.Invoke(opened); });
}

bool PurchaseService::Confirm() {
  if (!pending_) return false;
  // Queued ahead of the outcome, so listeners hear the confirmation close before the purchase
  // completes or fails.
  Deliver([this] { confirmationClosed.Invoke(); });
  Complete();
  return true;
}

bool PurchaseService::Decline(PurchaseFailureReason reason) {
  if (!pending_) return false;
  // The id is copied before the reset that ends pending_. The slot is free before anyone hears of
  // the failure, so a listener may purchase again at once.
  const std::string productId = pending_->id;
  pending_.reset();
  Deliver([this] { confirmationClosed.Invoke(); });
  Deliver([this, productId, reason] { failed.Invoke(PurchaseFailure{productId, reason}); });
  return true;
}

// Repeats the last completion with its transaction id unchanged, so a receiver can recognise the
// duplicate. It works after a restart too when the ledger was kept, since that holds the last one.
bool PurchaseService::ReportAgain() {
  if (!lastCompletion_) return false;
  Deliver([this, again = *lastCompletion_] { completed.Invoke(again); });
  return true;
}

// Ends a purchase's wait: an entry still in the ledger is announced again at the next start. False
// for an id that is not waiting, as on a second call.
bool PurchaseService::FinishTransaction(const std::string& transactionId) {
  const auto it = std::find_if(unfinished_.begin(), unfinished_.end(),
                               [&](const PurchaseCompletion& p) { return p.transactionId == transactionId; });
  if (it == unfinished_.end()) return false;
  unfinished_.erase(it);
  SaveLedger();
  return true;
}

// The pending purchase is paid for: a transaction id no other purchase of this store has had,
// from the UTC clock and the store's count. It is kept before it is delivered; a store that
// cannot keep it takes no payment and the purchase fails.
void PurchaseService::Complete() {
  PurchaseCompletion done;
  done.productId = pending_->id;
  done.payout = pending_->payout;
  // With 7 purchases counted so far the id ends in -8. The count goes up even if the save then
  // fails, so the number is not used twice in a run.
  done.transactionId =
      "local-" + std::to_string(world_.clock.UtcNow().Ticks()) + "-" + std::to_string(++transactions_);
  pending_.reset();
  // Kept so a failed save can put the former completion back; the new entry is the last of
  // unfinished_, so pop_back removes exactly it.
  const std::optional<PurchaseCompletion> before = lastCompletion_;
  lastCompletion_ = done;
  unfinished_.push_back(done);
  if (!SaveLedger()) {
    unfinished_.pop_back();
    lastCompletion_ = before;
    Deliver([this, id = done.productId] {
      failed.Invoke(PurchaseFailure{id, PurchaseFailureReason::PurchasingUnavailable});
    });
    return;
  }
  Deliver([this, done] { completed.Invoke(done); });
}

// The ledger --------------------------------------------------------------------------------------

namespace {
constexpr size_t kMaxLedgerBytes = size_t{4} << 20;

nlohmann::json ToJson(const PurchaseCompletion& p) {
  return {{"transaction", p.transactionId}, {"product", p.productId}, {"payout", p.payout}};
}

// One kept purchase; false for an entry that is not one.
bool FromJson(const nlohmann::json& j, PurchaseCompletion& out) {
  if (!j.is_object()) return false;
  // A missing, non-text or empty value fails. The output may be partly filled by then, so callers
  // use it on true alone.
  const auto text = [&](const char* key, std::string& to) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) return false;
    to = it->get<std::string>();
    return true;
  };
  const auto payout = j.find("payout");
  if (!text("transaction", out.transactionId) || !text("product", out.productId) || payout == j.end() ||
      !payout->is_number() || !std::isfinite(payout->get<double>()) || payout->get<double>() < 0)
    return false;
  out.payout = payout->get<double>();
  return true;
}
}  // namespace

// What the store kept at its last run. A file that cannot be read is moved aside (the store then
// remembers nothing); an entry that is no purchase is dropped; both are logged.
void PurchaseService::LoadLedger() {
  if (!directory_ || !directory_->Exists(kLedgerFile)) return;
  std::vector<uint8_t> bytes;
  std::string error;
  nlohmann::json j;
  if (directory_->Read(kLedgerFile, kMaxLedgerBytes, bytes, error)) {
    // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
    j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) error = "not a JSON object";
  }
  if (!error.empty()) {
    std::string moveError;
    // Moving it away keeps the old bytes from being overwritten by the next save under the same
    // name.
    const std::string aside = directory_->MoveAside(kLedgerFile, moveError);
    Log::Line(std::string("Purchases: ") + kLedgerFile + " cannot be read (" + error + "), moved aside to " +
              (aside.empty() ? "nowhere: " + moveError : aside));
    return;
  }
  if (const auto count = j.find("transactions"); count != j.end() && count->is_number_unsigned())
    transactions_ = count->get<uint64_t>();
  PurchaseCompletion kept;
  if (const auto last = j.find("last"); last != j.end() && FromJson(*last, kept)) lastCompletion_ = kept;
  const auto unfinished = j.find("unfinished");
  if (unfinished == j.end() || !unfinished->is_array()) return;
  // File order is payment order, so purchases are announced again in the order they were paid.
  for (size_t i = 0; i < unfinished->size(); ++i) {
    if (FromJson((*unfinished)[i], kept)) {
      unfinished_.push_back(kept);
    } else {
      Log::Line(std::string("Purchases: ") + kLedgerFile + ": unfinished[" + std::to_string(i) +
                "] is no purchase, dropped");
    }
  }
}

bool PurchaseService::SaveLedger() {
  // With no directory there is no write to fail, so purchases go through and are remembered as
  // long as this service lives.
  if (!directory_) return true;
  nlohmann::json j = {{"transactions", transactions_}, {"unfinished", nlohmann::json::array()}};
  if (lastCompletion_) j["last"] = ToJson(*lastCompletion_);
  for (const PurchaseCompletion& p : unfinished_)
    j["unfinished"].push_back(ToJson(p));
  // The replace handler swaps invalid UTF-8 for a substitute character; the default would throw.
  const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  if (directory_->Write(kLedgerFile, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                        error))
    return true;
  Log::Line(std::string("Purchases: cannot save ") + kLedgerFile + ": " + error);
  return false;
}

// Queued functions run later, so they capture values by copy and not references to state that may
// have changed.
void PurchaseService::Deliver(std::function<void()> fn) {
  deliveries_.push_back(std::move(fn));
}

// Once a frame: the answers so far, oldest first; those they cause wait for the next frame.
void PurchaseService::Tick() {
  std::vector<std::function<void()>> due;
  // Emptying the queue first means a call that delivers again appends to the fresh list, and the
  // loop over due is not disturbed.
  due.swap(deliveries_);
  for (auto& fn : due)
    fn();
}

}  // namespace engine
