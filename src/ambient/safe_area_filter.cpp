/*
 * Converts the safe area from pixels to anchor fractions of the screen.
 */
#include "ambient/safe_area_filter.h"

#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

void SafeAreaFilter::Awake() {
  Fit();
}

void SafeAreaFilter::Fit() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::Screen& screen = world().Get<engine::Screen>();
  // Keeps the divisions below from dividing by zero; the anchors stay as they were.
  if (screen.width <= 0 || screen.height <= 0) return;
  const float w = static_cast<float>(screen.width);
  const float h = static_cast<float>(screen.height);
  const engine::Rect& safe = screen.safeArea;
  // On a 1080 by 1920 screen, a safe area with y 96 and height 1728 gives vertical anchors 0.05
  // and 0.95.
  rect->anchorMin = {safe.x / w, safe.y / h};
  rect->anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
}
