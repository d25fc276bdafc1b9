#pragma once
// The world grid on which every building, land field and obstacle stands. It turns the pointer
// into a ground point, snaps points to cell centres, and keeps which cells are taken: not in a
// table of its own but as the dead-zone tile in the occupancy layer, one bit per cell shared by
// painted blocked ground and every owner (two owners of one cell are not told apart, so clearing
// one frees the other's cells too). Roads live in a layer of their own and are never built on.
//
// An owner's footprint comes from its box collider: the four corners of the collider's bottom
// face, turned into cells; Size counts cell steps, so it covers (Size.x + 1) x (Size.y + 1)
// cells from the cell of corner 0. The grid maps world x to cell x and world z to cell y.
#include <array>
#include <optional>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/grid/grid.h"
#include "platform/math.h"

namespace engine {
class BoxCollider;
}
class PlaceableObject;

// What keeps a footprint from being placed (the greyed tick's note says which).
enum class PlaceBlock { None, Road, Taken };

class BuildingSystem : public engine::Component {
 public:
  SEABED_COMPONENT(BuildingSystem)
  static void Describe(engine::Fields<BuildingSystem>& f);

  // The last one created (a later one replaces an earlier one).

  engine::Ref<engine::Grid> gridLayout;
  engine::Ref<engine::Tilemap> mainTilemap;
  engine::Ref<engine::Tilemap> roadTilemap;
  engine::TileRef deadZone;
  std::vector<engine::TileRef> roads;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Grid> grid;
  // The random free cell is drawn from a square lattice of 2 x randomCellRange steps of
  // randomCellStep units around this object, at most randomCellAttempts times.
  int randomCellRange = 20;
  float randomCellStep = 5.8f;
  int randomCellAttempts = 200;

  // The point where a ray from the camera through the pointer first hits anything, or (0, 0, 0).
  engine::Vector3 GetMouseWorldPosition() const;
  // The centre of the cell that contains the position.
  engine::Vector3 SnapCoordinateToGrid(engine::Vector3 position) const;
  // Tiles of the box, x fastest, then y; the box's z only repeats rows (every entry is read at z 0).
  std::vector<engine::TileRef> GetTilesBlock(const engine::BoundsInt& area,
                                             const engine::Tilemap& tilemap) const;

  // Whether the whole footprint may be placed: no cell is dead and no cell holds a road.
  bool CanBePlaced(const PlaceableObject& placeableObject) const;
  // The test for the one cell at `index` of the footprint (x fastest, then y).
  bool CanBePlaced(const PlaceableObject& placeableObject, int index) const;
  bool CanBePlaced(engine::Vector3 startPosition, engine::Vector3Int size) const;
  // The first thing found on the footprint that keeps it from being placed: a road, or a cell
  // that is taken (a building, a site, the water's edge); None when it can be placed.
  PlaceBlock WhatBlocks(engine::Vector3 startPosition, engine::Vector3Int size) const;
  bool CanBePlaced(engine::Vector3 startPosition, engine::Vector3Int size, int index) const;

  // Marks (or erases) the footprint's cells in the occupancy layer. Both are idempotent.
  void TakeArea(const PlaceableObject& owner);
  void ClearArea(const PlaceableObject& owner);
  void TakeArea(engine::Vector3 startPosition, engine::Vector3Int size);
  void ClearArea(engine::Vector3 startPosition, engine::Vector3Int size);

  bool CheckRoads(const std::vector<engine::TileRef>& tiles) const;
  bool CheckRoads(const engine::TileRef& tile) const;
  bool IsDead(const engine::TileRef& tile) const { return !tile.empty() && tile == deadZone; }

  // The origin corner of a random cell that is neither dead nor on a road, or nothing when
  // randomCellAttempts draws found none.
  std::optional<engine::Vector3> RandomCellPosition() const;

  // Footprint helpers shared by every owner of cells (objects, land fields, obstacles).
  static std::array<engine::Vector3, 4> ColliderVertices(const engine::BoxCollider& collider);
  engine::Vector3Int SizeInCells(const engine::Transform& owner,
                                 const std::array<engine::Vector3, 4>& vertices) const;
  engine::Vector3Int CellOf(engine::Vector3 world) const;

  void Awake() override;

 private:
  engine::BoundsInt Area(engine::Vector3 startPosition, engine::Vector3Int size) const;
  // Neither dead nor on a road (both layers present).
  bool CellIsFree(engine::Vector3Int cell) const;
  void Fill(engine::Vector3 startPosition, engine::Vector3Int size, const engine::TileRef& tile);
};
