#include "world/pickups.h"

#include "core/object_pooler.h"
#include "platform/game_object.h"
#include "ui/item.h"

namespace WorldPickups {

void Spawn(const std::string& tag, engine::Vector3 position, engine::Vector3 direction, float speed,
           int amount) {
  if (!ObjectPooler::Instance) return;
  engine::GameObject* pickup = ObjectPooler::Instance->SpawnFromPool(tag, position, direction);
  if (!pickup) return;
  if (Item* item = pickup->GetComponent<Item>()) item->SetData(speed, amount);
}

}  // namespace WorldPickups
