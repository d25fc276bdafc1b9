#include "core/wallet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/hooks.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
constexpr const auto& kNames = engine::EnumNames<Resource>::names;
static_assert(kNames.size() == Wallet::kCount, "a name for every resource");

size_t IndexOf(Resource resource) {
  return static_cast<size_t>(resource);
}
}  // namespace

const char* ResourceName(Resource resource) {
  return kNames[IndexOf(resource)];
}

std::optional<Resource> ResourceNamed(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return static_cast<Resource>(i);
  }
  return std::nullopt;
}

int ResourceChange::Gained() const {
  const int64_t rise = int64_t{after} - before;
  return rise > 0 ? static_cast<int>(std::min<int64_t>(rise, std::numeric_limits<int>::max())) : 0;
}

Wallet& Wallet::Of(engine::World& world) {
  return world.Get<Wallet>();
}

void Wallet::Open(Resource resource, const engine::Object& holder, Account account) {
  Slot& slot = slots_[IndexOf(resource)];
  slot.account = std::move(account);
  slot.life = holder.LifeToken();
  slot.open = true;
}

const Wallet::Account* Wallet::Find(Resource resource) const {
  const Slot& slot = slots_[IndexOf(resource)];
  return slot.open && !slot.life.expired() ? &slot.account : nullptr;
}

bool Wallet::IsOpen(Resource resource) const {
  return Find(resource) != nullptr;
}

int Wallet::Balance(Resource resource) const {
  const Account* account = Find(resource);
  return account ? account->balance() : 0;
}

bool Wallet::CanSpend(Resource resource, int amount) const {
  if (amount == 0) return true;  // nothing to pay, whoever keeps the resource
  return amount > 0 && IsOpen(resource) && Balance(resource) >= amount;
}

bool Wallet::Spend(Resource resource, int amount) {
  if (!CanSpend(resource, amount)) return false;
  Set(resource, Balance(resource) - amount);
  return true;
}

void Wallet::Credit(Resource resource, int amount) {
  const Account* account = Find(resource);
  if (!account) {
    engine::Log::Line(std::string("Wallet: no one keeps ") + ResourceName(resource) + "; a credit of " +
                      std::to_string(amount) + " is dropped");
    return;
  }
  if (account->credit) {
    const auto credit = account->credit;  // the rule may open the account again while it runs
    credit(amount);
    return;
  }
  const int before = account->balance();
  int64_t total = int64_t{before} + amount;
  if (amount < 0) total = std::max<int64_t>(total, std::min(before, 0));
  total = std::min<int64_t>(total, std::numeric_limits<int>::max());
  Set(resource, static_cast<int>(total));
}

void Wallet::Set(Resource resource, int total) {
  const Account* account = Find(resource);
  if (!account) return;
  int& balance = account->balance();
  const ResourceChange change{resource, balance, total};
  balance = total;
  // The daily tasks "gold" and "collectWaste" count what was gained. The setter is handed the new
  // total, so it passes the rise over the old total: passing the total itself would add the whole
  // balance to the task at every change.
  if (const int gained = change.Gained(); gained > 0) {
    GameHooks& hooks = GameHooks::Of(world_);
    if (resource == Resource::Gold) hooks.incrementTask("gold", gained);
    if (resource == Resource::Waste) hooks.incrementTask("collectWaste", gained);
  }
  Changed.Invoke(change);
  if (account->save) account->save();
}
