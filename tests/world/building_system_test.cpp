// Grid occupancy: footprints from colliders, the whole-footprint and per-cell tests, taking and
// clearing area, and the random free cell.
#include <gtest/gtest.h>

#include "world/building_system.h"
#include "world/placeable_object.h"
#include "world_support.h"

namespace {

using worldtest::CellCenter;
using worldtest::GridWorld;

// Every test gets its own fixture object from GoogleTest, so tiles painted and objects made in one
// test do not reach the next.
class BuildingSystemTest : public GridWorld {};

TEST_F(BuildingSystemTest, FootprintsCountCellStepsFromTheCellOfCornerZero) {
  struct Case {
    int n, m;
    engine::Vector3Int size;
    int cells;
  };
  // Size holds steps between cells, not cells: an object of 3 by 2 cells has x 2 and y 1, and a
  // single cell has 0 and 0. The third component stays 1 in each case.
  for (const Case& c : {Case{1, 1, {0, 0, 1}, 1}, Case{3, 2, {2, 1, 1}, 6}, Case{2, 3, {1, 2, 1}, 6}}) {
    SCOPED_TRACE(std::to_string(c.n) + "x" + std::to_string(c.m));
    PlaceableObject* obj = MakeObject("Thing", c.n, c.m, 4, -2);
    EXPECT_EQ(obj->Size, c.size);
    EXPECT_EQ(system->CellOf(obj->GetStartPosition()), (engine::Vector3Int{4, -2, 0}));
    // Clearing first makes the count below come from this TakeArea call alone, whatever MakeObject
    // marked before.
    main->ClearAllTiles();
    system->TakeArea(*obj);
    EXPECT_EQ(main->CountTile("dead"), c.cells);
    EXPECT_TRUE(Dead(4, -2));
    // The far corner is start plus cells minus one: 3 by 2 from (4, -2) ends at (6, -1), and (7,
    // -2) is the first cell outside along x.
    EXPECT_TRUE(Dead(4 + c.n - 1, -2 + c.m - 1));
    EXPECT_FALSE(Dead(4 + c.n, -2));
    world->Destroy(obj->gameObject);
    Frames(1);
  }
}

TEST_F(BuildingSystemTest, TileBlocksRunXFastestAndGiveEmptyEntriesForEmptyCells) {
  main->SetTile({1, 0, 0}, {"a"});
  main->SetTile({0, 1, 0}, {"b"});
  // The block starts at (0, 0) and spans 2 by 2, so the index is x + 2 * y: cell (1, 0) is entry 1
  // and cell (0, 1) is entry 2.
  const auto tiles = system->GetTilesBlock({{0, 0, 0}, {2, 2, 1}}, *main);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_TRUE(tiles[0].empty());
  EXPECT_EQ(tiles[1].name, "a");
  EXPECT_EQ(tiles[2].name, "b");
  EXPECT_TRUE(tiles[3].empty());
}

TEST_F(BuildingSystemTest, OneRoadTileMakesTheWholeFootprintIllegalAndDeniesOnlyItsMarker) {
  PlaceableObject* obj = MakeObject("House", 2, 2, 0, 0, /*takeArea=*/false);
  EXPECT_TRUE(system->CanBePlaced(*obj));
  Road(1, 1);  // footprint index 3
  EXPECT_FALSE(system->CanBePlaced(*obj));
  // The per-cell test uses the same order, x fastest: cell (1, 1) of a footprint two wide is 1 + 2
  // * 1 = 3. Cells 0 to 2 stay legal although the footprint as a whole is refused.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(system->CanBePlaced(*obj, i), i != 3) << i;
  EXPECT_FALSE(system->CanBePlaced(*obj, 4)) << "past the footprint";
  EXPECT_FALSE(system->CanBePlaced(*obj, -1));

  // The markers show it while edit mode checks them.
  obj->ShowCells();
  obj->CheckCells();
  for (size_t i = 0; i < obj->cells.size(); ++i) {
    const Cell& cell = *obj->cells[i];
    EXPECT_EQ(cell.border->color, i == 3 ? cell.bDeniedColor : cell.bAccessColor) << i;
    EXPECT_EQ(cell.fill->color, i == 3 ? cell.fDeniedColor : cell.fAccessColor) << i;
  }
  // A marker that is hidden comes back in the access colours.
  obj->HideCells();
  // The road is still under marker 3, but a marker shows the result of the last CheckCells, and
  // none has run since it was hidden.
  obj->ShowCells();
  EXPECT_EQ(obj->cells[3]->border->color, obj->cells[3]->bAccessColor);
}

TEST_F(BuildingSystemTest, ADeadCellIsIllegalAndACellWithAnyOtherTileOrNoneIsFree) {
  PlaceableObject* obj = MakeObject("House", 2, 2, 0, 0, /*takeArea=*/false);
  main->SetTile({0, 0, 0}, {"grass"});
  roads->SetTile({1, 0, 0}, {"pavement"});  // not one of the road tiles
  EXPECT_TRUE(system->CanBePlaced(*obj));
  Paint("dead", 1, 0, 1, 0);
  EXPECT_FALSE(system->CanBePlaced(*obj));
  EXPECT_TRUE(system->CanBePlaced(*obj, 0));
  EXPECT_FALSE(system->CanBePlaced(*obj, 1));
}

TEST_F(BuildingSystemTest, TakingTwiceLeavesTakenClearingOnceFreesAndClearingErasesPaintedDeadGround) {
  PlaceableObject* a = MakeObject("A", 2, 2, 0, 0, false);
  PlaceableObject* b = MakeObject("B", 2, 2, 1, 1, false);  // overlaps a on cell (1, 1)
  Paint("dead", 0, 1, 0, 1);                                // painted blocked ground under a
  system->TakeArea(*a);
  system->TakeArea(*a);
  system->TakeArea(*b);
  // Two footprints of four cells share (1, 1), so 4 + 4 - 1 = 7. Neither the second take of a nor
  // the ground painted at (0, 1) adds to that.
  EXPECT_EQ(main->CountTile("dead"), 7);
  system->ClearArea(*a);
  EXPECT_FALSE(Dead(1, 1)) << "one bit per cell: clearing a frees b's cell too";
  EXPECT_FALSE(Dead(0, 1)) << "and the painted dead ground under it";
  EXPECT_TRUE(Dead(2, 2));
  EXPECT_EQ(main->CountTile("dead"), 3);
}

TEST_F(BuildingSystemTest, SnappingGivesTheCentreOfTheCellThatHoldsThePoint) {
  // World z becomes the cell's y. An x of -0.1 belongs to cell -1, so coordinates round down
  // rather than towards zero, and the height of 3 in the second point is dropped.
  EXPECT_EQ(system->SnapCoordinateToGrid({0.1f, 0, 5.7f}), CellCenter(0, 0));
  EXPECT_EQ(system->SnapCoordinateToGrid({-0.1f, 3, 6.0f}), CellCenter(-1, 1));
}

TEST_F(BuildingSystemTest, TheRandomCellIsNeverDeadNorARoadAndIsTheCellsOriginCorner) {
  // Everything but a cross of cells is dead, and half the cross is road.
  Paint("dead", -20, -20, 19, 19);
  main->BoxFill({}, {}, -20, 0, 19, 0);
  main->BoxFill({}, {}, 0, -20, 0, 19);
  for (int x = -20; x < 0; ++x)
    Road(x, 0);
  // The two strips leave 79 cells open and 20 of them are road, so 59 of 1600 can be returned. The
  // high limit makes it practically impossible for random tries to run out.
  system->randomCellAttempts = 100000;
  for (int i = 0; i < 200; ++i) {
    const auto corner = system->RandomCellPosition();
    ASSERT_TRUE(corner.has_value());
    // The corner lies on the border of neighbouring cells. The nudge of 0.01 moves the point
    // inside its own cell, so rounding cannot select the one beside it.
    const engine::Vector3Int cell = system->CellOf(*corner + engine::Vector3{0.01f, 0, 0.01f});
    EXPECT_FALSE(Dead(cell.x, cell.y));
    EXPECT_FALSE(roads->HasTile(cell));
    EXPECT_EQ(*corner, grid->CellToWorld(cell));
  }
}

TEST_F(BuildingSystemTest, TheRandomCellSearchGivesUpAfterItsAttemptsOnAFullGrid) {
  Paint("dead", -20, -20, 19, 19);
  system->randomCellAttempts = 50;
  EXPECT_FALSE(system->RandomCellPosition().has_value());
}

TEST_F(BuildingSystemTest, ThePointerRayHitsTheNearestColliderOrGivesTheOrigin) {
  engine::GameObject* cam = world->CreateObject("Camera");
  cam->transform.SetPosition({0, 50, 0});
  cam->transform.SetEulerAngles({90, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->isMain = true;
  system->cam = camera;
  world->Get<engine::Screen>().Resize(100, 100);
  world->Get<engine::Input>().MouseMove({50, 50});
  Frames(1);
  // With nothing to hit, the result is the zero vector, which a caller cannot tell from a real hit
  // at the origin.
  EXPECT_EQ(system->GetMouseWorldPosition(), engine::Vector3{});
  engine::GameObject* ground = world->CreateObject("Ground");
  auto* box = ground->AddComponent<engine::BoxCollider>();
  // A box one unit high centred at -0.5 has its top at y 0, straight below the camera, which is
  // where the hit is expected.
  box->center = {0, -0.5f, 0};
  box->size = {100, 1, 100};
  const engine::Vector3 hit = system->GetMouseWorldPosition();
  EXPECT_NEAR(hit.y, 0, 1e-4);
  EXPECT_NEAR(hit.x, 0, 1e-4);
}

}  // namespace
