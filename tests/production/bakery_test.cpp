// Bakeries in the game scene as content builds them: ordering takes the ingredients at once and
// fills the line front first, only the running product has a clock, a queued one starts when the
// one before it is collected, the panel's cards and slots, a skip paid once, a restart with a
// product finished while the game was closed, and a line from an edited save put right.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/player_manager.h"
#include "core/records/data_manager.h"
#include "core/records/save_manager_local.h"
#include "core/wallet.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "production/bakery.h"
#include "production/bakery_ui.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/placeable_object.h"
#include "world/world_support.h"

namespace {

using worldtest::CellCenter;

// Runs the whole game at level 3 with one bakery, placed through Builds as a player's would be.
// Level 3 is one short of the Seaweed Wrap, which the refusal test relies on. Tests drive the
// bakery directly, then compare three views of it: the live object, the panel and the record under
// "Bakeries/Bakery_0".
class BakeryTest : public worldtest::GameWorld {
 protected:
  void SetUp() override {
    StartGame();
    world->Service<PlayerManager>()->SetData("Level", 3);
    bakery = PlaceBakery();
  }
  Bakery* PlaceBakery() {
    Builds& builds = *world->Service<Builds>();
    PlaceableObject* made = builds.Create(*builds.FindBuild("Bakery"), CellCenter(12, 12), {});
    // The name comes before LoadBuild and AddBuild because the placement data, the save path and
    // the lookup after a restart all go by it. The first bakery is "Bakery_0".
    made->name = "Bakery_" + std::to_string(builds.GetBuildId("Bakery"));
    made->LoadBuild(DataStructures::PlacementData(made->name, CellCenter(12, 12), false));
    builds.AddBuild(*made);
    builds.AddBakery();
    Frame();
    return made->GetComponent<Bakery>();
  }
  // Closes the game and opens it again `away` later on the same saves.
  void Restart(engine::TimeSpan away) {
    // The time is read before NewWorld replaces the world and its clock. It must be set again
    // before StartGame, so that loading already sees the time spent away. The old bakery pointer
    // dies with the old world and is looked up anew.
    const engine::DateTime now = world->clock.UtcNow();
    NewWorld();
    world->clock.SetUtc(now + away);
    StartGame();
    bakery = world->Service<Builds>()->FindBuildInObject("Bakery_0")->GetComponent<Bakery>();
  }
  void Later(double seconds) {
    // Moving the clock does nothing by itself; the half second of play afterwards lets the bakery
    // notice the new time.
    world->clock.SetUtc(world->clock.UtcNow() + engine::TimeSpan::FromSeconds(seconds));
    Seconds(0.5);
  }
  Inventory& Stock() { return *world->Service<Inventory>(); }
  int Held(const std::string& name) { return Stock().HeldAmount(name); }
  BakeryUI* Panel() { return UIController::Of(*world)->Screen<BakeryUI>(); }
  bool Logged(const std::string& line) {
    // Matches whole lines only. Tests clear the recent lines beforehand, so that an earlier
    // message cannot answer for the step being checked.
    const auto& recent = engine::Log::Recent();
    return std::find(recent.begin(), recent.end(), line) != recent.end();
  }
  // Cookies: 3 algae and 1 sea grapes, 600 s.
  void StockCookies(int times) {
    Stock().AddItem("Algae", 3 * times);
    Stock().AddItem("Sea Grapes", times);
  }
  Bakery* bakery = nullptr;
};

TEST_F(BakeryTest, ThreeOrdersFillTheLineFrontFirstAndAFourthKeepsItsIngredients) {
  ASSERT_NE(bakery, nullptr);
  // Enough for four orders: 12 algae and 4 sea grapes. Three orders leave 3 and 1, so the fourth
  // is turned down for want of a slot and not of ingredients.
  StockCookies(4);
  bakery->StartProduction("Algae Cookies");
  EXPECT_EQ(Held("Algae"), 9) << "taken at once";
  EXPECT_EQ(Held("Sea Grapes"), 3);
  bakery->StartProduction("Algae Cookies");
  bakery->StartProduction("Algae Cookies");
  auto saved = OnDisk<DataStructures::BakeryData>("Bakeries/Bakery_0");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(*saved->productionProcess->ProductName, "Algae Cookies");
  // Only the front slot gets a start time. The two queued records carry just a name until they
  // move up.
  EXPECT_TRUE(saved->productionProcess->Time);
  EXPECT_EQ(*saved->qdOneProcess->ProductName, "Algae Cookies");
  EXPECT_EQ(*saved->qdTwoProcess->ProductName, "Algae Cookies");
  EXPECT_FALSE(saved->qdOneProcess->Time) << "a queued product has no clock";
  EXPECT_EQ(Held("Algae"), 3);

  engine::Log::ClearRecent();
  bakery->StartProduction("Algae Cookies");
  EXPECT_EQ(Held("Algae"), 3);
  EXPECT_EQ(Held("Sea Grapes"), 1);
  EXPECT_TRUE(Logged("Production full Algae Cookies"));
  EXPECT_TRUE(bakery->PlaceableObject()->IsWorking()) << "kept off the inventory";
}

TEST_F(BakeryTest, MissingIngredientsOrTooLowALevelTakeNothing) {
  // One algae short of the three that the cookies need, while the sea grapes suffice: a single
  // short ingredient must stop the order and leave the others untouched.
  Stock().AddItem("Algae", 2);
  Stock().AddItem("Sea Grapes", 1);
  bakery->Choose();
  Seconds(0.5);
  ASSERT_TRUE(Panel()->isShow());
  bakery->StartProduction("Algae Cookies");
  Seconds(0.5);
  EXPECT_TRUE(Panel()->showEnoughPanel);
  EXPECT_EQ(Held("Algae"), 2);
  EXPECT_FALSE(bakery->IsWorking());
  // Closed here so that finding it hidden after the wrap's order says something about that order
  // alone.
  Panel()->HideEnoughPanel();

  // Seaweed wrap is a level-4 recipe: refused without a message, its card locked.
  Stock().AddItem("Kelp", 2);
  Stock().AddItem("Sea Lettuce", 2);
  Stock().AddItem("Ink", 1);
  Seconds(0.5);
  bakery->StartProduction("Seaweed Wrap");
  Seconds(0.5);
  EXPECT_FALSE(Panel()->showEnoughPanel);
  EXPECT_EQ(Held("Kelp"), 2);
  bakery->StartProduction("No Such Cake");
  EXPECT_FALSE(bakery->IsWorking());
  Panel()->SetContent(bakery);
  // Cards are reached by their position, so the name is checked first; a change in the order of
  // the recipes then fails there and not in the lock checks.
  BakeryProductView* wrap = Panel()->productsView[3].get();
  EXPECT_EQ(wrap->productName, "Seaweed Wrap");
  EXPECT_EQ(wrap->lockedText->text, "Level 4");
  EXPECT_EQ(wrap->amount->text, "") << "the lock's line stands where the amount would";
  EXPECT_FALSE(wrap->button->interactable);
  EXPECT_TRUE(Panel()->productsView[0]->button->interactable);
}

TEST_F(BakeryTest, AnIngredientRowReadsHeldOverNeeded) {
  Stock().AddItem("Sea Grapes", 2);
  bakery->Choose();
  Seconds(0.5);
  BakeryProductView* jam = Panel()->productsView[2].get();  // 3 sea grapes, 1 coral berries
  ASSERT_EQ(jam->productName, "Sea Grape Jam");
  ASSERT_EQ(jam->rows.size(), 2u);
  EXPECT_EQ(jam->rows[0]->GetComponentInChildren<engine::Text>()->text, "2/3");
  // An ingredient the player holds none of still gets its row and reads as zero.
  EXPECT_EQ(jam->rows[1]->GetComponentInChildren<engine::Text>()->text, "0/1");
}

TEST_F(BakeryTest, AQueuedProductStartsItsClockWhenTheOneBeforeItIsCollected) {
  StockCookies(1);
  Stock().AddItem("Kelp", 2);
  Stock().AddItem("Sea Grapes", 1);
  bakery->StartProduction("Algae Cookies");
  bakery->StartProduction("Kelp Bread");
  Seconds(0.5);
  // Long enough for the cookies' 600 s and for the bread too, had its clock been running since it
  // was ordered.
  Later(600 + 300);  // the cookies are ready; the bread waits, whatever the time
  ASSERT_TRUE(bakery->Done());
  const int xp = Wallet::Of(*world).Balance(Resource::XP);
  // No frame runs between this reading and the collection, so the bread's start time can be
  // compared for equality.
  const engine::DateTime collectedAt = world->clock.UtcNow();
  bakery->Collecting();
  // The second call comes in the same frame, when the bread has only just taken the front. It must
  // neither give the cookies again nor hand out the bread; one item and 6 XP in all prove it.
  bakery->Collecting();
  // Collected goods fly to the inventory as pickups, so the amount held is read only after they
  // have had time to land.
  Seconds(3);
  EXPECT_EQ(Held("Algae Cookies"), 1) << "collected once";
  EXPECT_EQ(Wallet::Of(*world).Balance(Resource::XP), xp + 6);
  auto saved = OnDisk<DataStructures::BakeryData>("Bakeries/Bakery_0");
  EXPECT_EQ(*saved->productionProcess->ProductName, "Kelp Bread");
  EXPECT_EQ(*saved->productionProcess->Time, collectedAt);
  // A slot that has moved up stays in the record with an empty name; the slot itself is not
  // removed.
  EXPECT_EQ(*saved->qdOneProcess->ProductName, "");
  EXPECT_FALSE(bakery->Done());
  Later(890);  // with the few seconds the pickups flew
  EXPECT_FALSE(bakery->Done());
  // The bread is unfinished at roughly 893 s after the collection and ready some ten seconds
  // later, which pins its start to the collection and not to the order.
  Later(10);
  EXPECT_TRUE(bakery->Done());
}

TEST_F(BakeryTest, AProductFinishedWhileTheGameWasClosedIsReadyAndTheQueueWaitsForItsCollection) {
  StockCookies(3);
  for (int i = 0; i < 3; ++i)
    bakery->StartProduction("Algae Cookies");
  Seconds(0.5);
  // Three hours would cover all three products of 600 s each if they ran on by themselves. Still
  // only the front one is ready.
  Restart(engine::TimeSpan::FromSeconds(3 * 3600));
  ASSERT_NE(bakery, nullptr);
  EXPECT_TRUE(bakery->Done());
  EXPECT_TRUE(bakery->productView->activeSelf());
  EXPECT_EQ(bakery->SlotProduct(1)->Name, "Algae Cookies");
  bakery->Collecting();
  Seconds(3);
  EXPECT_FALSE(bakery->Done()) << "the next one starts now";
  EXPECT_EQ(bakery->SlotProduct(1)->Name, "Algae Cookies");
  // Collecting moves both waiting products up one place, from slots 1 and 2 to slots 0 and 1, so
  // the last slot falls empty.
  EXPECT_EQ(bakery->SlotProduct(2), nullptr);
  EXPECT_EQ(Held("Algae Cookies"), 1);
}

TEST_F(BakeryTest, ASkipIsPaidOnceAndClosesThePanel) {
  StockCookies(1);
  Wallet::Of(*world).Set(Resource::HC, 100);
  bakery->StartProduction("Algae Cookies");
  Seconds(1);
  bakery->Choose();
  Seconds(0.5);
  // Kept before the skip, so that the panel's text and the final balance are both held against one
  // figure.
  const int price = bakery->SkipCost();
  ASSERT_GT(price, 0);
  EXPECT_EQ(Panel()->speedUpText->text, std::to_string(price));
  bakery->SkipProduction();
  // Comes before any frame has passed. The product is already finished by then, so the price must
  // not be taken from the 100 HC again.
  bakery->SkipProduction();
  Seconds(0.5);
  EXPECT_TRUE(bakery->Done());
  EXPECT_FALSE(Panel()->isShow());
  EXPECT_EQ(Wallet::Of(*world).Balance(Resource::HC), 100 - price);
  // Only a second or two of the 600 have gone by, so the record needs the flag to tell that the
  // product is finished.
  EXPECT_TRUE(OnDisk<DataStructures::BakeryData>("Bakeries/Bakery_0")->productionProcess->Skipped);
}

TEST_F(BakeryTest, AnIdleBakeryShownAfterABusyOneShowsTheDefaultIcons) {
  StockCookies(2);
  bakery->StartProduction("Algae Cookies");
  bakery->StartProduction("Algae Cookies");
  // One panel serves all bakeries, so whatever the busy one put there stays unless SetContent
  // resets it. The front slot has a default icon of its own; the two queue slots share another.
  Bakery* idle = PlaceBakery();
  Panel()->SetContent(bakery);
  EXPECT_EQ(Panel()->productions[1]->icon->sprite.name, "product_algae_cookies");
  Panel()->SetContent(idle);
  EXPECT_EQ(Panel()->productions[0]->icon->sprite.name, Panel()->productionDefaultSprite.name);
  EXPECT_EQ(Panel()->productions[1]->icon->sprite.name, Panel()->qdDefaultSprite.name);
  EXPECT_EQ(Panel()->productions[2]->icon->sprite.name, Panel()->qdDefaultSprite.name);
  EXPECT_FALSE(Panel()->speedUpPanel->gameObject->activeSelf());
}

TEST_F(BakeryTest, ALineFromAnEditedSaveIsPutRightAndLogged) {
  DataStructures::BakeryData edited("Bakery_0");
  edited.productionProcess->ProductName = std::string("Dragon Cake");
  edited.productionProcess->Time = world->clock.UtcNow();
  // The line now has an unknown product in front, no middle slot at all and a valid bread without
  // a start time at the back, so one load has to deal with all three.
  edited.qdOneProcess.reset();
  edited.qdTwoProcess->ProductName = std::string("Kelp Bread");
  Seconds(0.5);
  const engine::DateTime now = world->clock.UtcNow();
  NewWorld();
  world->clock.SetUtc(now);
  // Written once the old world is gone and before the new game starts, so nothing of the old game
  // can write over it and loading finds it.
  SaveManagerLocal(*directory).SaveData(&edited, "Bakeries/Bakery_0");
  engine::Log::ClearRecent();
  StartGame();
  bakery = world->Service<Builds>()->FindBuildInObject("Bakery_0")->GetComponent<Bakery>();
  ASSERT_NE(bakery, nullptr);
  EXPECT_TRUE(Logged("Bakery Bakery_0: \"Dragon Cake\" is no product it can make; slot 0 is emptied"));
  EXPECT_TRUE(Logged("Bakery Bakery_0: the saved line has no slot 1; it is empty"));
  ASSERT_NE(bakery->SlotProduct(0), nullptr);
  EXPECT_EQ(bakery->SlotProduct(0)->Name, "Kelp Bread") << "the queue closes up";
  EXPECT_EQ(bakery->SlotProduct(1), nullptr);
  EXPECT_EQ(bakery->SlotProduct(2), nullptr);
  // The repair goes to disk as well. The bread had no start time while it was queued and gets one
  // on reaching the front.
  auto saved = OnDisk<DataStructures::BakeryData>("Bakeries/Bakery_0");
  EXPECT_EQ(*saved->productionProcess->ProductName, "Kelp Bread");
  EXPECT_TRUE(saved->productionProcess->Time);
}

}  // namespace
