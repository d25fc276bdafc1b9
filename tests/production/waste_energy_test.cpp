// Houses and the energy hub in the game scene as content builds it: the waste timer started by
// a delivery, collecting waste only once a hub stands, the burn and its preview, the shared
// panel that only the hub it shows drives, and a working building kept off the inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/player_manager.h"
#include "core/records/data_manager.h"
#include "core/records/save_manager_local.h"
#include "core/wallet.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "production/energy_hub.h"
#include "production/energy_hub_ui.h"
#include "production/house.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/placeable_object.h"
#include "world/world_support.h"

namespace {

using worldtest::CellCenter;

// Plays the waste and energy cycle through the running game scene: a house's timer makes waste,
// collecting it fills the wallet, and a hub burns it into energy and XP. Tests act through the
// game hooks, the buildings' methods and the shared panel, then run some time and read wallet
// balances, views and the records on disk. Long waits are made by moving the world's clock,
// followed by a short run in which the buildings notice. Restart tests replace the world and call
// Begin again, which loads what was saved.
class WasteEnergyTest : public worldtest::GameWorld {
 protected:
  void SetUp() override { Begin(); }
  // Kept apart from SetUp because the hooks belong to a world: after NewWorld the task hook has to
  // be set again. It notes only "recycle" tasks, with their amount.
  void Begin() {
    StartGame();
    GameHooks::Of(*world).incrementTask.Set(world->FindObject("Builds"),
                                            [this](const std::string& id, int n) {
                                              if (id == "recycle")
                                                tasks.push_back(id + " " + std::to_string(n));
                                            });
  }
  House* HouseAt(const std::string& name) { return Find<House>("Builds/" + name); }
  // A building from the catalogue placed on free ground, as a finished construction leaves it.
  template <class T>
  T* Place(const std::string& asset, int x, int y) {
    // The asset must exist in the catalogue, as the lookup is dereferenced unchecked. The name is
    // set before LoadBuild because the placement data is made from it, and a frame runs before the
    // component is handed out.
    Builds& builds = *world->Service<Builds>();
    PlaceableObject* made = builds.Create(*builds.FindBuild(asset), CellCenter(x, y), {});
    made->name = asset + "_" + std::to_string(builds.GetBuildId(asset));
    made->LoadBuild(DataStructures::PlacementData(made->name, CellCenter(x, y), false));
    builds.AddBuild(*made);
    Frame();
    return made->GetComponent<T>();
  }
  EnergyHubUI* Panel() { return UIController::Of(*world)->Screen<EnergyHubUI>(); }
  int Balance(Resource r) { return Wallet::Of(*world).Balance(r); }
  bool HudShortage() { return UIController::Of(*world)->HUD->showEnoughPanel; }

  // Holds entries such as "recycle 14", in the order they were reported.
  std::vector<std::string> tasks;
};

TEST_F(WasteEnergyTest, ADeliveryStartsTheWasteWhichIsCollectedOnlyOnceAHubStands) {
  House* house = HouseAt("House A");
  ASSERT_NE(house, nullptr);
  EXPECT_FALSE(house->Processing());
  // The hook answers true only if it started a timer; a house already running and a name that no
  // house bears both give false.
  EXPECT_TRUE(GameHooks::Of(*world).generateWaste(house->UniqueName()));
  EXPECT_FALSE(GameHooks::Of(*world).generateWaste(house->UniqueName())) << "its timer runs already";
  EXPECT_FALSE(GameHooks::Of(*world).generateWaste("House_99"));
  Seconds(1);
  EXPECT_TRUE(house->Processing());
  EXPECT_TRUE(house->infoUI->IsShown());
  EXPECT_TRUE(OnDisk<DataStructures::ProcessData>("Processes/" + house->UniqueName())->Time);

  // Moves the clock by the whole waste time instead of running it, then lets a second pass so the
  // house can find its timer over.
  world->clock.SetUtc(world->clock.UtcNow() + engine::TimeSpan::FromSeconds(house->wasteTimeSeconds));
  Seconds(1);
  ASSERT_TRUE(house->Done());
  EXPECT_TRUE(house->wasteProductBtn->gameObject->activeSelf());

  // No hub yet: the general not-enough pop-up, nothing credited, the house stays ready.
  const int xp = Balance(Resource::XP);
  // Three seconds pass before the balances are read, so a payment that arrives with a delay would
  // show up too.
  house->CollectWaste();
  Seconds(3);
  EXPECT_TRUE(HudShortage());
  EXPECT_EQ(Balance(Resource::Waste), 0);
  EXPECT_EQ(Balance(Resource::XP), xp);
  EXPECT_TRUE(house->Done());

  Place<EnergyHub>("EnergyHub", 12, 12);
  house->CollectWaste();
  house->CollectWaste();
  Seconds(3);
  EXPECT_EQ(Balance(Resource::Waste), house->wasteAmount) << "paid once for a double tap";
  EXPECT_EQ(Balance(Resource::XP), xp + house->xpAmount);
  EXPECT_FALSE(house->Done());
  EXPECT_FALSE(house->wasteProductBtn->gameObject->activeSelf());
  // The timer's record leaves the disk once the waste is collected.
  EXPECT_EQ(OnDisk<DataStructures::ProcessData>("Processes/" + house->UniqueName()), nullptr);
}

TEST_F(WasteEnergyTest, AHouseWhoseRecordWasMadeInTheTutorialIsReadyOnItsFirstPoll) {
  GameHooks::Of(*world).tutorialRunning.Set(world->FindObject("Builds"), [] { return true; });
  House* house = Place<House>("Small_House", 12, 12);
  ASSERT_NE(house, nullptr);
  // Rules out a timer of zero length, so that being ready with no clock movement can only come
  // from the record being marked free.
  ASSERT_GT(house->wasteTimeSeconds, 0);
  house->GenerateWaste();
  house->CheckProcess();
  EXPECT_TRUE(house->Done());
  EXPECT_FALSE(house->Processing());
  EXPECT_TRUE(OnDisk<DataStructures::ProcessData>("Processes/" + house->UniqueName())->IsFree);
}

TEST_F(WasteEnergyTest, SevenWasteAtMultipliersTwoAndTenBurnIntoFourteenEnergyIn140Seconds) {
  EnergyHub* hub = Place<EnergyHub>("EnergyHub", 12, 12);
  // Set on this hub so the sums do not depend on content: 7 waste × 2 = 14 energy, 14 × 10 = 140
  // seconds, 14 × 3 = 42 XP.
  hub->energyMultiplier = 2;
  hub->secondsMultiplier = 10;
  hub->xpMultiplier = 3;
  Wallet::Of(*world).Set(Resource::Waste, 7);
  const int xp = Balance(Resource::XP);
  const int energy = Balance(Resource::Energy);
  hub->Choose();
  Seconds(0.5);
  ASSERT_TRUE(Panel()->isShow());
  // 140 seconds are 2 minutes and 20 seconds. This is the preview, shown before any burn has
  // started.
  EXPECT_EQ(Panel()->timeText->text, "02:20");
  EXPECT_EQ(Panel()->wasteText->text, "7");
  EXPECT_TRUE(Panel()->recycleView->activeSelf());

  Panel()->GenerateEnergy();
  Seconds(0.5);
  EXPECT_EQ(Balance(Resource::Waste), 0);
  EXPECT_FALSE(Panel()->isShow());
  EXPECT_EQ(hub->data->EnergyAmount, 14);
  EXPECT_EQ(hub->Duration(), 140);
  EXPECT_EQ(tasks, std::vector<std::string>{"recycle 14"});
  // The burn is already on disk half a second after it starts, without waiting for its end.
  auto saved = OnDisk<DataStructures::EnergyHubData>("EnergyHubs/" + hub->UniqueName());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->EnergyAmount, 14);

  // 138 seconds, even with the half seconds run around the jump, stay short of 140; the two added
  // below bring the burn to its end.
  world->clock.SetUtc(world->clock.UtcNow() + engine::TimeSpan::FromSeconds(138));
  Seconds(0.5);
  EXPECT_TRUE(hub->Processing());
  hub->CollectEnergy();  // early: nothing
  world->clock.SetUtc(world->clock.UtcNow() + engine::TimeSpan::FromSeconds(2));
  Seconds(0.5);
  ASSERT_TRUE(hub->Done());
  EXPECT_TRUE(hub->productView->activeSelf());
  // The first call pays the 14 energy and clears the amount, so the second finds nothing to pay.
  // The early call above must not have cleared it either.
  hub->CollectEnergy();
  hub->CollectEnergy();
  Seconds(3);
  EXPECT_EQ(Balance(Resource::Energy), energy + 14);
  EXPECT_EQ(Balance(Resource::XP), xp + 42);
  EXPECT_FALSE(hub->Done());
  EXPECT_EQ(hub->data->EnergyAmount, 0) << "nothing left to pay twice";
  EXPECT_EQ(OnDisk<DataStructures::EnergyHubData>("EnergyHubs/" + hub->UniqueName()), nullptr);
}

TEST_F(WasteEnergyTest, APreviewOfAnHourOrMoreShowsOnlyItsMinutesAndSeconds) {
  EnergyHub* hub = Place<EnergyHub>("EnergyHub", 12, 12);
  // One energy for each waste, so 370 waste give 370 energy at ten seconds each.
  hub->energyMultiplier = 1;
  Wallet::Of(*world).Set(Resource::Waste, 370);  // 3700 s: 1 h 01 m 40 s
  hub->Choose();
  Seconds(0.5);
  EXPECT_EQ(Panel()->timeText->text, "01:40");
}

TEST_F(WasteEnergyTest, NoWasteOpensTheNotEnoughWastePanelAndStartsNothing) {
  EnergyHub* hub = Place<EnergyHub>("EnergyHub", 12, 12);
  hub->Choose();
  Seconds(0.5);
  // The wallet holds no waste here. The shortage appears in the hub's own panel, whereas a house
  // without a hub raises the HUD's.
  Panel()->GenerateEnergy();
  Seconds(0.5);
  EXPECT_TRUE(Panel()->showEnoughPanel);
  EXPECT_TRUE(Panel()->enoughContent->activeSelf());
  EXPECT_FALSE(hub->Processing());
  // The task counts burns that really start, so a refused one must not report.
  EXPECT_TRUE(tasks.empty());
  Panel()->HideEnoughPanel();
  Seconds(0.5);
  EXPECT_FALSE(Panel()->enoughContent->activeSelf());
}

TEST_F(WasteEnergyTest, ASkippedBurnIsPaidOnceAndTheWasteStaysBurnt) {
  EnergyHub* hub = Place<EnergyHub>("EnergyHub", 12, 12);
  Wallet::Of(*world).Set(Resource::Waste, 5);
  Wallet::Of(*world).Set(Resource::HC, 100);
  hub->Choose();
  Seconds(0.5);
  Panel()->GenerateEnergy();
  Seconds(1);
  // Read before the skip, with no frame in between, so the charge is compared with the price on
  // display. The second skip must not charge again.
  const int price = hub->infoUI->HC;
  ASSERT_GT(price, 0);
  hub->SkipProcess();
  hub->SkipProcess();
  Seconds(0.5);
  EXPECT_TRUE(hub->Done());
  EXPECT_EQ(Balance(Resource::HC), 100 - price);
  EXPECT_EQ(Balance(Resource::Waste), 0);
  // The skip is stored with the burn, which stays on disk because its energy is still to be
  // collected.
  EXPECT_TRUE(OnDisk<DataStructures::EnergyHubData>("EnergyHubs/" + hub->UniqueName())->Process->Skipped);
}

TEST_F(WasteEnergyTest, ABurnIsStartedOnceAndTheSharedPanelShowsTheHubItShows) {
  EnergyHub* first = Place<EnergyHub>("EnergyHub", 12, 12);
  EnergyHub* second = Place<EnergyHub>("EnergyHub", 12, 24);
  Wallet::Of(*world).Set(Resource::Waste, 4);
  first->Choose();
  Seconds(0.5);
  Panel()->GenerateEnergy();
  Seconds(0.5);
  ASSERT_TRUE(first->Processing());
  // Kept to show later that neither the second start nor the other hub's panel changes what this
  // burn pays.
  const int energy = first->data->EnergyAmount;

  // More waste comes in while it burns: the panel over the burning hub shows its bar, and a
  // second start from it (whatever view was last shown) keeps the first burn.
  Wallet::Of(*world).Set(Resource::Waste, 9);
  // Puts the wrong view up on purpose: opening the panel must choose its view from the hub's
  // state, not from what was left visible.
  Panel()->recycleView->SetActive(true);
  first->Choose();
  Seconds(0.5);
  EXPECT_TRUE(Panel()->loadingView->activeSelf());
  EXPECT_FALSE(Panel()->recycleView->activeSelf());
  EXPECT_TRUE(Panel()->timing);
  // Calls the hub directly, past the panel, so the hub itself has to refuse. The nine waste
  // staying in the wallet show that nothing was burnt.
  first->GenerateEnergy(nullptr, nullptr);
  EXPECT_EQ(first->data->EnergyAmount, energy);
  EXPECT_EQ(Balance(Resource::Waste), 9);
  Panel()->Hide(false);
  Seconds(0.5);

  // The idle hub's panel: the other hub's burn does not drive its bar, and its collect button
  // pays nothing for the other hub, even once that one is ready.
  second->Choose();
  Seconds(0.5);
  EXPECT_TRUE(Panel()->recycleView->activeSelf());
  EXPECT_FALSE(Panel()->timing);
  // Only the first hub has a burn, so its duration is enough to finish it while the panel still
  // shows the second.
  world->clock.SetUtc(world->clock.UtcNow() + engine::TimeSpan::FromSeconds(first->Duration()));
  Seconds(1);
  ASSERT_TRUE(first->Done());
  EXPECT_TRUE(Panel()->recycleView->activeSelf());
  EXPECT_FALSE(Panel()->collectView->activeSelf());
  const int before = Balance(Resource::Energy);
  // The button acts for the hub on display, the idle second one, so the energy waiting in the
  // first is left alone.
  Panel()->CollectEnergy();
  Seconds(3);
  EXPECT_EQ(Balance(Resource::Energy), before);
  EXPECT_TRUE(first->Done()) << "the first hub keeps its energy";

  // Choosing the first hub turns the same panel to it, and now the same button pays out its burn.
  first->Choose();
  Seconds(0.5);
  EXPECT_TRUE(Panel()->collectView->activeSelf());
  Panel()->CollectEnergy();
  Seconds(3);
  EXPECT_EQ(Balance(Resource::Energy), before + energy);
}

TEST_F(WasteEnergyTest, AWorkingHubOrHouseIsNotTakenToTheInventory) {
  EnergyHub* hub = Place<EnergyHub>("EnergyHub", 12, 12);
  House* house = HouseAt("House C");
  EXPECT_FALSE(hub->PlaceableObject()->IsWorking());
  EXPECT_FALSE(house->placeableObject->IsWorking());
  Wallet::Of(*world).Set(Resource::Waste, 2);
  // No frame runs between the starts and the checks, so both buildings must count as working at
  // once and not only after their next update.
  hub->GenerateEnergy(nullptr, nullptr);
  house->GenerateWaste();
  EXPECT_TRUE(hub->PlaceableObject()->IsWorking());
  EXPECT_TRUE(house->placeableObject->IsWorking());
}

TEST_F(WasteEnergyTest, ABurnAndAWasteTimerGoOnAcrossARestart) {
  EnergyHub* hub = Place<EnergyHub>("EnergyHub", 12, 12);
  Wallet::Of(*world).Set(Resource::Waste, 3);
  hub->GenerateEnergy(nullptr, nullptr);
  HouseAt("House A")->GenerateWaste();
  // Name and time are copied out first, because the hub and the clock belong to the world that
  // NewWorld replaces.
  const std::string hubName = hub->UniqueName();
  const engine::DateTime now = world->clock.UtcNow();
  NewWorld();
  // Set before Begin, so the buildings load into a world where an hour has gone by, longer than
  // the burn and the waste timer.
  world->clock.SetUtc(now + engine::TimeSpan::FromSeconds(3600));
  Begin();
  EnergyHub* again = world->Service<Builds>()->FindBuildInObject(hubName)->GetComponent<EnergyHub>();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Done());
  // Three waste at the content's two energy each. The burnt waste does not come back with the
  // restart, as the wallet check below shows.
  EXPECT_EQ(again->data->EnergyAmount, 6);
  EXPECT_TRUE(HouseAt("House A")->Done());
  EXPECT_EQ(Balance(Resource::Waste), 0);
}

TEST_F(WasteEnergyTest, AHubFromAnEditedSaveStartsIdleOrWithNoNegativeEnergy) {
  const std::string name = Place<EnergyHub>("EnergyHub", 12, 12)->UniqueName();
  const engine::DateTime now = world->clock.UtcNow();
  // The first pass saves a hub without any burn, the second one with a burn but a negative amount.
  // Both must load with zero energy, each with its own log line.
  for (bool withBurn : {false, true}) {
    SCOPED_TRACE(withBurn);
    DataStructures::EnergyHubData edited(name);
    edited.EnergyAmount = -50;
    if (withBurn) {
      edited.Process->Time = now;
    } else {
      edited.Process.reset();
    }
    NewWorld();
    world->clock.SetUtc(now + engine::TimeSpan::FromSeconds(5));
    // Written after NewWorld and before Begin, so that the load finds the edited record. Clearing
    // the log next leaves only messages from this load.
    SaveManagerLocal(*directory).SaveData(&edited, "EnergyHubs/" + name);
    engine::Log::ClearRecent();
    Begin();
    EnergyHub* hub = world->Service<Builds>()->FindBuildInObject(name)->GetComponent<EnergyHub>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->data->EnergyAmount, 0);
    const auto& log = engine::Log::Recent();
    const std::string expected =
        withBurn ? "SaveManagerLocal: record \"EnergyHubs/" + name + "\", EnergyAmount: -50 is out of range, taken as 0"
                 : "EnergyHub " + name + ": the saved hub has no burn; it starts idle";
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end()) << expected;
    // Zero energy gives a burn of zero seconds, which is finished by the time it is loaded.
    EXPECT_EQ(hub->Processing(), false) << "a burn of nothing is over at once";
    hub->CollectEnergy();
    Seconds(3);
    // Collecting adds nothing, so the player still has the energy a new game starts with.
    EXPECT_EQ(Balance(Resource::Energy), world->Service<PlayerManager>()->defaultEnergy);
  }
}

// A house as the zeppelin sees it: the random choice skips the producing and the ready ones.
TEST_F(WasteEnergyTest, ARandomHouseIsOneThatIsNeitherProducingNorReady) {
  HouseAt("House A")->GenerateWaste();
  Frame();
  House* c = HouseAt("House C");
  c->GenerateWaste();
  // Marking the process as skipped makes the house ready at the next check, with no clock
  // movement. That leaves A producing, C ready and only B free.
  c->data->Skipped = true;
  c->CheckProcess();
  ASSERT_TRUE(c->Done());
  // The choice is random, so one draw could hit B by luck; ten draws make a wrong candidate very
  // likely to show.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(world->Service<Builds>()->GetRandomHouse(), HouseAt("House B"));
  // With B producing as well no house is free, and the choice gives null, which callers have to
  // expect.
  HouseAt("House B")->GenerateWaste();
  Frame();
  EXPECT_EQ(world->Service<Builds>()->GetRandomHouse(), nullptr);
}

}  // namespace
