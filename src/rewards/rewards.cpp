/*
 * Holds the reward tables and turns a reward's name into something the player owns. GetEvent walks
 * the bundles in order by a counter in the player's record, while GetADSEvent draws from a
 * separate pool and leaves it unchanged. Credit asks KindOf what a name stands for and passes the
 * amount to the wallet, the creature registry or one of the two inventories. Neither half calls
 * the other: the caller fetches a reward and then credits it.
 */
#include "rewards/rewards.h"

#include <algorithm>

#include "core/inventory.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/singleton.h"
#include "core/store_inventory.h"
#include "core/wallet.h"
#include "creatures/creatures_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shop/store.h"

void Rewards::Event::RewardItem::Describe(engine::StructFields<RewardItem>& f) {
  f.add("Name", &RewardItem::Name);
  f.add("Render", &RewardItem::Render);
  f.add("Template", &RewardItem::Template);
  f.add("Amount", &RewardItem::Amount);
}

void Rewards::Event::Describe(engine::StructFields<Event>& f) {
  f.add("Rewards", &Event::Rewards);
}

void Rewards::Describe(engine::Fields<Rewards>& f) {
  f.add("events", &Rewards::events);
  f.add("adsEvents", &Rewards::adsEvents);
  f.property("count", [](const Rewards& r) { return static_cast<int>(r.events.size()); });
}

void Rewards::Awake() {
  ClaimService(*this);
}

// Moves the counter as it reads: with 3 bundles and a counter of 2 it returns the third and leaves
// 3, after which each call returns null. The pointer leads into `events`, so it holds only while
// that list is unchanged.
const Rewards::Event* Rewards::GetEvent() {
  PlayerManager* player = world().Service<PlayerManager>();
  if (!player || !player->data) return nullptr;
  // An edited save may hold a negative counter: it starts from the first bundle.
  if (player->data->CurrentReward < 0)
    engine::Log::Line("Rewards: the order bundle counter " + std::to_string(player->data->CurrentReward) +
                      " starts again from the first bundle");
  const int n = std::max(player->data->CurrentReward, 0);
  if (n >= static_cast<int>(events.size())) return nullptr;
  player->data->CurrentReward = n + 1;
  return &events[static_cast<size_t>(n)];
}

const Rewards::Event::RewardItem* Rewards::GetADSEvent() {
  if (adsEvents.empty()) return nullptr;
  // The size is passed as the upper bound, so this relies on Range leaving that bound out; the
  // same entry may be drawn again later.
  return &adsEvents[static_cast<size_t>(world().random.Range(0, static_cast<int>(adsEvents.size())))];
}

namespace RewardGrant {

namespace {
// The resources a reward may carry: the player's own and the elixir. The level and the
// population numbers are no reward.
bool IsRewardResource(Resource resource) {
  switch (resource) {
    case Resource::Gold:
    case Resource::HC:
    case Resource::Energy:
    case Resource::Waste:
    case Resource::XP:
    case Resource::Elixir:
      return true;
    default:
      return false;
  }
}
}  // namespace

// The order of the tests settles a name known in several places: one that is both a product and a
// shop item counts as a product. A resource that is no reward does not stop the search; its name
// goes on to the later tests.
Kind KindOf(engine::World& world, const std::string& name) {
  if (const std::optional<Resource> resource = ResourceNamed(name); resource && IsRewardResource(*resource))
    return Kind::Resource;
  if (name == kHopling) return Kind::Creature;
  if (const Products* catalogue = world.Service<Products>(); catalogue && catalogue->FindProduct(name))
    return Kind::Product;
  if (const Store* store = world.Service<Store>(); store && store->FindItem(name)) return Kind::ShopItem;
  return Kind::Nothing;
}

CreaturePlacement* Credit(engine::World& world, const std::string& name, int amount,
                          const engine::Vector3* at) {
  amount = std::max(amount, 0);
  switch (KindOf(world, name)) {
    case Kind::Resource:
      // The dereference holds because KindOf answers Resource only when ResourceNamed found a
      // value for this same name.
      Wallet::Of(world).Credit(*ResourceNamed(name), amount);
      return nullptr;
    case Kind::Creature: {
      CreaturesManager* registry = world.Service<CreaturesManager>();
      const engine::TemplateRef hopling{kHoplingTemplate};
      // One creature is given whatever the amount says, even for 0.
      CreaturePlacement* creature = registry ? registry->GiveCreature(hopling) : nullptr;
      if (!creature) {
        engine::Log::Line("Rewards: no creature registry to give the Hopling to");
        return nullptr;
      }
      if (at) {
        // The position has to be set before the save below, or the record would keep the place
        // where the creature was made.
        creature->transform().SetPosition(*at);
        creature->SaveData();  // the registry's entry and the placement, where it now stands
      }
      return creature;
    }
    case Kind::Product:
      if (Inventory* inventory = world.Service<Inventory>()) inventory->AddItem(name, amount);
      return nullptr;
    case Kind::ShopItem:
      if (StoreInventory* held = world.Service<StoreInventory>()) held->AddItem(name, amount);
      return nullptr;
    case Kind::Nothing:
      engine::Log::Line("Rewards: \"" + name +
                        "\" is no resource, creature, product or shop item; nothing credited");
      return nullptr;
  }
  return nullptr;
}

}  // namespace RewardGrant
