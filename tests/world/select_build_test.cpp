// Locked buildings: the unlock button from the required level on, the unskippable countdown that
// resumes from its record, and the building that can be moved only once the unlock is complete.
#include <gtest/gtest.h>

#include "core/wallet.h"
#include "platform/settings.h"
#include "platform/ui/graphic.h"
#include "ui/info_ui.h"
#include "world/placeable_object.h"
#include "world/select_build.h"
#include "world_support.h"

namespace {

class SelectBuildTest : public worldtest::GameWorld {
 protected:
  void SetUp() override { StartGame(); }
  // Looked up anew at each call, because RestartAway replaces the world and a reference taken
  // before it no longer holds.
  SelectBuild& Fountain() { return *Find<SelectBuild>("Builds/Fountain"); }
  void Level(int level) { Wallet::Of(*world).Set(Resource::Level, level); }
  void RestartAway(double seconds) {
    // The time is taken from the old world's clock before that world goes, and set on the new one
    // before the game starts, so a countdown that resumes sees the whole absence.
    const engine::DateTime then = world->clock.UtcNow() + engine::TimeSpan::FromSeconds(seconds);
    NewWorld();
    world->clock.SetUtc(then);
    StartGame();
  }
};

TEST_F(SelectBuildTest, TheUnlockButtonShowsFromTheRequiredLevelOnAndTheBuildingMovesOnlyOnceUnlocked) {
  SelectBuild& fountain = Fountain();
  ASSERT_EQ(fountain.RequiredLevel(), 2);
  EXPECT_TRUE(fountain.placeableObject->Unlock) << "locked: it cannot be picked up";
  EXPECT_TRUE(fountain.unlockSprite->activeSelf());
  EXPECT_FALSE(fountain.unlockView->activeSelf());
  fountain.Open();  // below the level
  EXPECT_FALSE(fountain.processing);
  fountain.Choose();
  EXPECT_EQ(fountain.popupText->text, "Unlock at Level 2");

  Level(2);  // the change notification shows the button at once
  EXPECT_TRUE(fountain.unlockView->activeSelf());
  fountain.Open();
  // The second call comes while the countdown runs and must not disturb it.
  fountain.Open();
  EXPECT_TRUE(fountain.processing);
  EXPECT_FALSE(fountain.unlockView->activeSelf());
  Seconds(0.5);
  EXPECT_TRUE(fountain.timeUI->gameObject->activeSelf());

  // The clock jumps by the full duration at once; the half second after it gives the building
  // frames in which to notice.
  world->clock.AdvanceUtc(engine::TimeSpan::FromSeconds(fountain.unlockTotalSeconds));
  Seconds(0.5);
  EXPECT_TRUE(fountain.done);
  EXPECT_TRUE(fountain.completedView->activeSelf());
  EXPECT_TRUE(fountain.placeableObject->Unlock) << "still locked until the sign is tapped";

  fountain.Complete();
  // A second tap while the building pops must not complete it twice.
  fountain.Complete();
  EXPECT_TRUE(fountain.Unlocked());
  EXPECT_TRUE(fountain.placeableObject->Unlock) << "while it pops";
  Seconds(1.2);
  EXPECT_FALSE(fountain.placeableObject->Unlock);
  EXPECT_FALSE(fountain.unlockSprite->activeSelf());
  auto onDisk = OnDisk<DataStructures::ProcessData>("Processes/Fountain_0");
  ASSERT_TRUE(onDisk);
  // A finished unlock is recorded as Skipped with no time left, and the restart below has just
  // this to tell it from a running countdown.
  EXPECT_TRUE(onDisk->Skipped);
  EXPECT_FALSE(onDisk->Time.has_value());

  RestartAway(0);
  Seconds(0.5);
  EXPECT_FALSE(Fountain().placeableObject->Unlock);
  EXPECT_FALSE(Fountain().unlockSprite->activeSelf());
  EXPECT_FALSE(Fountain().unlockView->activeSelf());
}

TEST_F(SelectBuildTest, AfterARestartTheCountdownStartsFromTheShareAlreadyGone) {
  Level(2);
  Fountain().Open();
  Seconds(0.5);
  // Copied now, because the building goes with its world in the restart.
  const float total = Fountain().unlockTotalSeconds;
  RestartAway(total * 0.6);
  Frame();
  Seconds(0.1);
  const TimeUI& bar = *Fountain().timeUI;
  EXPECT_TRUE(bar.gameObject->activeSelf());
  // The bar shows the share of the total that is gone: 0.6 for the time away, then the 0.1 seconds
  // played above as a part of the total.
  EXPECT_NEAR(bar.FillAmount(), 0.6 + 0.1 / total + 2.5 / total, 0.02) << "not from empty";
  EXPECT_TRUE(Fountain().processing);
}

TEST_F(SelectBuildTest, ADestroyedLockedBuildingNoLongerFollowsTheLevel) {
  Wallet& wallet = Wallet::Of(*world);
  const size_t listening = wallet.Changed.Count();
  world->Destroy(Find("Builds/Fountain"));
  Frame();
  ASSERT_EQ(Find("Builds/Fountain"), nullptr);
  EXPECT_EQ(wallet.Changed.Count(), listening - 1);
  // Raises the level once more, since a listener left behind would now be called for a building
  // that no longer exists.
  Level(5);
  Frame();
}

TEST_F(SelectBuildTest, ALockedBuildingPutIntoTheInventoryDoesNotListenAtTheNextStart) {
  world->Get<engine::Settings>().SetInt(PlaceableObject::TakeInventoryKey("Fountain_0"), 1);
  // Saved to disk, because the restarted world has to find the key there.
  world->Get<engine::Settings>().Save();
  RestartAway(0);
  EXPECT_EQ(Find("Builds/Fountain"), nullptr);
  // The count without the fountain is the baseline. With the key back at 0 the same start must
  // give exactly one listener more.
  const size_t listening = Wallet::Of(*world).Changed.Count();
  world->Get<engine::Settings>().SetInt(PlaceableObject::TakeInventoryKey("Fountain_0"), 0);
  world->Get<engine::Settings>().Save();
  RestartAway(0);
  ASSERT_NE(Find("Builds/Fountain"), nullptr);
  EXPECT_EQ(Wallet::Of(*world).Changed.Count(), listening + 1);
}

}  // namespace
