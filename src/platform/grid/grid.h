#pragma once
// The world's cell grid and its tile layers. A Grid turns world positions into integer cells
// and back through its own transform; its swizzle says which world axis each cell axis runs
// along (XZY: cell x along world x, cell y along world z, cell z along world y, for a grid
// lying in the horizontal plane). Tilemaps are children of a Grid and hold named tiles per
// cell; a cell holds one tile or none.
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace engine {

enum class CellSwizzle { XYZ, XZY, YXZ, YZX, ZXY, ZYX };
template <>
struct EnumNames<CellSwizzle> {
  static constexpr std::array<const char*, 6> names{"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
};

// A tile by name; the empty name is "no tile".
struct TileRef {
  std::string name;
  bool empty() const { return name.empty(); }
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const TileRef&) const = default;
};
// Content names a tile by a string; null or "" is no tile.
template <>
struct Codec<TileRef> {
  static bool Read(const json& v, TileRef& out, FieldContext& ctx) {
    return Codec<std::string>::Read(v, out.name, ctx);
  }
  static json Write(const TileRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
  static std::string Name() { return "tile"; }
};

// An integer box: `position` is its lowest cell, `size` the number of cells along each axis.
struct BoundsInt {
  Vector3Int position{};
  Vector3Int size{};
  int volume() const { return size.x * size.y * size.z; }
  bool operator==(const BoundsInt&) const = default;
  static void Describe(StructFields<BoundsInt>& f);
};

class Grid : public Component {
 public:
  SEABED_COMPONENT(Grid)
  static void Describe(Fields<Grid>& f);

  Vector3 cellSize{1, 1, 0};
  Vector3 cellGap{};
  CellSwizzle cellSwizzle = CellSwizzle::XYZ;

  // The cell containing the point (rounded down on every axis). An axis whose cell size and
  // gap are both zero always gives 0.
  Vector3Int WorldToCell(Vector3 world) const;
  // The world position of the cell's origin corner.
  Vector3 CellToWorld(Vector3Int cell) const;
  // The middle of the cell's face: half a cell along cell x and y, none along cell z.
  Vector3 GetCellCenterWorld(Vector3Int cell) const;
  Vector3 LocalToCellInterpolated(Vector3 local) const;
  Vector3 CellToLocalInterpolated(Vector3 cell) const;
};

// A painted rectangle of content: cells from `from` to `to`, both included, hold `tile`.
struct TileArea {
  std::string tile;
  Vector3Int from{};
  Vector3Int to{};
  static void Describe(StructFields<TileArea>& f);
};

class Tilemap : public Component {
 public:
  SEABED_COMPONENT(Tilemap)
  static void Describe(Fields<Tilemap>& f);

  // Painted by content; applied when the layer wakes, before anything starts.
  std::vector<TileArea> areas;

  // The grid this layer belongs to: the nearest Grid on this object or above it.
  Grid* layoutGrid() const { return gameObject->GetComponentInParent<Grid>(); }
  Vector3Int WorldToCell(Vector3 world) const;
  Vector3 CellToWorld(Vector3Int cell) const;
  Vector3 GetCellCenterWorld(Vector3Int cell) const;

  TileRef GetTile(Vector3Int cell) const;
  bool HasTile(Vector3Int cell) const;
  // An empty tile erases the cell.
  void SetTile(Vector3Int cell, const TileRef& tile);
  // Fills the rectangle from (startX, startY) to (endX, endY), both ends included, in the
  // layer z of `position`; an empty tile erases it. The corners may come in either order.
  void BoxFill(Vector3Int position, const TileRef& tile, int startX, int startY, int endX, int endY);
  // Tiles of a box, x fastest, then y, then z; empty entries for empty cells.
  std::vector<TileRef> GetTilesBlock(const BoundsInt& bounds) const;
  // Sets the box from a list in the same order; missing entries erase.
  void SetTilesBlock(const BoundsInt& bounds, const std::vector<TileRef>& tiles);
  void ClearAllTiles();
  int tileCount() const { return static_cast<int>(tiles_.size()); }
  // Every painted cell, in z, y, x order (for drawing and the runner).
  std::vector<std::pair<Vector3Int, TileRef>> AllTiles() const;
  // How many cells hold a tile of that name.
  int CountTile(const std::string& name) const;

  void Awake() override;

 private:
  using Key = std::tuple<int, int, int>;  // z, y, x
  static Key KeyOf(Vector3Int c) { return {c.z, c.y, c.x}; }
  std::map<Key, std::string> tiles_;
};

}  // namespace engine
