/*
 * Converts between world positions and integer cells, and stores named tiles per cell in a sorted
 * map. World points pass through the grid's transform into local space, are divided by cell size
 * plus gap along swizzled axes, then floored; the way back multiplies and transforms out. Tilemap
 * conversions delegate to the Grid found on the object or its ancestors. Tile writes other than a
 * full clear go through SetTile, which keeps empty names out of the map, so an entry's presence
 * alone means the cell is painted.
 */
#include "platform/grid/grid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/fields.h"

namespace engine {

void BoundsInt::Describe(StructFields<BoundsInt>& f) {
  f.add("position", &BoundsInt::position);
  f.add("size", &BoundsInt::size);
}

void TileArea::Describe(StructFields<TileArea>& f) {
  f.add("tile", &TileArea::tile);
  f.add("from", &TileArea::from);
  f.add("to", &TileArea::to);
}

void Grid::Describe(Fields<Grid>& f) {
  f.add("cellSize", &Grid::cellSize);
  f.add("cellGap", &Grid::cellGap);
  f.add("cellSwizzle", &Grid::cellSwizzle);
}

void Tilemap::Describe(Fields<Tilemap>& f) {
  f.add("areas", &Tilemap::areas);
  // The count is computed from the tile map through a getter, since no member holds it.
  f.property("tileCount", [](const Tilemap& t) { return t.tileCount(); });
}

namespace {
// Which local axis each cell axis runs along.
std::array<int, 3> Axes(CellSwizzle s) {
  // Entry i is the local axis for cell axis i: YZX gives {1, 2, 0}, so cell x runs along local y,
  // cell y along z and cell z along x.
  switch (s) {
    case CellSwizzle::XYZ:
      return {0, 1, 2};
    case CellSwizzle::XZY:
      return {0, 2, 1};
    case CellSwizzle::YXZ:
      return {1, 0, 2};
    case CellSwizzle::YZX:
      return {1, 2, 0};
    case CellSwizzle::ZXY:
      return {2, 0, 1};
    case CellSwizzle::ZYX:
      return {2, 1, 0};
  }
  // Reached only for a value outside the enumerators; it then behaves as XYZ.
  return {0, 1, 2};
}

// Cell positions that come back from CellToWorld sit exactly on a boundary; float rounding may
// put them a hair below it, which must not drop them into the previous cell.
constexpr float kBoundarySlack = 1e-4f;
}  // namespace

Vector3 Grid::LocalToCellInterpolated(Vector3 local) const {
  const auto axes = Axes(cellSwizzle);
  Vector3 cell{};
  for (int i = 0; i < 3; ++i) {
    const float step = cellSize[i] + cellGap[i];
    // The default cellSize has z = 0, so a zero step is normal for a flat grid and must not be
    // divided by.
    cell[i] = std::fabs(step) < 1e-12f ? 0.0f : local[axes[static_cast<size_t>(i)]] / step;
  }
  return cell;
}

Vector3 Grid::CellToLocalInterpolated(Vector3 cell) const {
  const auto axes = Axes(cellSwizzle);
  Vector3 local{};
  // Undoes LocalToCellInterpolated, except that an axis with a zero step always lands on local 0.
  for (int i = 0; i < 3; ++i)
    local[axes[static_cast<size_t>(i)]] = cell[i] * (cellSize[i] + cellGap[i]);
  return local;
}

Vector3Int Grid::WorldToCell(Vector3 world) const {
  const Vector3 c = LocalToCellInterpolated(transform().InverseTransformPoint(world));
  // Floor, not a plain cast, which would truncate toward zero and put -0.5 in cell 0 instead of
  // -1. With the slack, 2.99995 becomes cell 3.
  auto down = [](float v) { return static_cast<int>(std::floor(v + kBoundarySlack)); };
  return {down(c.x), down(c.y), down(c.z)};
}

Vector3 Grid::CellToWorld(Vector3Int cell) const {
  const Vector3 c{static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)};
  return transform().TransformPoint(CellToLocalInterpolated(c));
}

Vector3 Grid::GetCellCenterWorld(Vector3Int cell) const {
  // Half a cell (not half a step): the gap lies beyond the cell.
  const auto axes = Axes(cellSwizzle);
  Vector3 local = CellToLocalInterpolated(
      {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)});
  // With size 2 and gap 1 along x, cell 1 starts at local 3 and its centre is at 4.
  local[axes[0]] += cellSize.x / 2;
  local[axes[1]] += cellSize.y / 2;
  return transform().TransformPoint(local);
}

// Tilemap ----------------------------------------------------------------------------------------

void Tilemap::Awake() {
  // Areas are painted in list order, so where two overlap the later one wins.
  for (const TileArea& area : areas) {
    BoxFill({area.from.x, area.from.y, area.from.z}, TileRef{area.tile}, area.from.x, area.from.y, area.to.x,
            area.to.y);
  }
}

Vector3Int Tilemap::WorldToCell(Vector3 world) const {
  const Grid* g = layoutGrid();
  // Without a grid the result is cell (0, 0, 0), which callers can't tell from a real hit on that
  // cell.
  return g ? g->WorldToCell(world) : Vector3Int{};
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const {
  const Grid* g = layoutGrid();
  return g ? g->CellToWorld(cell) : Vector3{};
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const {
  const Grid* g = layoutGrid();
  return g ? g->GetCellCenterWorld(cell) : Vector3{};
}

TileRef Tilemap::GetTile(Vector3Int cell) const {
  // Uses find because operator[] would insert an empty entry for an unpainted cell, and can't be
  // called on a const map.
  auto it = tiles_.find(KeyOf(cell));
  return it == tiles_.end() ? TileRef{} : TileRef{it->second};
}

bool Tilemap::HasTile(Vector3Int cell) const {
  return tiles_.count(KeyOf(cell)) != 0;
}

void Tilemap::SetTile(Vector3Int cell, const TileRef& tile) {
  if (tile.empty()) {
    // Erasing instead of storing an empty name keeps HasTile, tileCount and AllTiles correct.
    tiles_.erase(KeyOf(cell));
  } else {
    tiles_[KeyOf(cell)] = tile.name;
  }
}

void Tilemap::BoxFill(Vector3Int position, const TileRef& tile, int startX, int startY, int endX, int endY) {
  // Corners (3, 1) and (1, 0) become x 1..3 and y 0..1, six cells. Only z is taken from
  // `position`.
  const int x0 = std::min(startX, endX), x1 = std::max(startX, endX);
  const int y0 = std::min(startY, endY), y1 = std::max(startY, endY);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x)
      SetTile({x, y, position.z}, tile);
  }
}

std::vector<TileRef> Tilemap::GetTilesBlock(const BoundsInt& b) const {
  std::vector<TileRef> out;
  // Must precede the reserve: a negative volume cast to size_t would ask for an enormous
  // allocation.
  if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0) return out;
  out.reserve(static_cast<size_t>(b.volume()));
  for (int z = 0; z < b.size.z; ++z) {
    for (int y = 0; y < b.size.y; ++y) {
      for (int x = 0; x < b.size.x; ++x)
        out.push_back(GetTile(b.position + Vector3Int{x, y, z}));
    }
  }
  return out;
}

void Tilemap::SetTilesBlock(const BoundsInt& b, const std::vector<TileRef>& tiles) {
  // Advances with x even when the list has run out. For size (2, 2, 1), entry 3 goes to offset (1,
  // 1, 0); surplus entries are ignored.
  size_t i = 0;
  for (int z = 0; z < b.size.z; ++z) {
    for (int y = 0; y < b.size.y; ++y) {
      for (int x = 0; x < b.size.x; ++x, ++i)
        SetTile(b.position + Vector3Int{x, y, z}, i < tiles.size() ? tiles[i] : TileRef{});
    }
  }
}

void Tilemap::ClearAllTiles() {
  tiles_.clear();
}

std::vector<std::pair<Vector3Int, TileRef>> Tilemap::AllTiles() const {
  std::vector<std::pair<Vector3Int, TileRef>> out;
  out.reserve(tiles_.size());
  for (const auto& [key, name] : tiles_) {
    // Keys are stored as z, y, x, so the elements are read back in reverse.
    out.push_back({Vector3Int{std::get<2>(key), std::get<1>(key), std::get<0>(key)}, TileRef{name}});
  }
  return out;
}

int Tilemap::CountTile(const std::string& name) const {
  // Scans the whole map on each call, as tiles are indexed by cell and not by name.
  return static_cast<int>(
      std::count_if(tiles_.begin(), tiles_.end(), [&](const auto& e) { return e.second == name; }));
}

}  // namespace engine
