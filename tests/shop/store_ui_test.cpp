// The shop in the game scene: how each entry looks for the player's level, gold, population and
// limits, the list's order and tabs, the notices, and what buying and placing from the list do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/player_manager.h"
#include "core/records/data_manager.h"
#include "core/store_inventory.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "shop/store.h"
#include "shop/store_item.h"
#include "shop/store_ui.h"
#include "ui/ui_controller.h"
#include "world/build.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/construction_ui.h"
#include "world/drag_controller.h"
#include "world/placeable_object.h"
#include "world/world_support.h"

namespace {

using DS = DataStructures;

class StoreUITest : public worldtest::GameWorld {
 protected:
  void SetUp() override {
    StartGame();
    LookAtOpenGround();
  }

  // These accessors look the object up in the current world on each call, so they still work after
  // Restart(), while pointers taken from them earlier do not.
  StoreUI* Shop() const { return StoreUI::Of(*world); }
  StoreContent* List() const { return Shop()->GetContent(); }
  PlayerManager& Player() const { return *world->Service<PlayerManager>(); }
  // The result of FindItem is dereferenced unchecked, so the name must be one the catalogue has.
  // Tests that change an item do so before Open(), so that the entries are filled from the changed
  // values.
  Store::Item& Catalogue(const std::string& name) const { return *world->Service<::Store>()->FindItem(name); }

  void Open() {
    Shop()->Show();
    Shop()->SetContent();
    Seconds(0.5);
  }
  // The entry of that item (the shop's own, or the inventory's).
  StoreItemContent* Entry(const std::string& name, bool inventory = false) const {
    // A held object has an inventory entry beside the shop's own entry of the same name, so the
    // name alone does not identify one. The category decides which of the two is returned.
    for (const auto& e : List()->storeItems) {
      if (e && e->ItemName() == name &&
          (e->ItemData().Category == Store::ItemCategory::INVENTORY) == inventory) {
        return e.get();
      }
    }
    return nullptr;
  }
  // Gives null when the shop has no entry of that name, and also when the entry is of another
  // type.
  StoreItem* Item(const std::string& name) const { return dynamic_cast<StoreItem*>(Entry(name)); }
  // Moves a ghost in edit mode cell by cell until it stands where it may be put down.
  void MoveToAFreeSpot(PlaceableObject& ghost) {
    // Tries up to 160 cells, 16 across in each of 10 rows. A frame runs after each move before
    // notRelease is read, so the flag belongs to the new position and not to the last one.
    for (int y = -2; y < 8; ++y) {
      for (int x = -8; x < 8; ++x) {
        ghost.transform().SetPosition(worldtest::CellCenter(x, y));
        Frame();
        if (!ghost.notRelease) return;
      }
    }
    // FAIL() returns from this helper only. The calling test is marked as failed but carries on
    // with the ghost where it was left.
    FAIL() << "no free spot for " << ghost.name;
  }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  // Keeps the order of storeItems, so the tests can check the sequence as well as the selection.
  // It looks at each entry's own active flag, not at whether its parents are active.
  std::vector<std::string> ShownNames() const {
    std::vector<std::string> out;
    for (const auto& e : List()->storeItems) {
      if (e && e->gameObject->activeSelf()) out.push_back(e->ItemName());
    }
    return out;
  }
};

TEST_F(StoreUITest, AnItemAboveThePlayersLevelReadsTheLevelItNeeds) {
  Player().SetData("Level", 3);
  // Level 3 against a requirement of 5, so the level is what locks the entry.
  Catalogue("Creature Center").RequiredLevel = 5;
  Open();
  StoreItem* entry = Item("Creature Center");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Text(entry->requiredText), "Level 5 Required");
  EXPECT_TRUE(Shown(entry->inactiveBtn));
  EXPECT_FALSE(Shown(entry->buyBtn));
  EXPECT_FALSE(entry->buildPanel->interactable);
  EXPECT_EQ(entry->nameText->color, entry->inactiveColor);
  // The label is in capitals, while ItemName() keeps the catalogue's spelling, which is what the
  // lookup by name compares.
  EXPECT_EQ(Text(entry->nameText), "CREATURE CENTER");
}

TEST_F(StoreUITest, AFreeItemReadsFreeWithoutTheGoldIconAndCostsNothingToPlace) {
  Catalogue("Coral").Price = 0;
  Open();
  StoreItem* coral = Item("Coral");
  EXPECT_EQ(Text(coral->amountText), "FREE");
  EXPECT_FALSE(Shown(coral->icon));
  EXPECT_TRUE(Shown(coral->buyBtn));
  EXPECT_TRUE(Shown(Item("Algae Farm")->icon)) << "priced items show it";
  coral->Buy();
  Seconds(0.5);
  ASSERT_TRUE(world->Service<DragController>()->Dragging());
  world->Service<DragController>()->Release(false);
  Seconds(1);
  // 3000 is the gold of a new game, so nothing was taken.
  EXPECT_EQ(Player().data->Gold, 3000);
}

TEST_F(StoreUITest, TheListRunsByLevelThenByName) {
  Open();
  std::vector<std::pair<int, std::string>> order;
  for (const Store::Item& i : List()->items)
    order.emplace_back(i.RequiredLevel, i.Name);
  // Pairs compare their first member and then the second, so this one check covers the level order
  // and the name order within a level.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(List()->items.front().Name, "Algae Farm") << "level 1, first by name";
}

TEST_F(StoreUITest, APopulationShortOfTheRequirementReadsRedAndOpensThePopulationNotice) {
  Player().SetData("Level", 3);
  // "Temp" is the population compared with the requirement: 15 is short of 20, so the number turns
  // red and Buy() opens the notice instead of creating a ghost.
  Player().SetData("Temp", 15);
  Catalogue("Bakery").NeedPopulation = 20;
  Open();
  StoreItem* bakery = Item("Bakery");
  EXPECT_EQ(Text(bakery->needAmount), "<color=red>20</color>");
  bakery->Buy();
  EXPECT_TRUE(Shop()->showEnoughPanel);
  EXPECT_TRUE(Shown(Shop()->enoughContent));
  EXPECT_FALSE(Shown(Shop()->enoughGoldContent));
  EXPECT_FALSE(world->Service<DragController>()->Dragging()) << "nothing is created";
  // The population notice is still open, so this call has to leave the gold notice hidden.
  Shop()->ShowEnoughGoldPanel();
  EXPECT_FALSE(Shown(Shop()->enoughGoldContent)) << "one notice at a time";
  Shop()->HideEnoughGoldPanel();
  Seconds(0.5);
  EXPECT_TRUE(Shown(Shop()->enoughContent)) << "the other notice's close control leaves it";
  Shop()->HideEnoughPanel();
  // The notice gets half a second to close before its content is checked.
  Seconds(0.5);
  EXPECT_FALSE(Shop()->showEnoughPanel);
  EXPECT_FALSE(Shown(Shop()->enoughContent));
}

TEST_F(StoreUITest, NotEnoughGoldOpensTheGoldNoticeAndCreatesNothing) {
  // One gold short of 200. The purchase is refused for the price alone, and the notice must be the
  // gold one rather than the population one.
  Player().SetData("Gold", 199);
  Open();
  Item("Algae Farm")->Buy();
  EXPECT_TRUE(Shown(Shop()->enoughGoldContent));
  EXPECT_FALSE(world->Service<DragController>()->Dragging());
  EXPECT_TRUE(Shop()->isShow()) << "the shop stays open";
}

TEST_F(StoreUITest, AnItemAtItsLimitReadsCountOverLimitAndShowsItsPriceOnTheInactiveButton) {
  Player().SetData("Level", 2);
  Player().SetData("Temp", 10);
  // The hub is added straight to the registry without a purchase, so the count is 1 of a limit of
  // 1 and no gold has been spent.
  world->Service<Builds>()->AddEnergyHub();
  Open();
  StoreItem* hub = Item("Energy Hub");
  EXPECT_EQ(Text(hub->limitAmount), "1/1");
  EXPECT_TRUE(Shown(hub->limitView));
  EXPECT_TRUE(Shown(hub->inactiveBtn));
  EXPECT_FALSE(Shown(hub->buyBtn));
  // The inactive button carries the price here, not a "Level n Required" line, because the limit
  // is what blocks the hub and not the level.
  EXPECT_EQ(Text(hub->requiredText), "800");
  hub->Buy();
  EXPECT_FALSE(world->Service<DragController>()->Dragging()) << "refused without a notice";
  EXPECT_FALSE(Shop()->showEnoughPanel);
}

TEST_F(StoreUITest, AddedPopulationWithoutRoomReadsRed) {
  Player().SetData("Level", 2);
  // With 5 of 12 places taken, House would bring the population to 15, which does not fit and
  // reads red. Small House brings it to 10 and stays plain.
  Player().SetData("Capacity", 12);
  Player().SetData("Temp", 5);
  Open();
  EXPECT_EQ(Text(Item("House")->addedAmount), "<color=red>+10</color>");
  EXPECT_EQ(Text(Item("Small House")->addedAmount), "+5");
}

TEST_F(StoreUITest, TabsFilterTheListAndOnlyTheInventoryTabShowsHeldObjects) {
  world->Service<StoreInventory>()->AddItem("Coral", 2);
  world->Service<StoreInventory>()->AddItem("Lantern", 1);
  // Takes back the one lantern, so the inventory has had the name but holds none of it.
  world->Service<StoreInventory>()->RemoveItem("Lantern", 1);
  world->Service<StoreInventory>()->AddItem("Windmill", 1);  // a name the shop does not sell
  Open();
  EXPECT_NE(Entry("Coral", true), nullptr);
  EXPECT_EQ(Entry("Lantern", true), nullptr) << "none held";
  EXPECT_EQ(Entry("Windmill", true), nullptr) << "not in the catalogue";
  const std::vector<std::string> all = ShownNames();
  // Coral has two entries in storeItems at this point, so a count of 1 proves that the inventory
  // one is hidden on this tab.
  EXPECT_EQ(std::count(all.begin(), all.end(), "Coral"), 1) << "the All tab never shows inventory entries";

  List()->SelectItems("Inventory");
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Coral"});
  EXPECT_EQ(Text(dynamic_cast<InventoryItem*>(Entry("Coral", true))->amountText), "2");
  EXPECT_EQ(List()->inventoryBtn->transform().localScale, StoreContent::kSelectedTabScale);
  // The tab left behind must go back to normal size, or two tabs would look selected.
  EXPECT_EQ(List()->allBtn->transform().localScale, (engine::Vector3{1, 1, 1}));

  List()->SelectItems("Farm");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Algae Farm", "Farm"}));
  // Wrong case, an unknown name and an empty name each leave the current tab as it was. Category
  // names are matched exactly.
  for (const char* ignored : {"farm", "Decorations", ""}) {
    List()->SelectItems(ignored);
    EXPECT_EQ(List()->currentCategory, Store::ItemCategory::FARM) << ignored;
  }
  // Set only now, because from here on SelectItems ignores its calls and the checks above could
  // not switch tabs.
  GameHooks::Of(*world).tutorialRunning.Set(Shop(), [] { return true; });
  List()->SelectItems("House");
  EXPECT_EQ(List()->currentCategory, Store::ItemCategory::FARM) << "tabs are ignored during the tutorial";
}

TEST_F(StoreUITest, BuyingPutsTheGhostInEditModeWithThePlacementPanelAndChargesOnPlacing) {
  Open();
  Item("Algae Farm")->Buy();
  EXPECT_FALSE(Shop()->isShow());
  PlaceableObject* ghost = world->Service<DragController>()->selectedObj.get();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->Editing);
  EXPECT_EQ(ghost->gameObject->parent(), world->Service<Builds>()->gameObject) << "a child of the registry";
  // The ghost keeps a link to the list entry it was bought from.
  EXPECT_EQ(ghost->GetComponent<Build>()->Entry(), Item("Algae Farm"));
  auto* placement = UIController::Of(*world)->Screen<ConstructionUI>();
  EXPECT_TRUE(placement->isShow());
  EXPECT_EQ(Player().data->Gold, 3000) << "nothing charged before placing";
}

TEST_F(StoreUITest, PlacingAnItemRaisesItsRequirementByTenAlsoAfterARestart) {
  Player().SetData("Level", 3);
  Player().SetData("Temp", 20);
  // The requirement equals the population of 20, which is just enough: only a smaller population
  // is refused.
  Catalogue("Bakery").NeedPopulation = 20;
  Open();
  Item("Bakery")->Buy();
  Seconds(0.5);
  PlaceableObject* ghost = world->Service<DragController>()->selectedObj.get();
  ASSERT_NE(ghost, nullptr);
  // A ghost is put down only on a free spot, and this test needs the purchase to go through for
  // both the charge and the raised requirement.
  MoveToAFreeSpot(*ghost);
  world->Service<DragController>()->Release(false);
  Seconds(1);
  // 3000 less the bakery's price of 600.
  EXPECT_EQ(Player().data->Gold, 2400);
  EXPECT_EQ(Catalogue("Bakery").NeedPopulation, 30);
  Restart();
  // The 20 was set in memory on the old world's catalogue, so the 30 read here comes from the
  // saved record.
  EXPECT_EQ(Catalogue("Bakery").NeedPopulation, 30);
}

TEST_F(StoreUITest, AnInventoryEntryPlacesTheHeldObjectForNothingAndTakesOneFromTheInventory) {
  world->Service<StoreInventory>()->AddItem("Coral", 2);
  Open();
  auto* coral = dynamic_cast<InventoryItem*>(Entry("Coral", true));
  ASSERT_NE(coral, nullptr);
  coral->Select();
  Seconds(0.5);
  PlaceableObject* ghost = world->Service<DragController>()->selectedObj.get();
  ASSERT_NE(ghost, nullptr);
  EXPECT_FALSE(ghost->GetComponent<Build>()->canAddedContinuously) << "one at a time from the inventory";
  EXPECT_TRUE(ghost->GetComponent<Build>()->IsInventory);
  world->Service<DragController>()->Release(false);
  Seconds(1);
  EXPECT_EQ(Player().data->Gold, 3000);
  // Two held and one placed leaves one; the object is paid for from the inventory and not with
  // gold.
  EXPECT_EQ(world->Service<StoreInventory>()->FindItem("Coral")->Amount, 1);
}

TEST_F(StoreUITest, APlacedDecorationOffersTheNextOneBesideIt) {
  Open();
  Item("Coral")->Buy();
  Seconds(0.5);
  PlaceableObject* first = world->Service<DragController>()->selectedObj.get();
  ASSERT_NE(first, nullptr);
  MoveToAFreeSpot(*first);
  // Read before the release, because the place of the next ghost is worked out from where the
  // first one stands: one spacing along its right side.
  const engine::Vector3 at = first->transform().position();
  const engine::Vector3 next =
      at + first->transform().right() * first->GetComponent<Build>()->AddedPositionZ();
  world->Service<DragController>()->Release(false);
  // No frame runs between the release and this line, so the second ghost must be created within
  // Release() itself.
  PlaceableObject* second = world->Service<DragController>()->selectedObj.get();
  ASSERT_NE(second, nullptr) << "the next ghost is held at once";
  EXPECT_NE(second, first);
  EXPECT_LT((second->transform().position() - next).magnitude(), 0.01f);
  EXPECT_EQ(second->GetComponent<Build>()->Entry(), Item("Coral"));
  Seconds(1);
  // Coral costs 50, so one charge shows although two ghosts have been created by now.
  EXPECT_EQ(Player().data->Gold, 2950) << "the first one is paid; the next one when it is put down";
}

TEST_F(StoreUITest, TheShopOpensOnlyWhileTheCameraMayMoveAndOnce) {
  // Either flag alone is enough to keep the shop shut: first pause is set while the camera may
  // move, then move is off without a pause.
  world->Service<CameraController>()->pause = true;
  Shop()->Show();
  EXPECT_FALSE(Shop()->isShow());
  world->Service<CameraController>()->pause = false;
  world->Service<CameraController>()->move = false;
  Shop()->Show();
  EXPECT_FALSE(Shop()->isShow());
  world->Service<CameraController>()->move = true;
  Open();
  EXPECT_TRUE(Shop()->isShow());
  EXPECT_TRUE(world->Service<CameraController>()->pause) << "an open shop pauses the camera";
  EXPECT_EQ(Text(List()->goldText), "3000");
  EXPECT_EQ(Text(List()->cashText), "100");
  const size_t entries = List()->storeItems.size();
  Shop()->Show();
  // A second Show() on an open shop must not fill the list again, or each entry would appear
  // twice.
  EXPECT_EQ(List()->storeItems.size(), entries);
  Shop()->Hide(false);
  Seconds(0.5);
  EXPECT_FALSE(Shop()->canvas->enabled());
  // Closing has to release the pause that opening set, or the camera would stay still and the shop
  // could not be opened again.
  EXPECT_FALSE(world->Service<CameraController>()->pause);
}

TEST_F(StoreUITest, TheCloseButtonIsThePlayersCloseWhichTheTutorialsShopStepsRefuse) {
  GameHooks& hooks = GameHooks::Of(*world);
  bool held = false;
  int cleared = 0;
  hooks.tutorialRunning.Set(Shop(), [] { return true; });
  // Refuses a single case, closing the panel "Store" while held is true, and allows the rest. The
  // flag is captured by reference, so each round of the loop can change the answer without setting
  // the hook again.
  hooks.tutorialAllows.Set(Shop(), [&](TutorialAct act, const std::string& panel) {
    return !(act == TutorialAct::ClosePanel && panel == "Store" && held);
  });
  hooks.tutorialClearTools.Set(Shop(), [&] { ++cleared; });
  auto* close = Shop()->gameObject->Find("Content/Panel/CloseBtn");
  ASSERT_NE(close, nullptr);
  for (const bool staysOpen : {true, false}) {
    held = staysOpen;
    Open();
    // Reset after Open(), so that only calls caused by the button press are counted.
    cleared = 0;
    close->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Shop()->isShow(), staysOpen);
    EXPECT_EQ(cleared, staysOpen ? 0 : 1) << "the pointers are cleared when the shop closes";
    if (Shop()->isShow()) {
      Shop()->Hide(false);  // the game's own closes are never held
      EXPECT_FALSE(Shop()->isShow());
    }
    // Gives the close time to finish before the next round opens the shop again.
    Seconds(0.5);
  }
}

}  // namespace
