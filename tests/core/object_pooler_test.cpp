// The pools: copies made before the first frame, handed out in ring order, never grown, and a
// copy still in flight landed before the ring restarts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/object_pooler.h"
#include "core_world.h"
#include "platform/fields.h"
#include "platform/template.h"

namespace {

using coretest::CoreWorld;

// A pickup that counts: every spawn carries one unit, and landing (deactivating) credits it.
struct CountingPickup : engine::Component, IPooledObject {
  SEABED_COMPONENT(CountingPickup)
  static int credited;
  static std::vector<std::string> calls;
  bool carrying = false;

  void OnObjectSpawn(engine::Vector3) override {
    calls.push_back("spawn " + gameObject->name);
    carrying = true;
  }
  // The call is logged before the landing, and Land() credits the unit left from the earlier
  // spawn; the OnObjectSpawn that follows on the same copy loads it again.
  void OnObjectReclaimed() override {
    calls.push_back("reclaim " + gameObject->name);
    Land();
  }
  // Clearing carrying makes a second landing worth nothing, so a unit is credited once. The
  // deactivation matters to the pooler too: an inactive copy is handed out again without being
  // reclaimed first.
  void Land() {
    if (carrying) ++credited;
    carrying = false;
    gameObject->SetActive(false);
  }
};
int CountingPickup::credited = 0;
std::vector<std::string> CountingPickup::calls;

class ObjectPoolerTest : public CoreWorld {
 protected:
  // The statics outlive a test, so both are reset here, or the counts of one test would leak into
  // the next. The base SetUp is not called, so world has to exist already.
  void SetUp() override {
    engine::TypeRegistry::Global().Register<CountingPickup>();
    CountingPickup::credited = 0;
    CountingPickup::calls.clear();
    auto node = std::make_shared<engine::TemplateNode>();
    node->name = "GoldPickup";
    node->components.push_back({"CountingPickup", engine::json::object(), true});
    world->AddTemplate("pickup_gold", node);
  }
  // AddComponent gives a pooler without pools; they have to be set before the frame runs, and
  // callers get the pooler back with its copies made.
  ObjectPooler* Pooler(std::vector<ObjectPooler::Pool> pools) {
    auto* go = world->CreateObject("ObjectPooler");
    auto* pooler = go->AddComponent<ObjectPooler>();
    pooler->pools = std::move(pools);
    Frames(1);
    return pooler;
  }
};

TEST_F(ObjectPoolerTest, CopiesAreMadeInactiveBeforeTheFirstFrame) {
  ObjectPooler* pooler = Pooler({{"Gold", {"pickup_gold"}, 3}});
  ASSERT_EQ(pooler->gameObject->children().size(), 3u);
  for (auto* child : pooler->gameObject->children())
    EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(pooler->poolDictionary.at("Gold").size(), 3u);
}

TEST_F(ObjectPoolerTest, SpawnsComeOutInRingOrderPlacedAndTold) {
  ObjectPooler* pooler = Pooler({{"Gold", {"pickup_gold"}, 2}});
  // The children stand in the order of the ring, so index 0 is the first copy to be handed out.
  const auto& copies = pooler->gameObject->children();
  engine::GameObject* a = pooler->SpawnFromPool("Gold", {1, 2, 3}, {1, 0, 0});
  engine::GameObject* b =
      pooler->SpawnFromPool("Gold", {4, 5, 6}, {1, 0, 0}, engine::Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(a, copies[0]);
  EXPECT_EQ(b, copies[1]);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform.position(), (engine::Vector3{1, 2, 3}));
  EXPECT_NEAR(b->transform.eulerAngles().z, 90.0f, 1e-3f);
  // They land in reverse, b before a: a pool that queued its copies as they landed would give
  // copies[1] next, while the ring gives copies[0].
  b->GetComponent<CountingPickup>()->Land();
  a->GetComponent<CountingPickup>()->Land();
  EXPECT_EQ(pooler->SpawnFromPool("Gold", {}, {}), copies[0]) << "the ring, not the order of landing";
  EXPECT_EQ(pooler->poolDictionary.at("Gold").size(), 2u) << "the pool never grows";
}

TEST_F(ObjectPoolerTest, AnUnknownTagGivesNull) {
  ObjectPooler* pooler = Pooler({{"Gold", {"pickup_gold"}, 1}});
  EXPECT_EQ(pooler->SpawnFromPool("gold", {}, {}), nullptr);
  EXPECT_EQ(pooler->SpawnFromPool("XP", {}, {}), nullptr);
}

TEST_F(ObjectPoolerTest, ACopyStillInFlightLandsBeforeTheRingRestartsIt) {
  // Three pickups of one tag from a pool of two, as a harvest of a row of plots asks.
  ObjectPooler* pooler = Pooler({{"Gold", {"pickup_gold"}, 2}});
  // Rounds 0 and 1 take copies 0 and 1. Round 2 comes back to copy 0, which is still active, so
  // the calls read spawn, spawn, reclaim, spawn and one unit is credited.
  for (int i = 0; i < 3; ++i)
    pooler->SpawnFromPool("Gold", {}, {});
  EXPECT_EQ(CountingPickup::credited, 1) << "the first one landed when it was taken over";
  const auto& calls = CountingPickup::calls;
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], "reclaim GoldPickup");
  EXPECT_EQ(calls[3], "spawn GoldPickup");
  for (auto* child : pooler->gameObject->children())
    child->GetComponent<CountingPickup>()->Land();
  EXPECT_EQ(CountingPickup::credited, 3) << "nothing carried is lost";
}

TEST_F(ObjectPoolerTest, ALandedCopyIsNotReclaimed) {
  ObjectPooler* pooler = Pooler({{"Gold", {"pickup_gold"}, 1}});
  pooler->SpawnFromPool("Gold", {}, {})->GetComponent<CountingPickup>()->Land();
  pooler->SpawnFromPool("Gold", {}, {});
  EXPECT_EQ(CountingPickup::calls, (std::vector<std::string>{"spawn GoldPickup", "spawn GoldPickup"}));
}

TEST_F(ObjectPoolerTest, ACopyDestroyedElsewhereLeavesTheRing) {
  ObjectPooler* pooler = Pooler({{"Gold", {"pickup_gold"}, 2}});
  engine::GameObject* first = pooler->gameObject->children()[0];
  engine::GameObject* second = pooler->gameObject->children()[1];
  // Both pointers are taken before this, as the list of children can change with the destruction.
  // After the frame the ring holds one copy and gives it twice in a row.
  world->Destroy(first);
  Frames(1);
  EXPECT_EQ(pooler->SpawnFromPool("Gold", {}, {}), second);
  EXPECT_EQ(pooler->SpawnFromPool("Gold", {}, {}), second);
}

TEST_F(ObjectPoolerTest, TwoPoolsWithOneTagAreAContentFault) {
  // A death test runs the call in a child process, so the abort leaves this process alone, and the
  // message is matched as a regular expression.
  EXPECT_DEATH(Pooler({{"Gold", {"pickup_gold"}, 1}, {"Gold", {"pickup_gold"}, 1}}),
               "two pools with the tag \"Gold\"");
}

}  // namespace
