/*
 * Checks that a safe area in pixels becomes anchor fractions of the screen as soon as the filter
 * is added, with no frame run.
 */
#include <gtest/gtest.h>

#include "ambient/safe_area_filter.h"
#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace {

TEST(SafeAreaFilterTest, AnchorsFollowTheSafeAreaInScreenFractions) {
  engine::World world;
  auto& screen = world.Get<engine::Screen>();
  screen.Resize(1080, 2340);
  screen.safeArea = engine::Rect{0, 80, 1080, 2180};
  engine::GameObject* filter = world.CreateObject("SafeAreaFilter");
  auto* rect = filter->AddComponent<engine::RectTransform>();
  filter->AddComponent<SafeAreaFilter>();
  EXPECT_NEAR(rect->anchorMin.x, 0, 1e-6);
  EXPECT_NEAR(rect->anchorMin.y, 0.0342, 1e-4);
  EXPECT_NEAR(rect->anchorMax.x, 1, 1e-6);
  // (80 + 2180) / 2340 = 0.9658: the last number of the rect is a height, not a top edge.
  EXPECT_NEAR(rect->anchorMax.y, 0.9658, 1e-4);
}

}  // namespace
