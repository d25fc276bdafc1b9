#pragma once
namespace engine {
class TypeRegistry;
}
// Levelling and rewards: the level table and the level-up panel, the order chest's bundles, the
// reward panel with its chest, and the level-up screen's answer to its hook slot.
void RegisterRewardsTypes(engine::TypeRegistry& registry);
