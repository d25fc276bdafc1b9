// The Hopling in the game scene: given on a first start, it answers the obstacles' slots, runs to
// the obstacle whose clearing starts, and only that obstacle's end frees it.
#include <gtest/gtest.h>

#include "core/hooks.h"
#include "creatures/creatures_manager.h"
#include "creatures/creatures_world.h"
#include "creatures/hopling_ai.h"
#include "land/obstacle.h"

namespace {

using creaturetest::CreaturesWorld;

class HoplingTest : public CreaturesWorld {
 protected:
  void SetUp() override {
    Start();
    EXPECT_FALSE(GameHooks::Of(*world).hoplingPresent());
    world->Service<CreaturesManager>()->Give("Creatures/Hopling");
    Frames(2);
    hopling = world->Service<HoplingAI>();
    ASSERT_NE(hopling, nullptr);
    a = world->FindObject("Fields/obstacle_0")->GetComponent<Obstacle>();
    b = world->FindObject("Fields/obstacle_1")->GetComponent<Obstacle>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  HoplingAI* hopling = nullptr;
  Obstacle* a = nullptr;
  Obstacle* b = nullptr;
};

TEST_F(HoplingTest, ItIsPresentAndFreeAndOnlyOneObstacleGetsIt) {
  GameHooks& hooks = GameHooks::Of(*world);
  EXPECT_TRUE(hooks.hoplingPresent());
  EXPECT_FALSE(hooks.hoplingBusy());
  ASSERT_TRUE(a->Expand());
  EXPECT_TRUE(hooks.hoplingBusy());
  EXPECT_EQ(hopling->obstaclePoint.get(), a);
  EXPECT_EQ(hopling->status, HoplingAI::EStatus::RUN);
  EXPECT_FALSE(b->Expand()) << "the Hopling is busy";
}

TEST_F(HoplingTest, OnlyTheObstacleItWorksOnFreesIt) {
  ASSERT_TRUE(a->Expand());
  Frames(300);
  EXPECT_FALSE(hopling->running);
  // Another obstacle reports its end: the Hopling keeps working.
  GameHooks::Of(*world).hoplingDoneWork();
  EXPECT_TRUE(hopling->isBusy);
  EXPECT_EQ(hopling->obstaclePoint.get(), a);

  world->clock.SetUtc(world->clock.UtcNow() + engine::TimeSpan::FromSeconds(a->totalSeconds));
  Frames(3);
  EXPECT_TRUE(a->Done());
  EXPECT_FALSE(hopling->isBusy);
  EXPECT_EQ(hopling->status, HoplingAI::EStatus::WALK);
  EXPECT_TRUE(hopling->moving);
  EXPECT_TRUE(b->CanStartClearing());
}

}  // namespace
