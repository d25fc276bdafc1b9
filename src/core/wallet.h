#pragma once
// The player's purse: every resource the game counts, by a typed name, and the one place where
// they are credited and spent. Whoever keeps a balance opens its account when it wakes (the
// player's record keeps gold, HC, energy, waste, experience, level and the three population
// numbers; the elixir reward keeps elixir); everyone else asks the wallet:
//
//   Wallet& wallet = Wallet::Of(world());
//   if (!wallet.Spend(Resource::Gold, price)) { hud->ShowEnoughGoldPanel(); return; }
//   wallet.Credit(Resource::Gold, 50);      // a pickup landing on the gold panel
//
// A spend that the balance cannot cover is refused and changes nothing, so no balance goes below
// zero through a spend; a credit never wraps (it stops at the integer limit). Every change is
// told through Changed, which the HUD, the daily tasks and the unlock checks listen to, and
// saves the record that keeps the balance. Experience has a rule of its own: a gain stops at the
// cap of the level and reaching the cap levels up (PlayerManager).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"

namespace engine {
class World;
template <class E>
struct EnumNames;
}  // namespace engine

enum class Resource { Gold, HC, Energy, Waste, XP, Level, Population, Capacity, Temp, Elixir };

// Content names a resource as ResourceName gives it ("Gold", "XP", ...).
template <>
struct engine::EnumNames<Resource> {
  static constexpr std::array<const char*, 10> names{"Gold",  "HC",         "Energy",   "Waste", "XP",
                                                     "Level", "Population", "Capacity", "Temp",  "Elixir"};
};

// The names of PlayerManager::SetData ("Gold", "HC", "Energy", "Waste", "XP", "Level",
// "Population", "Capacity", "Temp"; exact case) and "Elixir".
const char* ResourceName(Resource resource);
std::optional<Resource> ResourceNamed(std::string_view name);

// One change, as the listeners hear it. A SetData with a name that is no resource changes
// nothing and is still told, without a resource.
struct ResourceChange {
  std::optional<Resource> resource;
  int before = 0;
  int after = 0;
  // The rise, measured wide (from a negative balance to a large one it is more than an int
  // holds) and counted as the largest int then.
  int Gained() const;
};

class Wallet {
 public:
  // How a holder keeps one balance: the field in its record, how the record is saved, and for a
  // resource with a rule of its own, what a credit does instead of adding.
  struct Account {
    std::function<int&()> balance;
    std::function<void()> save;
    std::function<void(int amount)> credit;
  };

  explicit Wallet(engine::World& world) : world_(world) {}
  static Wallet& Of(engine::World& world);

  // Opens (or takes over) the account of `resource`; it closes when `holder` is destroyed.
  void Open(Resource resource, const engine::Object& holder, Account account);
  bool IsOpen(Resource resource) const;

  // The balance, 0 when no one keeps the resource.
  int Balance(Resource resource) const;
  // May `amount` be spent: the balance covers it. Nothing (0) always may, a negative amount never.
  bool CanSpend(Resource resource, int amount) const;
  // Takes `amount` off: false, and nothing changes, when the balance cannot cover it or no one
  // keeps the resource. The caller opens the matching not-enough pop-up then.
  [[nodiscard]] bool Spend(Resource resource, int amount);
  // Adds `amount` by the resource's rule: plain resources stop at the integer limit, and a
  // negative amount takes the balance no lower than 0.
  void Credit(Resource resource, int amount);
  // Sets the total as it is (the design's setter: any value, also a negative one).
  void Set(Resource resource, int total);

  // After every change, before the record is saved.
  engine::Event<const ResourceChange&> Changed;

  static constexpr int kCount = static_cast<int>(Resource::Elixir) + 1;

 private:
  struct Slot {
    Account account;
    std::weak_ptr<const void> life;
    bool open = false;
  };
  const Account* Find(Resource resource) const;
  engine::World& world_;
  std::vector<Slot> slots_ = std::vector<Slot>(kCount);
};
