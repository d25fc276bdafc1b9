// Placeable objects: the two-way rotation, edit mode with its per-frame check, and what closing
// an edit saves or restores.
#include <gtest/gtest.h>

#include "core/records/data_manager.h"
#include "platform/settings.h"
#include "world/placeable_object.h"
#include "world_support.h"

namespace {

using worldtest::CellCenter;

class PlaceableObjectTest : public worldtest::GridWorld {
 protected:
  void SetUp() override { store = Store(); }
  DataManager* store = nullptr;
};

// A copy by value of what a rotation changes, so a pose taken before a turn stays as it was and
// can be compared with the object later.
struct Pose {
  engine::Vector3 center, size, sprite, cells, arrows;
  engine::Quaternion arrowTurn;
  bool flip;
  engine::Vector3Int footprint;
};

// The child positions are local, so moving the whole object leaves its pose equal; the cancel test
// relies on this. The initialisers follow the order of Pose's fields, and five of those are
// Vector3, so two swapped entries would still compile.
Pose PoseOf(const PlaceableObject& p) {
  return {p.coll->center,
          p.coll->size,
          p.spriteRenderer->transform().localPosition,
          p.cellParent->transform.localPosition,
          p.directions->transform.localPosition,
          p.directions->transform.localRotation,
          p.Flipped(),
          p.Size};
}

void ExpectSame(const Pose& a, const Pose& b) {
  EXPECT_EQ(a.center, b.center);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.sprite, b.sprite);
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(a.arrows, b.arrows);
  // The turn is compared by angle because two quaternions can differ in their numbers, even in
  // sign, and still be the same rotation. The other fields have to match exactly.
  EXPECT_LT(engine::Quaternion::Angle(a.arrowTurn, b.arrowTurn), 0.01f);
  EXPECT_EQ(a.flip, b.flip);
  EXPECT_EQ(a.footprint, b.footprint);
}

TEST_F(PlaceableObjectTest, RotatingMirrorsTheFootprintAndRotatingTwiceRestoresItExactly) {
  PlaceableObject* obj = MakeObject("Bakery", 3, 2, 0, 0, false);
  // Unequal x and z, so that a swap of the two shows in the result.
  obj->cellParent->transform.localPosition = {0.5f, 0, 1.5f};
  const Pose before = PoseOf(*obj);
  obj->Rotate(false);
  const Pose turned = PoseOf(*obj);
  EXPECT_TRUE(turned.flip);
  // Size holds the cell count less one on x and y: 3 x 2 cells are {2, 1, 1}, and turned to 2 x 3
  // they are {1, 2, 1}.
  EXPECT_EQ(turned.footprint, (engine::Vector3Int{1, 2, 1}));
  EXPECT_EQ(turned.size, (engine::Vector3{before.size.z, before.size.y, before.size.x}));
  // The turn swaps x and z and leaves the height alone, which is why a second turn gives back the
  // same floats with no rounding.
  EXPECT_EQ(turned.center, (engine::Vector3{before.center.z, before.center.y, before.center.x}));
  EXPECT_EQ(turned.cells, (engine::Vector3{1.5f, 0, 0.5f}));
  obj->Rotate(false);
  ExpectSame(PoseOf(*obj), before);
}

TEST_F(PlaceableObjectTest, TheFlippedOrientationShowsItsOwnMarkersWhenItHasThem) {
  PlaceableObject* obj = MakeObject("Bakery", 3, 2, 0, 0, false);
  // A second marker set for the 2 x 3 orientation.
  engine::GameObject* second = world->CreateObject("Cells2", obj->gameObject);
  // Six markers for 2 x 3 cells. They start inactive, so one found active later was switched on by
  // the object itself.
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* c = world->CreateObject("Cell" + std::to_string(i), second);
    c->AddComponent<engine::SpriteRenderer>();
    obj->cells2.emplace_back(c->AddComponent<Cell>());
    c->SetActive(false);
  }
  // The first set has to be showing before the turn; the rotation then hands the visible state
  // from one set to the other.
  obj->ShowCells();
  obj->Rotate(true);
  EXPECT_TRUE(obj->UsesCells2());
  EXPECT_TRUE(obj->cells2[0]->gameObject->activeSelf());
  EXPECT_FALSE(obj->cells[0]->gameObject->activeSelf());
  obj->Rotate(true);
  EXPECT_FALSE(obj->cells2[0]->gameObject->activeSelf());
  EXPECT_TRUE(obj->cells[0]->gameObject->activeSelf());
}

TEST_F(PlaceableObjectTest, EditModeGivesTheCellsBackShowsTheMarkersAndChecksThemEveryFrame) {
  PlaceableObject* obj = MakeObject("House", 2, 2, 0, 0);
  // The object takes its cells in its first frame, so nothing can be said about them before this.
  Frames(1);
  EXPECT_TRUE(Dead(0, 0));
  int edits = 0;
  obj->EditEvent.Add([&] { ++edits; });
  obj->OpenEditMode();
  obj->OpenEditMode();  // no effect while editing
  EXPECT_EQ(edits, 1);
  EXPECT_TRUE(obj->Editing);
  // The cells are free as soon as edit mode opens, with no frame in between, while the markers
  // wait for the lift.
  EXPECT_FALSE(Dead(0, 0));
  EXPECT_FALSE(obj->showCells) << "the markers show when the lift ends";
  Frames(3);
  EXPECT_TRUE(obj->showCells);
  // At rest the centre is at height 1, so 1 + 2 = 3.
  EXPECT_NEAR(obj->coll->center.y, 3, 1e-5) << "the collider stands 2 higher while lifted";
  EXPECT_TRUE(obj->directions->activeSelf());
  EXPECT_FALSE(obj->notRelease);

  // From here the house covers cells 3 to 4 on both axes, so the tile painted at (4, 4) blocks its
  // far corner. The check runs once a frame, hence the Frames(1) after each change of the tiles.
  obj->transform().SetPosition(CellCenter(3, 3));
  Paint("dead", 4, 4, 4, 4);
  Frames(1);
  EXPECT_TRUE(obj->notRelease);
  // The order shows the verdict as well: 0 while a cell is blocked, 4 while the object can be put
  // down.
  EXPECT_EQ(obj->spriteRenderer->sortingOrder, 0);
  main->ClearAllTiles();
  Frames(1);
  EXPECT_FALSE(obj->notRelease);
  EXPECT_EQ(obj->spriteRenderer->sortingOrder, 4);
}

TEST_F(PlaceableObjectTest, CancellingRestoresOrientationAndColliderButNotThePosition) {
  PlaceableObject* obj = MakeObject("Bakery", 3, 2, 0, 0);
  Frames(1);
  const Pose before = PoseOf(*obj);
  obj->OpenEditMode();
  Frames(3);
  obj->Rotate(true);
  obj->transform().SetPosition(CellCenter(5, 5));
  int placed = 0;
  obj->PlaceEvent.Add([&] { ++placed; });
  obj->CloseEditMode(/*cancel=*/true, /*save=*/false);
  // PlaceEvent is raised on a cancel too, so a listener cannot take it to mean that the edit was
  // kept.
  EXPECT_EQ(placed, 1);
  ExpectSame(PoseOf(*obj), before);
  EXPECT_EQ(obj->transform().position(), CellCenter(5, 5));
  EXPECT_TRUE(Dead(5, 5));
  // This cell tells the orientations apart. 3 x 2 from (5, 5) reaches (7, 6), while the cancelled
  // 2 x 3 would end at x = 6 and leave it free.
  EXPECT_TRUE(Dead(7, 6));
  EXPECT_FALSE(obj->showCells);
  EXPECT_TRUE(obj->Editing) << "until the settle ends";
  Frames(4);
  EXPECT_FALSE(obj->Editing);
  // Read again after the settle, since the comparison above was made while it was still running.
  EXPECT_EQ(obj->spriteRenderer->transform().localPosition, before.sprite);
}

// Edit mode lifts the picture and the pictures on it (a farm's crops) above everything; closing
// puts each back in the order content gave it, so a bed drawn under the buildings stays under
// them and its crops do not end up over the houses in front.
TEST_F(PlaceableObjectTest, HoldingDrawsAboveTheGroundAndClosingPutsEveryPictureBackWhereContentHadIt) {
  engine::GameObject* o = world->CreateObject("Farm");
  o->transform.SetPosition(CellCenter(0, 0));
  o->AddComponent<engine::BoxCollider>()->size = {5.2f, 2, 5.2f};
  engine::GameObject* bed = world->CreateObject("Sprite", o);
  auto* picture = bed->AddComponent<engine::SpriteRenderer>();
  picture->sortingOrder = -5;
  auto* crop = world->CreateObject("Crop", bed)->AddComponent<engine::SpriteRenderer>();
  crop->sortingOrder = 0;
  auto* farmer = world->CreateObject("Farmer", bed)->AddComponent<engine::SpriteRenderer>();
  farmer->sortingOrder = 2;
  // A layer of its own, to show that closing restores what this picture had and does not put them
  // all on "Default".
  farmer->sortingLayerName = "Pickups";
  engine::GameObject* directions = world->CreateObject("Directions", o);
  auto* arrows = world->CreateObject("Arrows", directions)->AddComponent<engine::SpriteRenderer>();
  arrows->sortingOrder = 3;
  auto* obj = o->AddComponent<PlaceableObject>();
  // Unlock is true while an object is still locked, so false is what makes this one movable.
  obj->Unlock = false;
  obj->directions = directions;
  Frames(1);
  // Both ways of closing run on the same object, so the second round also shows that the first
  // left nothing behind for the next hold to pick up as the original order.
  for (bool cancel : {false, true}) {
    obj->OpenEditMode();
    // From the first frame of the hold, above a farm bed or a site's barrier on the ground.
    for (engine::SpriteRenderer* r : {picture, crop, farmer, arrows}) {
      EXPECT_EQ(r->sortingLayerName, "Held") << r->gameObject->name;
    }
    Frames(3);
    // The held orders are not a fixed shift: the picture goes from -5 to 4, which is 9 up, but the
    // crop from 0 to 5, which is 5 up. The old values cannot be had back by subtracting one
    // number.
    EXPECT_EQ(picture->sortingOrder, 4) << "above the other buildings while held";
    EXPECT_EQ(crop->sortingOrder, 5);
    EXPECT_EQ(arrows->sortingLayerName, "Held");
    obj->CloseEditMode(cancel, false);
    Frames(4);
    EXPECT_EQ(picture->sortingOrder, -5) << (cancel ? "cancelled" : "put down");
    EXPECT_EQ(crop->sortingOrder, 0);
    EXPECT_EQ(farmer->sortingOrder, 2);
    EXPECT_EQ(arrows->sortingOrder, 3);
    EXPECT_EQ(picture->sortingLayerName, "Default");
    EXPECT_EQ(farmer->sortingLayerName, "Pickups");
    EXPECT_EQ(arrows->sortingLayerName, "Default");
  }
}

TEST_F(PlaceableObjectTest, ClosingWithoutSaveLeavesThePlacementRecordAndWithSaveStoresPositionAndFlip) {
  PlaceableObject* obj = MakeObject("House_4", 2, 2, 0, 0);
  Frames(1);
  // Puts a record on disk first, so the check below can tell an untouched record from a missing
  // one.
  obj->SaveData();
  obj->OpenEditMode();
  Frames(3);
  obj->transform().SetPosition(CellCenter(2, 0));
  obj->CloseEditMode(false, false);
  auto saved = OnDisk<DataStructures::PlacementData>("Placements/House_4");
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ((*saved->Position)[0], CellCenter(0, 0).x);

  // Opening has no effect while Editing is still set, so the settle must end before the second
  // edit.
  Frames(4);
  obj->OpenEditMode();
  Frames(3);
  obj->Rotate(true);
  obj->CloseEditMode(false, true);
  saved = OnDisk<DataStructures::PlacementData>("Placements/House_4");
  // The second edit only turned the house; the saved x is the place where the first, unsaved edit
  // left it.
  EXPECT_FLOAT_EQ((*saved->Position)[0], CellCenter(2, 0).x);
  EXPECT_TRUE(saved->IsFlip);
}

TEST_F(PlaceableObjectTest, ClosingDuringTheLiftLeavesTheColliderWhereItWas) {
  PlaceableObject* obj = MakeObject("House", 2, 2, 0, 0);
  Frames(1);
  obj->OpenEditMode();
  obj->CloseEditMode(false, false);
  // Twice the frames the other tests give the lift, so a lift that went on after the close would
  // have raised the collider to 3 by now.
  Frames(6);
  EXPECT_NEAR(obj->coll->center.y, 1, 1e-5);
  EXPECT_FALSE(obj->showCells);
}

TEST_F(PlaceableObjectTest, AFlippedSavedPlacementIsTurnedBeforeItsCellsAreTaken) {
  // The record must be in the store, under the same id, before the object's first frame, when it
  // is read. The store owns it from here.
  store->placements.push_back(
      std::make_unique<DataStructures::PlacementData>("Bakery_0", CellCenter(0, 0), /*isFlip=*/true));
  MakeObject("Bakery_0", 3, 2, 0, 0);
  Frames(1);
  // Six cells fit both orientations, so the count only shows that no extra cells were taken. (1,
  // 2) belongs to the flipped shape alone and (2, 0) to the unflipped one.
  EXPECT_EQ(main->CountTile("dead"), 6);
  EXPECT_TRUE(Dead(1, 2)) << "2 x 3 when flipped";
  EXPECT_FALSE(Dead(2, 0));
}

TEST_F(PlaceableObjectTest, ADefaultObjectTakenToTheInventoryForgetsItsPlacementAndStaysAway) {
  PlaceableObject* built = MakeObject("House_2", 2, 2, 4, 0);
  Frames(1);
  built->TakeToInventory();  // not a default object: its registry entry is the caller's
  EXPECT_FALSE(world->Get<engine::Settings>().HasKey("TakeInventory_House_2"));

  PlaceableObject* obj = MakeObject("House_1", 2, 2, 0, 0);
  obj->defaultBuild = true;
  Frames(1);
  obj->SaveData();
  obj->TakeToInventory();
  EXPECT_FALSE(FileExists("Placements/House_1"));
  // A second Settings object reads the directory afresh, so a value held only in the world's own
  // settings would not be found.
  EXPECT_EQ(engine::Settings(*directory).GetInt("TakeInventory_House_1"), 1) << "written at once";

  // The same default object at a later start.
  PlaceableObject* again = MakeObject("House_1", 2, 2, 0, 0);
  again->defaultBuild = true;
  // The object removes itself in the coming frame, after which the raw pointer must not be used;
  // the Ref turns false instead.
  engine::Ref<PlaceableObject> ref(again);
  Frames(1);
  EXPECT_FALSE(ref);
}

}  // namespace
