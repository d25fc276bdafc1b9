/*
 * Checks how a grid turns world positions into cells and back, and how tile layers store, fill and
 * copy tiles. The fixture builds a grid object with one tile layer as its child, and the layer
 * takes its layout from that parent. Later tests add fills, block reads whose order matters to
 * whoever writes the block back, and a grid built from a template, where painting is part of
 * instantiation and needs no frame to run.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/grid/grid.h"
#include "platform/platform_types.h"
#include "platform/template.h"
#include "platform/world.h"

namespace engine {
// Readable cells in failure messages.
inline void PrintTo(const Vector3Int& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace engine

namespace {

using engine::BoundsInt;
using engine::Grid;
using engine::Tilemap;
using engine::TileRef;
using engine::Vector3;
using engine::Vector3Int;
using engine::World;

// The world's layout: 5.8-unit cells on the horizontal plane, world x -> cell x, world z -> cell y.
class GridTest : public ::testing::Test {
 protected:
  // cellSize is given along the cell's own axes. Its third value is the depth, which this swizzle
  // lays on world y, so 0 makes the cells flat and keeps corners and centres level.
  void SetUp() override {
    gridObject = world.CreateObject("Grid");
    grid = gridObject->AddComponent<Grid>();
    grid->cellSize = {5.8f, 5.8f, 0};
    grid->cellSwizzle = engine::CellSwizzle::XZY;
    tilemap = world.CreateObject("Main", gridObject)->AddComponent<Tilemap>();
  }
  World world;
  engine::GameObject* gridObject = nullptr;
  Grid* grid = nullptr;
  Tilemap* tilemap = nullptr;
};

// Multiples of 5.8 are not exact in float, so positions are compared within 1e-4 on each axis.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(GridTest, WorldToCellRoundsDownOnTheHorizontalAxes) {
  struct Case {
    Vector3 world;
    Vector3Int cell;
  };
  // The index is the floor of position over 5.8, not a cut toward zero: -0.01 gives -1, and -5.81
  // gives -2. A position on a boundary belongs to the cell that begins there, so 17.4 gives 3 and
  // -17.4 gives -3.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{5.79f, 12, 5.81f}, {0, 1, 0}},  // height does not matter
      {{-0.01f, 0, -5.8f}, {-1, -1, 0}},
      {{-5.81f, -3, 0.5f}, {-2, 0, 0}},
      {{17.4f, 0, -17.4f}, {3, -3, 0}},  // exactly on boundaries
      {{-116, 0, 110.2f}, {-20, 19, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid->WorldToCell(c.world), c.cell) << c.world.ToString();
}

TEST_F(GridTest, CellCornerAndCentreAndTheWayBack) {
  ExpectNear(grid->CellToWorld({-2, 3, 0}), {-11.6f, 0, 17.4f});
  // Corner plus half a cell: -11.6 + 2.9 = -8.7 and 17.4 + 2.9 = 20.3.
  ExpectNear(grid->GetCellCenterWorld({-2, 3, 0}), {-8.7f, 0, 20.3f});
  for (int x = -20; x < 20; x += 3) {
    for (int y = -20; y < 20; y += 7) {
      const Vector3Int cell{x, y, 0};
      // The corner is the delicate case, since it lies right on the boundary and a rounding error
      // downward would land in the neighbouring cell.
      EXPECT_EQ(grid->WorldToCell(grid->CellToWorld(cell)), cell);
      EXPECT_EQ(grid->WorldToCell(grid->GetCellCenterWorld(cell)), cell);
      // The corner and the centre are half a cell apart on x and z, level on y.
      const Vector3 offset = grid->GetCellCenterWorld(cell) - grid->CellToWorld(cell);
      ExpectNear(offset, {2.9f, 0, 2.9f});
    }
  }
}

TEST_F(GridTest, TheGridObjectsTransformMovesTheCells) {
  gridObject->transform.localPosition = {1, 2, 3};
  EXPECT_EQ(grid->WorldToCell({1, 0, 3}), (Vector3Int{0, 0, 0}));
  // The object's position is taken off before dividing: 0.9 - 1 = -0.1, which rounds down to -1.
  EXPECT_EQ(grid->WorldToCell({0.9f, 0, 3}), (Vector3Int{-1, 0, 0}));
  ExpectNear(grid->CellToWorld({1, 1, 0}), {6.8f, 2, 8.8f});
  EXPECT_EQ(tilemap->WorldToCell({6.8f, 0, 8.8f}), (Vector3Int{1, 1, 0})) << "a tile layer uses its grid";
}

TEST_F(GridTest, BoxFillCoversBothEndsAndAnEmptyTileErases) {
  const TileRef dead{"dead"};
  // Both corners are included, so x 2 to 4 and y 1 to 2 make 3 * 2 = 6 tiles.
  tilemap->BoxFill({2, 1, 0}, dead, 2, 1, 4, 2);
  EXPECT_EQ(tilemap->tileCount(), 6);
  for (int x = 2; x <= 4; ++x) {
    for (int y = 1; y <= 2; ++y)
      EXPECT_EQ(tilemap->GetTile({x, y, 0}), dead);
  }
  EXPECT_FALSE(tilemap->HasTile({5, 2, 0}));
  EXPECT_FALSE(tilemap->HasTile({2, 1, 1})) << "other layers of z are untouched";
  tilemap->BoxFill({2, 1, 0}, dead, 2, 1, 4, 2);
  EXPECT_EQ(tilemap->tileCount(), 6) << "filling twice changes nothing";
  // Erases x 3 to 4 and y 1 to 2, four of the six tiles, and leaves the column at x 2.
  tilemap->BoxFill({3, 2, 0}, TileRef{}, 4, 2, 3, 1);  // corners in either order
  EXPECT_EQ(tilemap->tileCount(), 2);
  EXPECT_TRUE(tilemap->HasTile({2, 1, 0}));
  EXPECT_TRUE(tilemap->HasTile({2, 2, 0}));
  EXPECT_TRUE(tilemap->GetTile({3, 1, 0}).empty());
  tilemap->ClearAllTiles();
  EXPECT_EQ(tilemap->tileCount(), 0);
}

TEST_F(GridTest, TileBlocksRunXFastestThenYThenZ) {
  tilemap->SetTile({-1, 0, 0}, TileRef{"a"});
  tilemap->SetTile({0, 0, 0}, TileRef{"b"});
  tilemap->SetTile({-1, 1, 0}, TileRef{"c"});
  tilemap->SetTile({0, 1, 1}, TileRef{"d"});
  // The second triple is a size, not an end corner: x -1 to 0, y 0 to 1, z 0 to 1. A tile's index
  // is (x + 1) + 2 * y + 4 * z, so d at (0, 1, 1) comes last, at 7.
  const BoundsInt box{{-1, 0, 0}, {2, 2, 2}};
  std::vector<std::string> names;
  for (const TileRef& t : tilemap->GetTilesBlock(box))
    names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "", "", "", "", "d"}));

  Tilemap* copy = world.CreateObject("Copy", gridObject)->AddComponent<Tilemap>();
  // The old tile lies inside the block and must give way to b. The count of 4 also shows that the
  // block's empty entries add no tiles.
  copy->SetTile({0, 0, 0}, TileRef{"old"});
  copy->SetTilesBlock(box, tilemap->GetTilesBlock(box));
  EXPECT_EQ(copy->GetTilesBlock(box), tilemap->GetTilesBlock(box));
  EXPECT_EQ(copy->tileCount(), 4);
  EXPECT_TRUE(tilemap->GetTilesBlock({{0, 0, 0}, {0, 3, 1}}).empty());
}

TEST(TilemapContent, PaintedAreasAreThereBeforeAnythingStarts) {
  // The template names its components by text, so their types have to be registered before
  // Instantiate looks them up.
  engine::RegisterPlatformTypes(engine::TypeRegistry::Global());
  World world;
  engine::TemplateNode root;
  root.name = "Grid";
  root.components.push_back({"Grid", {{"cellSize", {5.8, 5.8, 0}}, {"cellSwizzle", "XZY"}}});
  engine::TemplateNode layer;
  layer.name = "Main";
  layer.components.push_back({"Tilemap",
                              {{"areas",
                                {{{"tile", "dead"}, {"from", {-2, -2, 0}}, {"to", {1, 0, 0}}},
                                 {{"tile", "road"}, {"from", {0, 0, 0}}, {"to", {0, 0, 0}}}}}}});
  root.children.push_back(layer);
  std::string error;
  engine::GameObject* built = world.Instantiate(root, nullptr, &error);
  ASSERT_TRUE(built) << error;
  auto* map = built->Find("Main")->GetComponent<Tilemap>();
  // The first area covers 4 * 3 = 12 cells, and the road tile takes one of them.
  EXPECT_EQ(map->CountTile("dead"), 11);
  EXPECT_EQ(map->GetTile({0, 0, 0}).name, "road") << "later areas paint over earlier ones";
  EXPECT_EQ(map->WorldToCell({-0.1f, 0, -0.1f}), (Vector3Int{-1, -1, 0}));

  engine::TemplateNode bad = layer;
  // A key the area does not know, here "form", must fail the whole build and be named in the
  // error.
  bad.components[0].fields = {{"areas", {{{"tile", "dead"}, {"form", {0, 0, 0}}}}}};
  EXPECT_FALSE(world.Instantiate(bad, built, &error));
  EXPECT_NE(error.find("form"), std::string::npos) << error;
}

}  // namespace
