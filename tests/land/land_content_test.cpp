// The land's content holds the rules a balanced game needs: the first expansion is in reach of a
// new player, every field can be reached from the starting area, fields farther out take longer
// and pay more, obstacles are cleared faster than they come, and locked buildings ask more time
// the higher their level.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/player_manager.h"
#include "land/field.h"
#include "land/fields.h"
#include "land/obstacle.h"
#include "land/obstacle_spawner.h"
#include "shop/store.h"
#include "world/select_build.h"
#include "world/world_support.h"

namespace {

// Each test gets its own started game from SetUp, so the services and scene objects it reads are
// the ones a real start creates.
class LandContentTest : public worldtest::GameWorld {
 protected:
  void SetUp() override { StartGame(); }
  Fields& Container() { return *world->Service<Fields>(); }
  // The fields a field makes reachable when it is opened.
  std::vector<Field*> Neighbours(Field& field) {
    // Asks the physics world which colliders lie within the field's own radius and layer mask.
    // Colliders without a Field on their object are dropped, and so is the field itself, whose own
    // collider may be in the sphere. A field with several colliders can appear more than once,
    // which the search below tolerates.
    std::vector<Field*> found;
    for (engine::BoxCollider* c : world->Get<engine::Physics>().OverlapSphere(
             field.transform().position(), field.neighbourRadius, field.layerMask)) {
      Field* other = c->gameObject->GetComponent<Field>();
      if (other && other != &field) found.push_back(other);
    }
    return found;
  }
};

TEST_F(LandContentTest, ANewPlayerCanPayTheFirstExpansionAndTheHousesItsPeopleNeed) {
  const PlayerManager& player = *world->Service<PlayerManager>();
  const ::Store& store = *world->Service<::Store>();
  // The cheapest way to the people the first expansion needs, with the houses of level 1.
  int cheapest = -1;
  for (const ::Store::Item& item : store.items) {
    // Items that add no people cannot help, and skipping them also keeps the division below from
    // dividing by zero.
    if (item.AddedPopulation <= 0 || item.RequiredLevel > 1) continue;
    // Rounds up, since part of a house cannot be bought: 10 people needed at 4 a house gives (10 +
    // 4 - 1) / 4 = 3 houses, not 2.
    const int houses = (Container().defaultPopulation + item.AddedPopulation - 1) / item.AddedPopulation;
    if (cheapest < 0 || houses * item.Price < cheapest) cheapest = houses * item.Price;
  }
  ASSERT_GE(cheapest, 0) << "a house at level 1";
  // Both costs come out of the same starting gold, so they are added before the comparison.
  EXPECT_LE(Container().defaultGold + cheapest, player.defaultGold);
  EXPECT_LE(Container().defaultPopulation, player.defaultPopulationCapacity);
  EXPECT_GT(Container().multiplier, 0) << "every expansion costs more than the one before";
}

TEST_F(LandContentTest, EveryFieldCanBeReachedFromTheStartingAreaAndFartherOnesTakeLongerAndPayMore) {
  std::vector<Field*> ring;
  // Steps from the starting area; having an entry here also marks a field as already found.
  std::map<Field*, int> depth;
  for (const auto& f : Container().fields) {
    EXPECT_GT(f->totalSeconds, 0) << f->gameObject->name;
    EXPECT_GT(f->xpAmount, 0) << f->gameObject->name;
    if (!f->unlock) {
      ring.push_back(f.get());
      depth[f.get()] = 0;
    }
  }
  ASSERT_FALSE(ring.empty());
  // Breadth-first search with ring as its queue. The loop appends to the vector it walks, so it
  // goes by index and rereads the size; iterators would be invalidated when the vector grows.
  for (size_t i = 0; i < ring.size(); ++i) {
    for (Field* next : Neighbours(*ring[i])) {
      // The first visit comes by a shortest way, so a later one must not overwrite the depth or
      // queue the field twice.
      if (depth.count(next)) continue;
      depth[next] = depth[ring[i]] + 1;
      ring.push_back(next);
    }
  }
  EXPECT_EQ(ring.size(), Container().fields.size()) << "every field has a way to it";
  for (Field* a : ring) {
    for (Field* b : ring) {
      // Only pairs with a strictly nearer than b are compared; fields at equal depth may differ
      // freely.
      if (depth[a] >= depth[b]) continue;
      EXPECT_LE(a->totalSeconds, b->totalSeconds)
          << a->gameObject->name << " is nearer than " << b->gameObject->name;
      EXPECT_LE(a->xpAmount, b->xpAmount) << a->gameObject->name << " is nearer than " << b->gameObject->name;
    }
  }
}

TEST_F(LandContentTest, ObstaclesAreClearedFasterThanTheyComeAndPayForTheWork) {
  const ObstacleSpawner& spawner = *world->Service<ObstacleSpawner>();
  ASSERT_FALSE(spawner.obstacles.empty());
  EXPECT_GT(spawner.maxSpawnPerTime, 0);
  std::vector<Obstacle*> kinds;
  for (const engine::TemplateRef& asset : spawner.obstacles) {
    // The spawner lists templates, so one of each is instantiated to read its component's values.
    engine::GameObject* made =
        world->Instantiate(asset.name, engine::Vector3{500, 0, 500}, engine::Quaternion::identity(), nullptr);
    ASSERT_NE(made, nullptr) << asset.name;
    Obstacle* o = made->GetComponent<Obstacle>();
    ASSERT_NE(o, nullptr) << asset.name;
    kinds.push_back(o);
  }
  // Obstacles already placed in the scene must meet the same limits as the spawned kinds.
  for (const auto& scene : Container().obstacles)
    kinds.push_back(scene.get());
  for (const Obstacle* o : kinds) {
    EXPECT_GT(o->totalSeconds, 0) << o->gameObject->name;
    EXPECT_LT(o->totalSeconds, spawner.totalSeconds) << o->gameObject->name;
    EXPECT_GT(o->xpAmount, 0) << o->gameObject->name;
    EXPECT_GE(o->wasteAmount, 0) << o->gameObject->name;
  }
}

TEST_F(LandContentTest, LockedBuildingsAskMoreTimeAndPayMoreTheHigherTheirLevel) {
  std::vector<SelectBuild*> locked = world->FindObjectsOfType<SelectBuild>(true);
  ASSERT_FALSE(locked.empty());
  // Once sorted by level, comparing each building with the one before it covers the whole order.
  std::sort(locked.begin(), locked.end(), [](const SelectBuild* a, const SelectBuild* b) {
    return a->RequiredLevel() < b->RequiredLevel();
  });
  for (size_t i = 0; i < locked.size(); ++i) {
    EXPECT_GT(locked[i]->RequiredLevel(), 1) << "a building open from the start is not locked";
    EXPECT_GT(locked[i]->unlockTotalSeconds, 0);
    EXPECT_GT(locked[i]->xpAmount, 0);
    // The first building has no predecessor, and i - 1 would wrap around at zero.
    if (i == 0) continue;
    EXPECT_GE(locked[i]->unlockTotalSeconds, locked[i - 1]->unlockTotalSeconds);
    EXPECT_GE(locked[i]->xpAmount, locked[i - 1]->xpAmount);
  }
}

}  // namespace
