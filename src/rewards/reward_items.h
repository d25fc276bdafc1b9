#pragma once
// The tiles of the level-up panel and the reward panel's summary: a reward (its icon and amount)
// and an unlocked thing (its picture and name).
#include <string>

#include "platform/asset_refs.h"
#include "platform/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class Products;

class RewardItem : public engine::Component {
 public:
  SEABED_COMPONENT(RewardItem)
  static void Describe(engine::Fields<RewardItem>& f);

  engine::Ref<engine::Image> render;     // "Render"
  engine::Ref<engine::Text> amountText;  // "AmountText"

  // The amount is shown as it is; 0 or less shows none (a creature, say).
  void SetContent(const engine::SpriteRef& icon, int amount);
};

class UnlockItem : public engine::Component {
 public:
  SEABED_COMPONENT(UnlockItem)
  static void Describe(engine::Fields<UnlockItem>& f);

  engine::Ref<engine::Image> render;   // "Render"
  engine::Ref<engine::Text> nameText;  // "NameText"

  void SetContent(const engine::SpriteRef& sprite, const std::string& name);
};
