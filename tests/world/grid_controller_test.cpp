/*
 * Checks that a point snaps to the nearest whole step counted from the component's own object, not
 * from the world origin.
 */
#include <gtest/gtest.h>

#include "world/grid_controller.h"
#include "world_support.h"

namespace {

class GridControllerTest : public worldtest::GridWorld {};

TEST_F(GridControllerTest, PointsSnapToTheLatticeAroundTheObjectWithHalvesToEven) {
  engine::GameObject* o = world->CreateObject("Lattice");
  o->transform.SetPosition({1, 0, 1});
  auto* lattice = o->AddComponent<GridController>();
  lattice->size = 2;
  // Offsets 3 and 5 are 1.5 and 2.5 steps: to even they go to 2 and 2.
  EXPECT_EQ(lattice->GetNearestPointOnGrid({4, 0.4f, 6}), (engine::Vector3{5, 0, 5}));
  // -1.9 is -0.95 steps, which rounds to -1, so x becomes 1 - 2.
  EXPECT_EQ(lattice->GetNearestPointOnGrid({-0.9f, 0, 1}), (engine::Vector3{-1, 0, 1}));
  EXPECT_EQ(lattice->GridPoints().size(), 20u * 20u);
}

}  // namespace
