/*
 * Takes a pickup from the object pool and, if it carries an Item, gives it its speed and amount;
 * with no pooler or no pickup it quietly does nothing.
 */
#include "world/pickups.h"

#include "core/object_pooler.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "ui/item.h"

namespace WorldPickups {

void Spawn(engine::World& world, const std::string& tag, engine::Vector3 position, engine::Vector3 direction,
           float speed, int amount) {
  ObjectPooler* pooler = world.Service<ObjectPooler>();
  if (!pooler) return;
  engine::GameObject* pickup = pooler->SpawnFromPool(tag, position, direction);
  if (!pickup) return;
  if (Item* item = pickup->GetComponent<Item>()) item->SetData(speed, amount);
}

}  // namespace WorldPickups
