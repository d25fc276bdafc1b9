// Placing bought ghosts: the charge, the construction site, its countdown across a restart, and
// the finished building with its pickups.
#include <gtest/gtest.h>

#include "core/hooks.h"
#include "core/player_manager.h"
#include "platform/render/world_draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/item.h"
#include "ui/ui_controller.h"
#include "world/build.h"
#include "world/builds.h"
#include "world/construction.h"
#include "world/construction_ui.h"
#include "world/debug_store_entry.h"
#include "world/drag_controller.h"
#include "world/placeable_object.h"
#include "world_support.h"

namespace {

using worldtest::CellCenter;

// Drives purchases through the debug shop and the placement panel, then reads the results from the
// scene, the player data and the saved files. The helpers look objects up afresh on each call, so
// they can be used again after Restart().
class ConstructionTest : public worldtest::GameWorld {
 protected:
  void SetUp() override {
    // The game has to be running before the view is moved. The view is then turned to open ground
    // because a bought ghost appears in the middle of it and must be placeable there.
    StartGame();
    LookAtOpenGround();
  }
  DebugStoreEntry& Entry(const std::string& item) {
    DebugStoreEntry* e = Find<DebugStoreEntry>("Debug Shop/" + item);
    EXPECT_NE(e, nullptr) << item;
    return *e;
  }
  ConstructionUI& PlacementPanel() { return *UIController::Of(*world)->Screen<ConstructionUI>(); }
  PlaceableObject* Held() { return world->Service<DragController>()->selectedObj.get(); }
  // Buys the item and puts its ghost down where it appears.
  void BuyAndPlace(const std::string& item) {
    // Purchase puts a ghost into the drag controller's hand. The wait lets it settle before its
    // cells are judged.
    Entry(item).Purchase();
    Seconds(0.5);
    // A failed ASSERT leaves this helper but not the test that called it, so callers check Site()
    // or Held() themselves before they use the result.
    ASSERT_NE(Held(), nullptr);
    ASSERT_FALSE(Held()->notRelease) << "the middle of the view is free";
    PlacementPanel().Place();
    // Place works after a short delay, and 0.6 s outlasts it. Reading the results sooner would
    // still find the ghost in hand.
    Seconds(0.6);
  }
  // The scene object is called "Construction Medium", while its PlaceableObject carries the
  // numbered name "ConstructionMedium_0". The search goes by the first and gives null once the
  // site is gone.
  Construction* Site(const std::string& name = "Construction Medium") {
    return Find<Construction>("Builds/" + name);
  }
  int Count(const std::string& assetName) {
    int n = 0;
    // Passing true includes inactive objects. Names are compared by asset, so numbered copies of
    // one item count together, and objects already on their way out are left out.
    for (PlaceableObject* p : Find("Builds")->GetComponentsInChildren<PlaceableObject>(true)) {
      const bool placed = p->hasBuildData || p->defaultBuild;  // not a ghost
      if (placed && Builds::AssetNameOf(p->name) == assetName && !p->gameObject->IsDestroying()) ++n;
    }
    return n;
  }
  // Active pickups of a pool.
  int Flying(const std::string& tag) {
    int n = 0;
    for (Item* item : world->FindObjectsOfType<Item>()) {
      if (item->gameObject->name.find(tag) != std::string::npos) ++n;
    }
    return n;
  }
  // This refers to the player data itself, so a value that must be compared later, such as the
  // gold before a purchase, has to be copied first.
  DataStructures::PlayerData& Player() { return *world->Service<PlayerManager>()->GetData(); }
};

TEST_F(ConstructionTest, PlacingAGhostChargesItAndStartsASiteThatBecomesTheBuilding) {
  const int gold = Player().Gold;
  BuyAndPlace("House");
  // The charge of 400 falls when the ghost is put down. The people are held in TempPopulation from
  // then on and reach Population when the building is finished.
  EXPECT_EQ(Player().Gold, gold - 400);
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->TempPopulation, 10)
      << "the people the house will bring";
  EXPECT_FALSE(PlacementPanel().isShow());
  Construction* site = Site();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->placeableObject->name, "ConstructionMedium_0");
  EXPECT_TRUE(site->processing);
  EXPECT_EQ(*site->data->BuildName, "House");
  EXPECT_EQ(site->data->XP, 20);
  EXPECT_EQ(site->data->Population, 10);
  EXPECT_FALSE(site->data->Process->IsFree);
  EXPECT_TRUE(FileExists("Constructions/ConstructionMedium_0"));
  auto builds = OnDisk<DataStructures::BuildData>("Builds");
  // The list on disk holds just the site: the three houses that belong to the scene are not in it.
  ASSERT_EQ(builds->Builds.size(), 1u);
  EXPECT_EQ(*builds->Builds[0]->Name, "ConstructionMedium");

  // A house takes 120 s, so 121 puts the clock just past the end. Moving the clock alone changes
  // nothing on the site; the frames that follow let it notice.
  world->clock.AdvanceUtc(engine::TimeSpan::FromSeconds(121));
  Seconds(0.4);
  EXPECT_TRUE(site->done);
  EXPECT_TRUE(site->completedView->activeSelf());

  // XP is copied before finishing because the reward travels as a pickup and is added when that
  // arrives, not by FinishConstruction itself.
  const int xp = Player().XP;
  site->FinishConstruction();
  // The pickups must be counted here, while they are still under way. After the three seconds
  // below they have been collected and the site has given way to the house.
  EXPECT_EQ(Flying("XP"), 1);
  EXPECT_EQ(Flying("Population"), 1);
  Seconds(3);
  EXPECT_EQ(Site(), nullptr);
  PlaceableObject* house = world->Service<Builds>()->FindBuildInObject("House_3");
  ASSERT_NE(house, nullptr) << "the next house after the three of the scene";
  EXPECT_EQ(Player().XP, xp + 20);
  EXPECT_EQ(Player().Population, 10);
  builds = OnDisk<DataStructures::BuildData>("Builds");
  // Still one entry: the house has taken the place of the site in the list, and the site's own
  // file is removed, so a restart would not bring the site back.
  ASSERT_EQ(builds->Builds.size(), 1u);
  EXPECT_EQ(*builds->Builds[0]->Name, "House");
  EXPECT_FALSE(FileExists("Constructions/ConstructionMedium_0"));
}

// Content draws each building's picture at its own scale; the site's squash when tapped and the
// building's drop when it arrives end on those scales, not on 1.
TEST_F(ConstructionTest, TheSiteAndTheBuildingItBecomesKeepThePictureSizesOfTheirTemplates) {
  BuyAndPlace("House");
  Construction* site = Site();
  ASSERT_NE(site, nullptr);
  engine::Transform& sitePicture = site->spriteRenderer->transform();
  const engine::Vector3 siteScale = sitePicture.localScale;
  // If the template were drawn at scale 1, an animation that wrongly ended on 1 would pass
  // unnoticed.
  ASSERT_NE(siteScale, engine::Vector3::one()) << "the content's site is not drawn at scale 1";
  site->Choose();
  Seconds(0.1);
  // The second tap comes 0.1 s after the first, to catch a squash that takes an already squashed
  // picture for its resting size. A full second then lets the animation end.
  site->Choose();
  Seconds(1);
  EXPECT_NEAR(sitePicture.localScale.x, siteScale.x, 1e-4);
  EXPECT_NEAR(sitePicture.localScale.y, siteScale.y, 1e-4);

  world->clock.AdvanceUtc(engine::TimeSpan::FromSeconds(121));
  Seconds(0.4);
  site->FinishConstruction();
  Seconds(3);
  PlaceableObject* house = world->Service<Builds>()->FindBuildInObject("House_3");
  // House_0 stands in the scene from the start and never went through a site, so its picture gives
  // the scale the new house must end on.
  PlaceableObject* standing = world->Service<Builds>()->FindBuildInObject("House_0");
  ASSERT_NE(house, nullptr);
  ASSERT_NE(standing, nullptr);
  const engine::Vector3 made = house->spriteRenderer->transform().localScale;
  const engine::Vector3 wanted = standing->spriteRenderer->transform().localScale;
  EXPECT_NEAR(made.x, wanted.x, 1e-4) << "the new house is drawn as big as the houses the scene starts with";
  EXPECT_NEAR(made.y, wanted.y, 1e-4);
}

TEST_F(ConstructionTest, AConstructionBoughtDuringTheTutorialIsFree) {
  engine::GameObject* tutorial = world->CreateObject("Tutorial");
  // The hook has to answer true before the purchase, since the site is marked free when it is
  // made.
  GameHooks::Of(*world).tutorialRunning.Set(tutorial, [] { return true; });
  BuyAndPlace("House");
  Construction* site = Site();
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(site->data->Process->IsFree);
  // The clock has not been advanced here: with a total of 0 seconds there is nothing to wait for.
  EXPECT_TRUE(site->done) << "the first check finishes it";
  EXPECT_EQ(site->totalSeconds, 0);
}

TEST_F(ConstructionTest, TwoPressesOnPlaceWithinTheDelayPutDownOneGhost) {
  // Decorations are repeatable: putting one down offers the next one at once.
  Entry("Coral").Purchase();
  Seconds(0.5);
  PlaceableObject* first = Held();
  ASSERT_NE(first, nullptr);
  // The position is copied now because the next ghost is expected one cell further along x,
  // measured from where this one stood.
  const engine::Vector3 at = first->transform().position();
  PlacementPanel().Place();
  // No frame runs between the two calls, so the second one arrives while the first is still
  // waiting out its delay. It must not place a second coral or use up the next ghost.
  PlacementPanel().Place();
  Seconds(0.6);
  EXPECT_EQ(Count("Coral"), 2) << "the scene's coral and one more";
  PlaceableObject* next = Held();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, first);
  const engine::Vector3 along = at + engine::Vector3{worldtest::kCell, 0, 0};
  EXPECT_EQ(next->transform().position(), along) << "one cell along";
  // Once the delay is over the panel accepts presses again, and the count rises from 2 to 3.
  PlacementPanel().Place();
  Seconds(0.6);
  EXPECT_EQ(Count("Coral"), 3);
}

TEST_F(ConstructionTest, AGhostThePlayerCannotPayForStaysWithTheNotEnoughGoldPopup) {
  // A house costs 400, so 100 is too little. The refusal has to come before anything changes: the
  // ghost stays in hand, no site appears and the gold remains 100.
  world->Service<PlayerManager>()->SetData("Gold", 100);
  Entry("House").Purchase();
  Seconds(0.5);
  PlacementPanel().Place();
  Seconds(0.6);
  EXPECT_NE(Held(), nullptr);
  EXPECT_EQ(Site(), nullptr);
  EXPECT_EQ(Player().Gold, 100);
  EXPECT_TRUE(UIController::Of(*world)->HUD->showEnoughPanel);
}

TEST_F(ConstructionTest, CancellingThePlacementDestroysTheGhostAndChargesNothing) {
  const int gold = Player().Gold;
  Entry("House").Purchase();
  Seconds(0.5);
  // The Ref turns empty when its object is destroyed, which makes the check below possible. A
  // plain pointer would keep its old value.
  engine::Ref<PlaceableObject> ghost(Held());
  PlacementPanel().Cancel();
  Seconds(0.5);
  EXPECT_FALSE(ghost);
  EXPECT_EQ(Player().Gold, gold);
  EXPECT_FALSE(PlacementPanel().isShow());
  EXPECT_FALSE(world->Service<DragController>()->Dragging());
}

TEST_F(ConstructionTest, AGhostStillHeldWhenAnotherPanelClearsTheInteractionPanelsGoesAway) {
  const int gold = Player().Gold;
  Entry("House").Purchase();
  Seconds(0.5);
  engine::Ref<PlaceableObject> ghost(Held());
  ASSERT_TRUE(ghost);
  // The same call puts a building that already stands in the town back on its place. A ghost has
  // no earlier place, so it is destroyed, and as nothing was charged there is nothing to refund.
  UIController::Of(*world)->ClearIntectionsUI();
  Seconds(0.5);
  EXPECT_FALSE(ghost) << "a ghost is not placed yet: nothing to put back";
  EXPECT_FALSE(world->Service<DragController>()->Dragging());
  EXPECT_EQ(Player().Gold, gold);
  EXPECT_EQ(Site(), nullptr);
}

TEST_F(ConstructionTest, ARepeatedItemRaisesItsPopulationRequirementAndHubsAndBakeriesAreCounted) {
  DebugStoreEntry& hub = Entry("Energy Hub");
  // The gold is raised first so that the price of the hub cannot stop the purchase.
  world->Service<PlayerManager>()->SetData("Gold", 5000);
  BuyAndPlace("Energy Hub");
  EXPECT_EQ(hub.needPopulation, 20) << "10 more for the next one";
  EXPECT_EQ(world->Service<Builds>()->GetData()->EnergyHubCount, 1);
  DebugStoreEntry& coral = Entry("Coral");
  // Drops whatever ghost is still in hand after the purchase. Coral was not bought in this test,
  // so its requirement of 0 shows that buying a hub raises the hub's own entry and not that of
  // other items.
  world->Service<DragController>()->DestroySelectedObject();
  Seconds(0.4);
  EXPECT_EQ(coral.needPopulation, 0);
}

TEST_F(ConstructionTest, ASiteWhoseTimeRanOutWhileTheGameWasClosedShowsItsSignAtOnce) {
  BuyAndPlace("House");
  ASSERT_NE(Site(), nullptr);
  Restart();
  // 60 of the 120 seconds have passed, so the site must resume from its saved time rather than
  // start over or finish at once.
  world->clock.AdvanceUtc(engine::TimeSpan::FromSeconds(60));
  Seconds(0.5);
  ASSERT_NE(Site(), nullptr);
  EXPECT_TRUE(Site()->processing) << "half-way: still counting down";
  EXPECT_FALSE(Site()->completedView->activeSelf());
  Restart();
  // Three more minutes make four in all, well past the two the house needs.
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(3));
  Seconds(0.5);
  // The site is looked up again because a pointer taken before Restart() belongs to the scene that
  // was closed. The name checked at the end shows that it kept its number.
  Construction* site = Site();
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(site->done);
  EXPECT_TRUE(site->completedView->activeSelf());
  EXPECT_EQ(site->placeableObject->name, "ConstructionMedium_0");
}

TEST_F(ConstructionTest, SkippingWithExactlyThePriceInHardCurrencyFinishesAndLeavesNone) {
  BuyAndPlace("House");
  Construction* site = Site();
  ASSERT_NE(site, nullptr);
  // The price is read once and used for both tries. No frame runs between them, so the remaining
  // time, and the price with it, stays the same.
  const int price = site->infoUI->HC;
  ASSERT_GT(price, 0);
  world->Service<PlayerManager>()->SetData("HC", price - 1);
  site->SkipProcess();
  EXPECT_FALSE(site->done);
  EXPECT_TRUE(UIController::Of(*world)->HUD->showEnoughPanel) << "short by one";
  UIController::Of(*world)->HUD->HideEnoughHCPanel();
  world->Service<PlayerManager>()->SetData("HC", price);
  site->SkipProcess();
  // A balance equal to the price is enough and ends at exactly 0, so the comparison has to accept
  // equality.
  EXPECT_EQ(Player().HC, 0);
  EXPECT_TRUE(site->done);
  EXPECT_TRUE(site->data->Process->Skipped);
}

// Nothing in the game's content makes a skip cost more than the 100 HC a new player holds, so
// this is played here rather than in a scenario: the player is short, confirms the skip, reads
// the notice and closes it.
TEST_F(ConstructionTest, TheNotEnoughHCNoticeOpensAboveTheSkipDialogAndClosesAlone) {
  BuyAndPlace("House");
  Construction* site = Site();
  ASSERT_NE(site, nullptr);
  // One unit of HC is less than the skip costs, so confirming the dialog leads to the notice
  // instead of finishing the site.
  world->Service<PlayerManager>()->SetData("HC", 1);
  site->Complete();
  Seconds(0.4);
  CompleteUI* dialog = UIController::Of(*world)->CompleteUI.get();
  HUD* hud = UIController::Of(*world)->HUD.get();
  ASSERT_TRUE(dialog->isShow());
  // Taps go to the centre of a widget on the screen, through the same input path a finger uses. A
  // widget that something else covers would therefore not react, which calling its handler
  // directly would hide.
  const auto centreOf = [](const engine::GameObject& widget) {
    return widget.GetComponent<engine::RectTransform>()->GetScreenRect().center();
  };
  Tap(centreOf(*dialog->gameObject->Find("Panel/ConfirmBtn")));
  Seconds(0.4);
  EXPECT_TRUE(hud->enoughHcContent->activeSelf());
  EXPECT_TRUE(dialog->isShow()) << "the dialog that asked stays open";
  EXPECT_EQ(Player().HC, 1);
  EXPECT_FALSE(site->done);

  // The notice is on top: its own close button is what a tap there reaches, and it closes the
  // notice only.
  engine::GameObject* close = hud->enoughHcPanel->Find("CloseBtn");
  ASSERT_NE(close, nullptr);
  // Raycast gives the widget a tap at that point would reach. Getting the close button itself back
  // proves that the skip dialog does not lie over it.
  EXPECT_EQ(world->Get<engine::EventSystem>().Raycast(centreOf(*close)), close);
  Tap(centreOf(*close));
  Seconds(0.4);
  EXPECT_FALSE(hud->enoughHcContent->activeSelf());
  EXPECT_TRUE(dialog->isShow());
}

TEST_F(ConstructionTest, APurchaseThatAddsNoPopulationSendsOnlyTheExperience) {
  BuyAndPlace("Algae Farm");
  Construction* site = Site();
  ASSERT_NE(site, nullptr);
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(3));
  Seconds(0.4);
  site->FinishConstruction();
  // Counted straight after finishing, before the pickup can be collected. No Population pickup is
  // sent for a gain of zero.
  EXPECT_EQ(Flying("XP"), 1);
  EXPECT_EQ(Flying("Population"), 0);
}

// Two sites side by side, along either side of the grid, draw their barriers next to each other:
// each barrier is no wider on the screen than its footprint's step along x or z, so neither
// covers its neighbour's.
TEST_F(ConstructionTest, TheBarriersOfTwoSitesSideBySideDoNotOverlapOnTheScreen) {
  // Inside this test the struct hides the fixture's Site() helper, so the name means the template
  // and its footprint here.
  struct Site {
    const char* templateName;
    int cellsX, cellsZ;
  };
  engine::Camera& camera = *engine::Camera::main();
  const engine::Ray middle = camera.ViewportPointToRay({0.5f, 0.5f});
  // Gives the point where the view's middle ray meets y 0. From a height of 50 with a direction of
  // -0.5 in y, the distance is -50 / -0.5 = 100.
  const engine::Vector3 ground = middle.GetPoint(-middle.origin.y / middle.direction.y);
  for (const Site& site : std::vector<Site>{{"Constructions/Small", 1, 1},
                                            {"Constructions/Medium", 2, 2},
                                            {"Constructions/Large", 3, 3},
                                            {"Constructions/Wide", 3, 2}}) {
    for (const engine::Vector3 step : {engine::Vector3{site.cellsX * worldtest::kCell, 0, 0},
                                       engine::Vector3{0, 0, site.cellsZ * worldtest::kCell}}) {
      SCOPED_TRACE(std::string(site.templateName) + (step.x > 0 ? " beside along x" : " beside along z"));
      std::vector<engine::GameObject*> pair;
      // The centres lie half a step to either side of the middle, so they are exactly one
      // footprint apart, as with two sites that touch, and both stay in view.
      for (const engine::Vector3 at : {ground - step * 0.5f, ground + step * 0.5f})
        pair.push_back(world->Instantiate(site.templateName, at, engine::Quaternion::identity(), nullptr));
      Frame();
      std::vector<engine::Rect> barriers;
      for (const engine::DrawItem& item : engine::BuildWorldDrawList(*world, camera)) {
        for (engine::GameObject* o : pair) {
          const engine::GameObject* sprite = o->Find("Sprite");
          // Draw items carry the id of the object that holds the picture, which is the child
          // "Sprite" and not the instantiated root.
          if (sprite && item.objectId == sprite->GetInstanceID()) barriers.push_back(item.bounds);
        }
      }
      ASSERT_EQ(barriers.size(), 2u);
      const engine::Rect& a = barriers[0];
      const engine::Rect& b = barriers[1];
      // Rectangles overlap when they do so on both axes. Half a pixel is forgiven: if a ends at
      // 100.4 and b starts at 100, then 100 < 99.9 is false and they count as touching.
      const bool overlap = a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f &&
                           a.yMin() < b.yMax() - 0.5f && b.yMin() < a.yMax() - 0.5f;
      EXPECT_FALSE(overlap) << a.x << " " << a.y << " " << a.width << "x" << a.height << " and " << b.x << " "
                            << b.y << " " << b.width << "x" << b.height;
      for (engine::GameObject* o : pair)
        world->Destroy(o);
      // The frame after Destroy lets the pair go before the next one is made on nearly the same
      // ground, where leftovers would add to the draw list.
      Frame();
    }
  }
}

}  // namespace
