// Picking objects up, moving them and putting them down in the game scene, through touches.
#include <gtest/gtest.h>

#include "core/store_inventory.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "ui/ui_controller.h"
#include "world/building_system.h"
#include "world/building_ui.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/drag_controller.h"
#include "world/placeable_object.h"
#include "world/placement_controller.h"
#include "world_support.h"

namespace {

using worldtest::CellCenter;

// Plays touches and mouse input against the running game scene, with House A as the object most
// tests pick up. Tests that need a house in hand go through PickUp, which fails unless that very
// house ends up selected.
class DragTest : public worldtest::GameWorld {
 protected:
  void SetUp() override {
    StartGame();
    house = Find<PlaceableObject>("Builds/House A");
    ASSERT_NE(house, nullptr);
    // The opening zoom holds input off, so the camera must have been released before presses can
    // mean anything.
    ASSERT_TRUE(world->Service<CameraController>()->move);
    ASSERT_FALSE(world->Service<CameraController>()->pause);
  }
  DragController& Drag() { return *world->Service<DragController>(); }
  BuildingUI* EditPanel() { return UIController::Of(*world)->Screen<BuildingUI>(); }
  // Picks the house up with a long press and lifts the finger.
  void PickUp(PlaceableObject& obj) {
    // The hold needed lies between 0.5 and 0.6 s, as the first test below shows, so 0.65 s is
    // enough.
    Press(ScreenOf(obj), 0.65);
    ASSERT_TRUE(Drag().Dragging());
    ASSERT_EQ(Drag().selectedObj.get(), &obj);
    Seconds(0.4);  // the lift
  }
  // This is the scene object "House A". Its saved placement goes by the name House_0.
  PlaceableObject* house = nullptr;
};

TEST_F(DragTest, APressReleasedAtHalfASecondDoesNotPickUpOneHeldSixTenthsDoes) {
  Press(ScreenOf(*house), 0.5);
  EXPECT_FALSE(Drag().Dragging());
  EXPECT_FALSE(house->Editing);
  EXPECT_FALSE(house->arrow->gameObject->activeSelf()) << "the half-filled arrow goes away";
  // A pause between the two presses, so that the second is a press of its own and not helped by
  // the first.
  Seconds(0.5);

  Press(ScreenOf(*house), 0.6);
  EXPECT_TRUE(Drag().Dragging());
  EXPECT_TRUE(house->Editing);
  EXPECT_TRUE(EditPanel()->isShow());
  EXPECT_TRUE(EditPanel()->intentoryBtn->gameObject->activeSelf()) << "houses may go to the inventory";
}

TEST_F(DragTest, APressThatWandersBeyondTheThresholdCancelsThePickUpAndHidesTheArrow) {
  const engine::Vector2 at = ScreenOf(*house);
  Down(at);
  Seconds(0.3);
  EXPECT_TRUE(house->arrow->gameObject->activeSelf());
  // Five pixels past the threshold, in two steps, is enough to turn the press into a move.
  MoveTo(at + engine::Vector2{Drag().threshold + 5, 0}, 2);
  EXPECT_FALSE(house->arrow->gameObject->activeSelf());
  EXPECT_EQ(house->arrow->fillAmount, 0);
  // The finger stays down for 0.8 s in all, longer than a pick-up needs. Having wandered off once,
  // the press must not count again.
  Seconds(0.5);
  Up(at);
  EXPECT_FALSE(Drag().Dragging());
}

TEST_F(DragTest, TheMouseHeldOnABuildingPicksItUpAndDraggedOnTheGroundPansTheView) {
  const engine::Vector2 at = ScreenOf(*house);
  In().MouseDown(at);
  Seconds(0.65);
  In().MouseUp(at);
  Frame();
  EXPECT_TRUE(Drag().Dragging());
  // Ends the edit first: with the house still in hand, the mouse drag below would not be a plain
  // drag on the ground.
  Drag().ResetDrag();
  Seconds(0.6);

  const engine::Vector3 rig = world->Service<CameraController>()->transform().position();
  const engine::Vector2 ground = Screen(CellCenter(1, 3));
  In().MouseDown(ground);
  Frame();
  // Five steps of 40 pixels make 200, far enough to count as a pan and not as a click.
  for (int i = 1; i <= 5; ++i) {
    In().MouseMove(ground + engine::Vector2{40.0f * static_cast<float>(i), 0});
    Frame();
  }
  In().MouseUp(ground + engine::Vector2{200, 0});
  Frame();
  EXPECT_NE(world->Service<CameraController>()->transform().position(), rig);
}

TEST_F(DragTest, LockedObjectsCannotBePickedUp) {
  // Despite its name, the flag set to true is the state in which the object refuses to be picked
  // up. The press of 0.8 s is long enough that its length cannot be the reason.
  house->Unlock = true;
  Press(ScreenOf(*house), 0.8);
  EXPECT_FALSE(Drag().Dragging());
}

TEST_F(DragTest, DraggingMovesTheObjectFromCellCentreToCellCentreKeepingTheFingersOffset) {
  PickUp(*house);
  const engine::Vector3 start = house->transform().position();
  const engine::Vector2 grip = ScreenOf(*house);
  Down(grip);
  // Three cells along x on the ground: the finger's ground point moves that far.
  const engine::Vector3 ground = world->Service<BuildingSystem>()->GetMouseWorldPosition();
  MoveTo(Screen(ground + engine::Vector3{3 * worldtest::kCell, 0, 0}), 12);
  EXPECT_TRUE(Find<PlacementController>("Controllers")->dragging);
  EXPECT_FALSE(world->Service<CameraController>()->move) << "the world stays still under a dragged object";
  const engine::Vector3 moved = house->transform().position();
  // Snapping a position that is already a cell centre gives the same position, so equality proves
  // that the object sits on one.
  EXPECT_EQ(moved, world->Service<BuildingSystem>()->SnapCoordinateToGrid(moved))
      << "always on a cell centre";
  EXPECT_NEAR(moved.x - start.x, 3 * worldtest::kCell, 0.01);
  EXPECT_NEAR(moved.z, start.z, 0.01);
  Up(ScreenOf(*house));
  EXPECT_TRUE(world->Service<CameraController>()->move);
}

TEST_F(DragTest, AShortTapOnTheGroundMovesTheHeldObjectThereAndALongerOneDoesNot) {
  PickUp(*house);
  const engine::Vector3 before = house->transform().position();
  // Read before the tap, because the expected place is worked out from the offset the held object
  // had at that moment.
  const engine::Vector3 offset = Find<PlacementController>("Controllers")->offset;
  // A cell corner: with the finger's offset to the object (about half a cell) the object lands
  // well inside a cell, away from any edge.
  const engine::Vector3 target{0, 0, 5 * worldtest::kCell};
  Tap(Screen(target));
  EXPECT_EQ(house->transform().position(),
            world->Service<BuildingSystem>()->SnapCoordinateToGrid(target + offset));
  EXPECT_NE(house->transform().position(), before);

  // A tap whose finger moved (within the threshold) for longer than 0.3 s is not a move.
  const engine::Vector3 placed = house->transform().position();
  const engine::Vector2 far = Screen(CellCenter(-6, 5));
  Down(far);
  for (int i = 0; i < 30; ++i)
    MoveTo(far + engine::Vector2{static_cast<float>(1 + i % 2), 0});
  Up(far);
  EXPECT_EQ(house->transform().position(), placed);
}

TEST_F(DragTest, PuttingDownSavesThePlacementAndCancellingPutsTheObjectBack) {
  PickUp(*house);
  const engine::Vector3 home = house->transform().position();
  Tap(Screen(CellCenter(-1, 4)));
  const engine::Vector3 moved = house->transform().position();
  // Putting down writes the placement to disk at once, and the saved x must be that of the new
  // cell.
  Drag().Release(true);
  EXPECT_FALSE(Drag().Dragging());
  EXPECT_FALSE(house->showCells);
  auto saved = OnDisk<DataStructures::PlacementData>("Placements/House_0");
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ((*saved->Position)[0], moved.x);
  Seconds(0.6);
  EXPECT_FALSE(EditPanel()->isShow());

  PickUp(*house);
  Tap(Screen(CellCenter(4, 7)));
  Drag().ResetDrag();
  // Cancelling returns the house to where it was last put down, not to where the scene first had
  // it. The check that the two places differ keeps this from passing by accident.
  EXPECT_EQ(house->transform().position(), moved);
  EXPECT_NE(moved, home);
}

TEST_F(DragTest, AnIllegalCellRefusesThePutDownAndDisablesTheButtonsUntilTheObjectMovesOn) {
  PickUp(*house);
  PlaceableObject* other = Find<PlaceableObject>("Builds/House C");
  // The house is set straight onto the cells of House C, without a drag. The frame after it lets
  // the edit mode check the cells and update the buttons.
  house->transform().SetPosition(other->transform().position());
  Frame();
  EXPECT_TRUE(house->notRelease);
  EXPECT_FALSE(EditPanel()->releaseBtn->interactable);
  Drag().Release(true);
  EXPECT_TRUE(Drag().Dragging()) << "refused on an illegal cell";

  // Tapping another object now keeps this one in edit mode.
  Tap(ScreenOf(*Find<PlaceableObject>("Builds/House B")));
  EXPECT_EQ(Drag().selectedObj.get(), house);

  // Cancelling from there and picking up again starts with the buttons enabled.
  Drag().ResetDrag();
  Seconds(0.5);
  PickUp(*house);
  // The button was disabled when the edit was cancelled. Without a reset, the next pick-up would
  // start with it still disabled on a legal cell.
  EXPECT_TRUE(EditPanel()->releaseBtn->interactable);
}

TEST_F(DragTest, PressingAnotherObjectPutsTheHeldOneDownAndMovesTheEditToIt) {
  PickUp(*house);
  Tap(Screen(CellCenter(-1, 4)));
  const engine::Vector3 moved = house->transform().position();
  PlaceableObject* other = Find<PlaceableObject>("Builds/House B");
  // While one object is held, a short tap on another is enough to switch to it, with no long
  // press. The held one is put down on the way, so its new place must be on disk.
  Tap(ScreenOf(*other));
  EXPECT_EQ(Drag().selectedObj.get(), other);
  EXPECT_TRUE(other->Editing);
  EXPECT_TRUE(EditPanel()->isShow()) << "the edit panel stays open";
  auto saved = OnDisk<DataStructures::PlacementData>("Placements/House_0");
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ((*saved->Position)[0], moved.x);
}

TEST_F(DragTest, ClearingTheInteractionPanelsPutsAHeldBuildingBackInsteadOfDestroyingIt) {
  PickUp(*house);
  const engine::Vector3 home = house->transform().position();
  Tap(Screen(CellCenter(-1, 4)));
  engine::Ref<PlaceableObject> ref(house);
  // What a level-up or a reward opening does.
  UIController::Of(*world)->ClearIntectionsUI();
  Seconds(0.6);
  ASSERT_TRUE(ref) << "the building is still in the scene";
  EXPECT_EQ(house->transform().position(), home);
  EXPECT_FALSE(Drag().Dragging());
  EXPECT_FALSE(house->Editing);
  // The cell under the footprint's corner zero must be marked as taken again, or another object
  // could be placed on top of the house.
  EXPECT_TRUE(world->Service<BuildingSystem>()->IsDead(world->Service<BuildingSystem>()->mainTilemap->GetTile(
      world->Service<BuildingSystem>()->CellOf(house->GetStartPosition()))))
      << "it stands on its cells again";
  EXPECT_FALSE(EditPanel()->isShow());
  // It can be picked up again, and its listeners still hear it.
  int edits = 0;
  house->EditEvent.Add([&] { ++edits; });
  PickUp(*house);
  // Exactly one call: the listener was neither lost nor added twice when the house was put back.
  EXPECT_EQ(edits, 1);
}

TEST_F(DragTest, ADefaultBuildingTakenToTheInventoryIsGoneAfterARestart) {
  PlaceableObject* b = Find<PlaceableObject>("Builds/House B");
  PickUp(*b);
  Drag().TakeToInventory();
  Seconds(0.5);
  EXPECT_EQ(Find("Builds/House B"), nullptr);
  EXPECT_EQ(world->Service<StoreInventory>()->FindItem("House")->Amount, 1);
  Restart();
  // The scene itself contains House B, so its removal has to be saved or loading the scene would
  // bring it back.
  EXPECT_EQ(Find("Builds/House B"), nullptr);
  // House C is still number 2 although number 1 is gone. Were the ids handed out anew, it would
  // read the placement saved for another house.
  EXPECT_EQ(Find<PlaceableObject>("Builds/House C")->name, "House_2") << "the others keep their ids";
  EXPECT_EQ(world->Service<StoreInventory>()->FindItem("House")->Amount, 1);
}

}  // namespace
