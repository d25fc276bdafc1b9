/*
 * Builds a fixed ring of inactive copies for each tag at Start and serves spawns by rotating those
 * rings. Both SpawnFromPool forms go through Spawn, which gets a copy from Take, activates and
 * places it, and then notifies it. Until Start has filled the dictionary, each tag is unknown and
 * spawning returns null.
 */
#include "core/object_pooler.h"

#include "core/singleton.h"
#include "platform/log.h"
#include "platform/world.h"

void ObjectPooler::Pool::Describe(engine::StructFields<Pool>& f) {
  f.add("tag", &Pool::tag);
  f.add("prefab", &Pool::prefab);
  f.add("size", &Pool::size);
}

void ObjectPooler::Describe(engine::Fields<ObjectPooler>& f) {
  f.add("pools", &ObjectPooler::pools);
  f.property("tags", [](const ObjectPooler& p) {
    std::vector<std::string> tags;
    for (const Pool& pool : p.pools)
      tags.push_back(pool.tag);
    return tags;
  });
}

void ObjectPooler::Awake() {
  ClaimService(*this);
}

void ObjectPooler::Start() {
  for (const Pool& pool : pools) {
    if (poolDictionary.count(pool.tag)) {
      // Stops here because emplace would keep the first ring and drop the second one, leaving its
      // copies unreachable.
      engine::Fatal("ObjectPooler \"" + gameObject->Path() + "\": two pools with the tag \"" + pool.tag +
                    "\"");
    }
    std::deque<engine::Ref<engine::GameObject>> queue;
    for (int i = 0; i < pool.size; ++i) {
      std::string error;
      engine::GameObject* copy = world().Instantiate(pool.prefab.name, gameObject, &error);
      if (!copy)
        engine::Fatal("ObjectPooler \"" + gameObject->Path() + "\", pool \"" + pool.tag + "\": " + error);
      // An active copy means one still in use, so new ones must start inactive or Take would
      // reclaim them on their first use.
      copy->SetActive(false);
      queue.emplace_back(copy);
    }
    poolDictionary.emplace(pool.tag, std::move(queue));
  }
}

// Moving the front copy to the back keeps the one handed out longest ago in front. With a ring A B
// C, three calls return A, B, C and the fourth returns A again, active or not.
engine::GameObject* ObjectPooler::Take(const std::string& tag) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) return nullptr;
  auto& queue = it->second;
  // A copy destroyed by someone else leaves the ring for good.
  while (!queue.empty() && !queue.front())
    queue.pop_front();
  // Reached when the pool's size was 0 or no live copy is left. A destroyed copy further back
  // stays in the ring until it comes to the front.
  if (queue.empty()) return nullptr;
  engine::GameObject* object = queue.front().get();
  queue.pop_front();
  queue.emplace_back(object);
  // Still in flight: let it land (and credit what it carries) before it starts over.
  if (object->activeSelf()) {
    // Happens before Spawn moves the object, so the reclaimed copy finishes from its old position.
    if (auto* pooled = object->GetComponent<IPooledObject>()) pooled->OnObjectReclaimed();
  }
  return object;
}

engine::GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, engine::Vector3 position,
                                                engine::Vector3 direction) {
  return Spawn(tag, position, direction, nullptr);
}

engine::GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, engine::Vector3 position,
                                                engine::Vector3 direction, engine::Quaternion rotation) {
  return Spawn(tag, position, direction, &rotation);
}

engine::GameObject* ObjectPooler::Spawn(const std::string& tag, engine::Vector3 position,
                                        engine::Vector3 direction, const engine::Quaternion* rotation) {
  engine::GameObject* object = Take(tag);
  if (!object) return nullptr;
  object->SetActive(true);
  object->transform.SetPosition(position);
  if (rotation) object->transform.SetRotation(*rotation);
  // Comes last, so the object starts from its new position and rotation. Without a given rotation
  // it keeps the one from its previous use.
  if (auto* pooled = object->GetComponent<IPooledObject>()) pooled->OnObjectSpawn(direction);
  return object;
}
