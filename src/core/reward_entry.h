#pragma once
// One reward of a bundle that the reward panel hands out: what is given (its name: "Gold", "HC",
// "Energy", "Hopling", a product or a shop item), its icon and how much. The subsystems below
// the reward panel (an appointment's reward) describe their rewards with it and open the panel
// through the hook slot GameHooks::showRewards.
#include <string>

#include "platform/asset_refs.h"

namespace engine {
template <class S>
class StructFields;
}

struct RewardEntry {
  std::string Name;
  engine::SpriteRef Render;
  int Amount = 0;
  static void Describe(engine::StructFields<RewardEntry>& f);
};
