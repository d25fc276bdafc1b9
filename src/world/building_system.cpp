/*
 * Converts between world points and grid cells, and decides whether a footprint may stand
 * somewhere by reading two tile layers, one for taken cells and one for roads. A start position
 * and a size become a box of cells in Area; the placement tests read that box, and TakeArea and
 * ClearArea write the same rectangle through Fill. The tiles themselves are the only state about
 * occupancy, so a test sees a change as soon as it is written. Awake has to run before other code
 * can reach this object as a service.
 */
#include "world/building_system.h"

#include <algorithm>
#include <cstdlib>

#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/world.h"
#include "world/camera_controller.h"
#include "world/placeable_object.h"

void BuildingSystem::Describe(engine::Fields<BuildingSystem>& f) {
  f.add("gridLayout", &BuildingSystem::gridLayout);
  f.add("mainTilemap", &BuildingSystem::mainTilemap);
  f.add("roadTilemap", &BuildingSystem::roadTilemap);
  f.add("deadZone", &BuildingSystem::deadZone);
  f.add("roads", &BuildingSystem::roads);
  f.add("cam", &BuildingSystem::cam);
  f.add("randomCellRange", &BuildingSystem::randomCellRange);
  f.add("randomCellStep", &BuildingSystem::randomCellStep);
  f.add("randomCellAttempts", &BuildingSystem::randomCellAttempts);
  f.property("grid", [](const BuildingSystem& b) { return b.grid; });
}

void BuildingSystem::Awake() {
  world().SetService(this);
  // A camera set in content wins; the main camera only fills an empty reference.
  if (!cam) cam = CameraController::MainCamera(world());
  if (gridLayout) grid = gridLayout->gameObject->GetComponent<engine::Grid>();
}

// With cam empty the main camera is looked up again on each call, so one that appears after Awake
// is still used. Having no camera gives the same origin as a ray that hits nothing.
engine::Vector3 BuildingSystem::GetMouseWorldPosition() const {
  const engine::Camera* camera = cam ? cam.get() : CameraController::MainCamera(world());
  if (!camera) return {};
  engine::World& w = world();
  const engine::Ray ray = camera->ScreenPointToRay(w.Get<engine::Input>().pointerPosition());
  const auto hit = w.Get<engine::Physics>().Raycast(ray);
  return hit ? hit->point : engine::Vector3{};
}

engine::Vector3Int BuildingSystem::CellOf(engine::Vector3 world) const {
  return gridLayout ? gridLayout->WorldToCell(world) : engine::Vector3Int{};
}

// The cell comes from gridLayout and its centre from grid, or from gridLayout again when Awake
// found no Grid. Without a layout the position comes back unchanged.
engine::Vector3 BuildingSystem::SnapCoordinateToGrid(engine::Vector3 position) const {
  if (!gridLayout) return position;
  const engine::Grid& g = grid ? *grid : *gridLayout;
  return g.GetCellCenterWorld(gridLayout->WorldToCell(position));
}

std::vector<engine::TileRef> BuildingSystem::GetTilesBlock(const engine::BoundsInt& area,
                                                           const engine::Tilemap& tilemap) const {
  std::vector<engine::TileRef> tiles;
  // The clamp matters because a negative volume cast to size_t would ask for an enormous reserve.
  tiles.reserve(static_cast<size_t>(std::max(0, area.volume())));
  for (int z = 0; z < area.size.z; ++z) {
    for (int y = 0; y < area.size.y; ++y) {
      for (int x = 0; x < area.size.x; ++x) {
        tiles.push_back(tilemap.GetTile({area.position.x + x, area.position.y + y, 0}));
      }
    }
  }
  return tiles;
}

// Turns a count of cell steps into a count of cells on x and y, while z stays a plain count. A
// start in cell (4, 7) with size (2, 1, 1) gives a 3 x 2 x 1 box: cells x 4 to 6 and y 7 to 8.
engine::BoundsInt BuildingSystem::Area(engine::Vector3 startPosition, engine::Vector3Int size) const {
  engine::BoundsInt area;
  area.position = CellOf(startPosition);
  area.size = {size.x + 1, size.y + 1, size.z};
  return area;
}

bool BuildingSystem::CanBePlaced(const PlaceableObject& placeableObject) const {
  return CanBePlaced(placeableObject.GetStartPosition(), placeableObject.Size);
}

bool BuildingSystem::CanBePlaced(const PlaceableObject& placeableObject, int index) const {
  return CanBePlaced(placeableObject.GetStartPosition(), placeableObject.Size, index);
}

// Edit mode asks these every frame, once for the footprint and once per marker, so they look at
// the cells themselves rather than copying the area's tiles into blocks first. The answers are
// those of the blocks (GetTilesBlock): cell `index` is x fastest, then y, and the box's z only
// repeats the layer at z 0.
bool BuildingSystem::CellIsFree(engine::Vector3Int cell) const {
  return !IsDead(mainTilemap->GetTile(cell)) && !CheckRoads(roadTilemap->GetTile(cell));
}

bool BuildingSystem::CanBePlaced(engine::Vector3 startPosition, engine::Vector3Int size) const {
  return WhatBlocks(startPosition, size) == PlaceBlock::None;
}

// Cells are scanned row by row and the first blocked one decides the answer. Within one cell the
// road is tested first, so a cell that is both reports Road, but a taken cell met earlier hides a
// road further on.
PlaceBlock BuildingSystem::WhatBlocks(engine::Vector3 startPosition, engine::Vector3Int size) const {
  if (!mainTilemap || !roadTilemap) return PlaceBlock::None;
  const engine::BoundsInt area = Area(startPosition, size);
  // An empty box, such as the zero width that a size.x of -1 gives, has no cell that could block,
  // so it counts as placeable; the one-cell test answers false for the same box.
  if (area.size.x <= 0 || area.size.y <= 0 || area.size.z <= 0) return PlaceBlock::None;
  for (int y = 0; y < area.size.y; ++y) {
    for (int x = 0; x < area.size.x; ++x) {
      const engine::Vector3Int cell{area.position.x + x, area.position.y + y, 0};
      if (CheckRoads(roadTilemap->GetTile(cell))) return PlaceBlock::Road;
      if (IsDead(mainTilemap->GetTile(cell))) return PlaceBlock::Taken;
    }
  }
  return PlaceBlock::None;
}

bool BuildingSystem::CanBePlaced(engine::Vector3 startPosition, engine::Vector3Int size, int index) const {
  if (!mainTilemap || !roadTilemap) return true;
  const engine::BoundsInt area = Area(startPosition, size);
  if (area.size.x <= 0 || area.size.y <= 0 || area.size.z <= 0) return false;
  if (index < 0 || index >= area.volume()) return false;
  // The guards above keep this divisor from being zero. In a 3 x 2 box with two layers, index 10
  // becomes 10 % 6 = 4, which is x 4 % 3 = 1 and y 4 / 3 = 1, the same cell as index 4.
  const int inLayer = index % (area.size.x * area.size.y);
  return CellIsFree({area.position.x + inLayer % area.size.x, area.position.y + inLayer / area.size.x, 0});
}

// The last two arguments name the far corner itself, not one past it, so the rectangle matches the
// box from Area: start (4, 7) and size (2, 1) end at (6, 8). Changing one without the other would
// leave cells tested but never marked.
void BuildingSystem::Fill(engine::Vector3 startPosition, engine::Vector3Int size,
                          const engine::TileRef& tile) {
  if (!mainTilemap) return;
  const engine::Vector3Int start = CellOf(startPosition);
  mainTilemap->BoxFill(start, tile, start.x, start.y, start.x + size.x, start.y + size.y);
}

void BuildingSystem::TakeArea(engine::Vector3 startPosition, engine::Vector3Int size) {
  Fill(startPosition, size, deadZone);
}

void BuildingSystem::ClearArea(engine::Vector3 startPosition, engine::Vector3Int size) {
  Fill(startPosition, size, engine::TileRef{});
}

void BuildingSystem::TakeArea(const PlaceableObject& owner) {
  TakeArea(owner.GetStartPosition(), owner.Size);
}

void BuildingSystem::ClearArea(const PlaceableObject& owner) {
  ClearArea(owner.GetStartPosition(), owner.Size);
}

bool BuildingSystem::CheckRoads(const std::vector<engine::TileRef>& tiles) const {
  return std::any_of(tiles.begin(), tiles.end(), [this](const engine::TileRef& t) { return CheckRoads(t); });
}

bool BuildingSystem::CheckRoads(const engine::TileRef& tile) const {
  // Without this an empty entry in roads would match bare ground and block every cell that has no
  // road tile.
  if (tile.empty()) return false;
  return std::find(roads.begin(), roads.end(), tile) != roads.end();
}

std::optional<engine::Vector3> BuildingSystem::RandomCellPosition() const {
  if (!gridLayout) return std::nullopt;
  engine::World& w = world();
  const engine::Vector3 p = transform().position();
  // The bounded count ends the search on a full map. With a step of 5.8, draws of 3 and -2 try the
  // point 17.4 units along x and -11.6 along z from this object; a layer that is not set rules
  // nothing out.
  for (int attempt = 0; attempt < randomCellAttempts; ++attempt) {
    const int a = w.random.Range(-randomCellRange, randomCellRange);
    const int c = w.random.Range(-randomCellRange, randomCellRange);
    const engine::Vector3 candidate{p.x + randomCellStep * static_cast<float>(a), p.y,
                                    p.z + randomCellStep * static_cast<float>(c)};
    const engine::Vector3Int cell = gridLayout->WorldToCell(candidate);
    if (mainTilemap && IsDead(mainTilemap->GetTile(cell))) continue;
    if (roadTilemap && CheckRoads(roadTilemap->GetTile(cell))) continue;
    return gridLayout->CellToWorld(cell);
  }
  return std::nullopt;
}

// The corners are in the collider's local space and go round the face: 0 to 1 runs along x and 0
// to 3 along z. SizeInCells relies on this order.
std::array<engine::Vector3, 4> BuildingSystem::ColliderVertices(const engine::BoxCollider& collider) {
  const engine::Vector3 c = collider.center;
  const engine::Vector3 h = collider.size * 0.5f;
  return {engine::Vector3{c.x - h.x, c.y - h.y, c.z - h.z}, engine::Vector3{c.x + h.x, c.y - h.y, c.z - h.z},
          engine::Vector3{c.x + h.x, c.y - h.y, c.z + h.z}, engine::Vector3{c.x - h.x, c.y - h.y, c.z + h.z}};
}

// Each corner is moved to world space and then to its cell before measuring. Corners 0, 1 and 3 in
// cells (4, 7), (6, 7) and (4, 8) give (2, 1, 1). Without a layout every corner lands in cell
// zero, and the size (0, 0, 1) still covers one cell.
engine::Vector3Int BuildingSystem::SizeInCells(const engine::Transform& owner,
                                               const std::array<engine::Vector3, 4>& vertices) const {
  std::array<engine::Vector3Int, 4> cells{};
  for (size_t i = 0; i < 4; ++i)
    cells[i] = CellOf(owner.TransformPoint(vertices[i]));
  return {std::abs(cells[0].x - cells[1].x), std::abs(cells[0].y - cells[3].y), 1};
}
