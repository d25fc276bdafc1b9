/*
 * Snaps positions to a lattice anchored at this object and lists a square of such points for
 * display.
 */
#include "world/grid_controller.h"

#include "platform/fields.h"

void GridController::Describe(engine::Fields<GridController>& f) {
  f.add("size", &GridController::size);
}

engine::Vector3 GridController::GetNearestPointOnGrid(engine::Vector3 position) const {
  const engine::Vector3 own = transform().position();
  const engine::Vector3 offset = position - own;
  // With size 2, an offset of 3 gives 1.5, rounds to 2 and becomes 4; an offset of 5 gives 2.5 and
  // also becomes 4.
  const auto snap = [this](float v) { return engine::Mathf::RoundToEven(v / size) * size; };
  return engine::Vector3{snap(offset.x), snap(offset.y), snap(offset.z)} + own;
}

std::vector<engine::Vector3> GridController::GridPoints() const {
  std::vector<engine::Vector3> points;
  if (size <= 0) return points;
  // Truncated: size 3 gives 13 steps, so 169 points.
  const int steps = static_cast<int>(40.0f / size);
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps; ++j) {
      const float x = static_cast<float>(i) * size;
      const float z = static_cast<float>(j) * size;
      points.push_back(GetNearestPointOnGrid({x, 0, z}));
    }
  }
  return points;
}
