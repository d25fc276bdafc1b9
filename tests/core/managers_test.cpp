// The global managers: one Instance each, the duplicate rule of each, Instance released when
// the registered object goes, and what GameManager hands out from the first frame on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/inventory.h"
#include "core/main_timer.h"
#include "core/object_pooler.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/store_inventory.h"
#include "core_world.h"

namespace {

using coretest::CoreWorld;

// One row of the table below. AddComponent and Service take the manager's type as a template
// argument, so each row wraps them in functions that share one signature and a single loop can
// test them all.
struct Manager {
  const char* name;
  std::function<engine::Component*(engine::GameObject*)> add;
  std::function<engine::Component*(const engine::World&)> instance;
  bool duplicateDestroysItself;
};

// Builds the row for T; `destroys` states which of the two duplicate rules the test should expect.
template <class T>
Manager Of(const char* name, bool destroys) {
  return {name, [](engine::GameObject* o) -> engine::Component* { return o->AddComponent<T>(); },
          [](const engine::World& w) -> engine::Component* { return w.Service<T>(); }, destroys};
}

class ManagersTest : public CoreWorld {};

TEST_F(ManagersTest, EachManagerKeepsOneInstanceByItsOwnRule) {
  const std::vector<Manager> managers = {
      Of<GameManager>("GameManager", true),       Of<ObjectPooler>("ObjectPooler", true),
      Of<PlayerManager>("PlayerManager", true),   Of<Inventory>("Inventory", true),
      Of<StoreInventory>("StoreInventory", true), Of<Products>("Products", true),
      Of<DataManager>("DataManager", false),
  };
  for (const Manager& m : managers) {
    SCOPED_TRACE(m.name);
    // A fresh world for each row, so no manager from the row before can answer.
    NewWorld();
    Store();
    engine::Component* first = m.add(world->CreateObject(std::string(m.name) + " 1"));
    // Held as a Ref because this object may be destroyed during the frame; the Ref then tests
    // false, where a plain pointer would dangle.
    engine::Ref<engine::Component> second = m.add(world->CreateObject(std::string(m.name) + " 2"));
    Frames(1);
    if (m.duplicateDestroysItself) {
      EXPECT_EQ(m.instance(*world), first);
      EXPECT_FALSE(second) << "the duplicate destroys itself";
      world->Destroy(first->gameObject);
      Frames(1);
      EXPECT_EQ(m.instance(*world), nullptr) << "released with its object";
    } else {
      // Here the newer one takes over the service, so it has to be both alive and the registered
      // one.
      ASSERT_TRUE(second);
      EXPECT_EQ(m.instance(*world), second.get()) << "the last created wins";
    }
  }
  // The next world starts without any.
  NewWorld();
  EXPECT_EQ(world->Service<DataManager>(), nullptr);
  EXPECT_EQ(world->Service<PlayerManager>(), nullptr);
}

TEST_F(ManagersTest, GameManagerHandsOutItsTimerFromTheFirstFrameAndAsksForSixtyFrames) {
  auto* holder = world->CreateObject("GameManager");
  // Kept inactive while it is put together, so that it becomes active only with the timer child in
  // place.
  holder->SetActive(false);
  auto* game = holder->AddComponent<GameManager>();
  world->CreateObject("MainTimer", holder)->AddComponent<MainTimer>();
  holder->SetActive(true);
  EXPECT_EQ(world->Service<GameManager>(), game);
  EXPECT_EQ(game->Timer(), nullptr) << "not on creation";
  Frames(1);
  ASSERT_NE(game->Timer(), nullptr);
  // The timer handed out sits on a child object, not on the manager's own.
  EXPECT_EQ(game->Timer()->gameObject->name, "MainTimer");
  EXPECT_EQ(world->clock.targetFrameRate, 60);
}

TEST_F(ManagersTest, GameManagerGoingAwayStopsEveryTweenButADuplicateDoesNot) {
  Add<GameManager>("GameManager");
  engine::Ref<GameManager> dup = Add<GameManager>("GameManager 2");
  float value = 0;
  // Ten seconds long, so it cannot end by itself within the two short frames; a count of 0 can
  // then only come from the manager going away.
  world->tweens.To<float>(
      nullptr, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f);
  // The duplicate goes in this frame, and the tween has to outlive it.
  Frames(1);
  EXPECT_FALSE(dup);
  EXPECT_EQ(world->tweens.ActiveCount(), 1);
  world->Destroy(world->Service<GameManager>()->gameObject);
  Frames(1);
  EXPECT_EQ(world->tweens.ActiveCount(), 0);
}

}  // namespace
