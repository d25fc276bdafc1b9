#pragma once
// Recycled copies of the flying pickups and effects. Every copy is made before the first frame
// and handed out from a ring per tag: the pool never grows, and asking for more copies of one
// tag than the pool holds takes over the oldest one.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

// What a pooled object does when the pool hands it out. Implemented by the pickup (Item).
class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  // Handed out: start again from the spawn position, moving off along `direction`.
  virtual void OnObjectSpawn(engine::Vector3 direction) = 0;
  // The ring is about to hand out this copy while it is still active (still in flight). Finish
  // what it carries now (a pickup lands and credits its amount), so that restarting it loses
  // nothing.
  virtual void OnObjectReclaimed() {}
};

class ObjectPooler : public engine::Component {
 public:
  SEABED_COMPONENT(ObjectPooler)
  static void Describe(engine::Fields<ObjectPooler>& f);

  struct Pool {
    std::string tag;             // the name callers ask by
    engine::TemplateRef prefab;  // the template that is copied
    int size = 0;                // how many copies are made
    static void Describe(engine::StructFields<Pool>& f);
  };

  std::vector<Pool> pools;
  std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> poolDictionary;

  // The copy at the front of the tag's ring, activated and placed, told OnObjectSpawn, and put
  // back at the end of the ring; null for an unknown tag.
  engine::GameObject* SpawnFromPool(const std::string& tag, engine::Vector3 position,
                                    engine::Vector3 direction);
  engine::GameObject* SpawnFromPool(const std::string& tag, engine::Vector3 position,
                                    engine::Vector3 direction, engine::Quaternion rotation);

  void Awake() override;
  void Start() override;

 private:
  engine::GameObject* Take(const std::string& tag);
  // Both forms of SpawnFromPool; the rotation is kept as it was without one.
  engine::GameObject* Spawn(const std::string& tag, engine::Vector3 position, engine::Vector3 direction,
                            const engine::Quaternion* rotation);
};
