#pragma once
// A layout aid: the points of a square lattice of `size` units around this object. The
// editor-style debug view draws a small sphere at each of the 40 x 40 points.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

class GridController : public engine::Component {
 public:
  SEABED_COMPONENT(GridController)
  static void Describe(engine::Fields<GridController>& f);

  float size = 1;

  // Each coordinate: the offset from this object in units of `size`, rounded half to even.
  engine::Vector3 GetNearestPointOnGrid(engine::Vector3 position) const;
  // The lattice points of the square 0 <= x < 40, 0 <= z < 40, `size` apart, for a debug view.
  std::vector<engine::Vector3> GridPoints() const;
};
