#pragma once
// The reward bundles of the order chest: a fixed sequence handed out one after the other (the
// player record's CurrentReward counts the bundles already given), and the pool of single
// rewards a rewarded advertisement can add to a bundle. Both are scene content.
//
// What a reward gives is decided by its name, the same for every giver (the chest, the
// advertisement, the level-up panel's rewards on a pause):
//   a resource of the wallet ("Gold", "HC", "Energy", "Waste", "Elixir", "XP": XP by the level
//   rules)                           -> credited to the wallet
//   "Hopling"                        -> the obstacle-clearing creature joins the registry
//   a product of the catalogue       -> the inventory
//   an item of the shop              -> the shop inventory
//   anything else                    -> nothing (it is shown, and a line is logged)
#include <string>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace engine {
class World;
}
class CreaturePlacement;

class Rewards : public engine::Component {
 public:
  SEABED_COMPONENT(Rewards)
  static void Describe(engine::Fields<Rewards>& f);

  struct Event {
    struct RewardItem {
      std::string Name;
      engine::SpriteRef Render;      // the icon of the summary, the chest and the ad panel
      engine::TemplateRef Template;  // the model the opened chest shows; none: the Render
      int Amount = 0;                // a currency amount or a count; not used for "Hopling"
      static void Describe(engine::StructFields<RewardItem>& f);
    };
    std::vector<RewardItem> Rewards;
    static void Describe(engine::StructFields<Event>& f);
  };

  std::vector<Event> events;                 // the order chest's bundles, in order
  std::vector<Event::RewardItem> adsEvents;  // what a rewarded advertisement may add

  // The next bundle of the sequence, the counter moved on in the player record (saved with the
  // record's next save); null when the sequence is used up.
  const Event* GetEvent();
  // A reward of the advertisement pool, drawn uniformly; null when the pool is empty.
  const Event::RewardItem* GetADSEvent();

  void Awake() override;
};

namespace RewardGrant {

// The name of the creature a reward may give, and the registry's template it is made from.
inline constexpr const char* kHopling = "Hopling";
inline constexpr const char* kHoplingTemplate = "Creatures/Hopling";

// What a reward name gives (see above).
enum class Kind { Resource, Creature, Product, ShopItem, Nothing };
Kind KindOf(engine::World& world, const std::string& name);

// Credits `amount` of `name` by its kind; a negative amount counts as 0. A creature is made at
// `at` and joins the registry; it is returned (null for every other kind). The caller holds a
// RecordAction when it credits several rewards as one.
CreaturePlacement* Credit(engine::World& world, const std::string& name, int amount,
                          const engine::Vector3* at = nullptr);

}  // namespace RewardGrant
