#pragma once
// Gains are shown as flying pickups: one copy from the pool of `tag`, sent off along `direction`
// and set up with its flight speed and amount. Nothing happens for a tag without a pool.
#include <string>

#include "platform/math.h"

namespace engine {
class World;
}

namespace WorldPickups {

void Spawn(engine::World& world, const std::string& tag, engine::Vector3 position, engine::Vector3 direction,
           float speed, int amount);

}  // namespace WorldPickups
