// Creature centers: buying through the panel, the chest and the slots it fills, the faults of a
// purchase while a chest waits and of a chest opened twice, feeding, the egg and the nickname pool.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/records/data_manager.h"
#include "creatures/creature_controller.h"
#include "creatures/creatures_world.h"
#include "platform/log.h"

namespace {

using creaturetest::CreaturesWorld;

class CreatureCenterTest : public CreaturesWorld {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(CreatureCenterTest, ABoughtCreatureWaitsInItsChestAcrossARestartAndOpensIntoTheLowestSlot) {
  const int gold = Gold();
  // The price of 300 is taken at once, but neither slot is filled. The slot chosen in the panel
  // decides where the look is stored, not which slot the chest will fill.
  BuyInPanel("Octopus", /*slot=*/2);
  EXPECT_EQ(Gold(), gold - 300);
  EXPECT_TRUE(center->ChestPending());
  EXPECT_FALSE(CreatureCenter::Present(Slot(1)));
  EXPECT_FALSE(CreatureCenter::Present(Slot(2)));
  // The look bought for slot 2 stays with slot 2's creature.
  EXPECT_EQ(Slot(2)->ProductName(), "Ink");

  // The waiting chest has to come back from the saved data, since the objects of the first run are
  // gone.
  Restart();
  EXPECT_TRUE(center->ChestPending());
  EXPECT_TRUE(center->completedView->activeSelf());
  // Slot 1 is free and lower than slot 2, so the creature appears there although the purchase was
  // made for slot 2.
  center->OpenChest();
  EXPECT_TRUE(CreatureCenter::Present(Slot(1)));
  EXPECT_FALSE(CreatureCenter::Present(Slot(2)));
  EXPECT_FALSE(center->ChestPending());
  auto onDisk = OnDisk<DataStructures::CreatureCenterData>("CreatureCenters/CreatureCenter_CreatureCenter_0");
  ASSERT_NE(onDisk, nullptr);
  // An opened chest is saved as Skipped, and slot 1 counts as filled by the start time of its
  // process; slot 2's process has none.
  EXPECT_TRUE(onDisk->Skipped);
  EXPECT_TRUE(onDisk->cOneProcess->Time.has_value());
  EXPECT_FALSE(onDisk->cTwoProcess->Time.has_value());
}

TEST_F(CreatureCenterTest, ASecondPurchaseWhileTheChestWaitsIsRefusedAndCostsNothing) {
  BuyInPanel("Fish", 1);
  const int gold = Gold();
  const int hc = HC();
  // The refusal must come before both the payment and the change of look, so gold, HC and slot 2's
  // attributes are all checked. The same purchase goes through for 900 once the chest is open.
  BuyInPanel("Crab", 2);
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(HC(), hc);
  EXPECT_EQ(Slot(2)->Attributes(), "");
  center->OpenChest();
  // Now the next one may be bought.
  BuyInPanel("Crab", 2);
  EXPECT_EQ(Gold(), gold - 900);
  EXPECT_TRUE(center->ChestPending());
}

TEST_F(CreatureCenterTest, AChestOpenedTwiceFillsOneSlotAndPaysOnce) {
  BuyInPanel("Fish", 1);
  const int xp = world->Service<PlayerManager>()->GetData()->XP;
  center->OpenChest();
  // No frame runs between the two calls, so the first must end the pending state itself. Otherwise
  // the second would fill slot 2 and pay the XP again.
  center->OpenChest();
  // Gives the XP reward time to arrive, and a second one, if there were any, time to show.
  Frames(80);
  EXPECT_TRUE(CreatureCenter::Present(Slot(1)));
  EXPECT_FALSE(CreatureCenter::Present(Slot(2)));
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->XP, xp + CreatureCenter::kChestXP);
}

TEST_F(CreatureCenterTest, GoldPaysWhenItSufficesAndHCOnlyWhenGoldFallsShort) {
  Wallet& wallet = Wallet::Of(*world);
  wallet.Set(Resource::Gold, 200);
  wallet.Set(Resource::HC, 100);
  // Gold covers the fish: 200 - 110 = 90, and HC is left alone.
  BuyInPanel("Fish", 1);
  EXPECT_EQ(Gold(), 90);
  EXPECT_EQ(HC(), 100);
  center->OpenChest();
  // 90 gold is too little, so the whole price is taken in HC, 100 - 60 = 40. The payment is never
  // split between the two.
  BuyInPanel("Blowfish", 2);
  EXPECT_EQ(Gold(), 90);
  EXPECT_EQ(HC(), 40);
  center->OpenChest();
  // Neither suffices: nothing is paid or changed.
  wallet.Set(Resource::HC, 10);
  engine::Log::ClearRecent();
  BuyInPanel("Crab", 3);
  EXPECT_EQ(Gold(), 90);
  EXPECT_EQ(HC(), 10);
  EXPECT_FALSE(center->ChestPending());
}

TEST_F(CreatureCenterTest, AClothKeepsTheSkinAndTheProductAndReSkinningChangesBoth) {
  BuyInPanel("Turtle", 1);
  center->OpenChest();
  const int gold = Gold();
  // The crown sets the hat and leaves body, skin and product alone. The octopus bought after it
  // replaces those three and keeps the hat.
  BuyInPanel("Crown", 1);
  EXPECT_EQ(Gold(), gold - 250);
  EXPECT_FALSE(center->ChestPending()) << "no chest for a present creature";
  EXPECT_EQ(Slot(1)->Attributes(), R"({"body":"turtle","skin":"c-skin-green","hat":"crown-orange"})");
  EXPECT_EQ(Slot(1)->ProductName(), "Sponge");
  BuyInPanel("Octopus", 1);
  EXPECT_EQ(Slot(1)->Attributes(), R"({"body":"octopus","skin":"c-skin-pink","hat":"crown-orange"})");
  EXPECT_EQ(Slot(1)->ProductName(), "Ink");
  // The slot icon is the skin's.
  EXPECT_EQ(panel->CreatureTokenCustomizerRender(0).name, "creature_octopus");
  EXPECT_EQ(panel->CreatureTokenCustomizerRender(1).name, "creature_fish");
}

TEST_F(CreatureCenterTest, FeedingTakesTheAlgaeAndItsEggIsCollectedOnceIntoStorage) {
  BuyInPanel("Fish", 1);
  center->OpenChest();
  Frames(2);
  CreatureAI* fish = Slot(1);
  Algae(4);
  fish->Eating();
  EXPECT_FALSE(fish->eating) << "too few algae";
  EXPECT_EQ(AlgaeHeld(), 4);
  // 4 + 3 = 7 algae are held now, and the feeding takes 5, leaving 2. With 4 it was refused
  // without taking any.
  Algae(3);
  fish->Eating();
  EXPECT_TRUE(fish->eating);
  EXPECT_EQ(AlgaeHeld(), 2);
  fish->Eating();
  EXPECT_EQ(AlgaeHeld(), 2) << "a second feeding while it eats takes nothing";
  fish->Collecting();
  EXPECT_TRUE(fish->eating) << "no egg yet";

  // The clock is moved by the whole feeding time, and the frames after it let the creature notice
  // that it is over.
  world->clock.SetUtc(world->clock.UtcNow() + engine::TimeSpan::FromSeconds(fish->totalSeconds));
  Frames(5);
  EXPECT_TRUE(fish->done);
  const int shells = world->Service<Inventory>()->HeldAmount("Shell");
  fish->Collecting();
  // The first call must clear the finished state at once. This one then finds no egg, and the
  // shells rise by 1 and not by 2.
  fish->Collecting();
  Frames(60);
  EXPECT_EQ(world->Service<Inventory>()->HeldAmount("Shell"), shells + 1) << "a fish lays shells";
  EXPECT_FALSE(fish->done);
  EXPECT_FALSE(fish->GetData()->Process->Time.has_value());
}

TEST_F(CreatureCenterTest, SkippingAFeedingCostsHCAndTooLittleHCChangesNothing) {
  BuyInPanel("Fish", 1);
  center->OpenChest();
  Frames(2);
  CreatureAI* fish = Slot(1);
  // Exactly the price of one feeding.
  Algae(5);
  fish->Eating();
  Frames(2);
  Wallet::Of(*world).Set(Resource::HC, 0);
  // The skip costs 10, so with 0 HC it must be refused and the feeding must go on.
  fish->SkipEating();
  EXPECT_TRUE(fish->eating);
  Wallet::Of(*world).Set(Resource::HC, 100);
  fish->SkipEating();
  Frames(1);
  EXPECT_TRUE(fish->done);
  EXPECT_EQ(HC(), 100 - 10) << "9 minutes and some seconds left: 10 x 0 hours + 9 minutes + 1";
}

TEST_F(CreatureCenterTest, EveryNicknameOfThePoolCanBeDrawn) {
  BuyInPanel("Fish", 1);
  center->OpenChest();
  CreatureAI* fish = Slot(1);
  ASSERT_EQ(fish->nickNames.size(), 14u);
  std::set<std::string> drawn;
  // If the draws are even, the chance that some name is still missing after 400 is about 14 x
  // (13/14)^400, far below one in a billion. The loop ends as soon as all 14 have come up.
  for (int i = 0; i < 400 && drawn.size() < 14; ++i) {
    fish->CustomizeCreatureToken(R"({"body":"fish"})", true, "Fruit");
    drawn.insert(fish->Nickname());
  }
  EXPECT_EQ(drawn.size(), 14u);
  // With false no nickname is drawn, and the creature goes by its own name.
  fish->CustomizeCreatureToken(R"({"body":"fish"})", false, "Fruit");
  EXPECT_EQ(fish->Nickname(), fish->name);
}

TEST_F(CreatureCenterTest, MovingTheBuildingHidesItsCreaturesAndAnEmptySlotStaysEmpty) {
  BuyInPanel("Fish", 1);
  center->OpenChest();
  PlaceableObject* placed = center->PlaceableObject();
  // The center follows the Editing flag as frames run, so each change needs a frame before it can
  // be checked.
  placed->Editing = true;
  Frames(1);
  EXPECT_FALSE(center->creaturesContainer->activeSelf());
  placed->Editing = false;
  Frames(1);
  EXPECT_TRUE(center->creaturesContainer->activeSelf());
  // Showing the container again must not change which slots are filled: slot 1 keeps its creature
  // and slot 2 stays empty.
  EXPECT_TRUE(CreatureCenter::Present(Slot(1)));
  EXPECT_FALSE(CreatureCenter::Present(Slot(2)));
}

}  // namespace
