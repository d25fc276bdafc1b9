#include "app/desktop/window_placement.h"

#include <algorithm>

namespace desktop {

namespace {

// The sizes --window accepts.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;
// Of the window's top edge, this much must lie on a display for the title bar to be grabbed.
constexpr int kGrabWidth = 100;
constexpr int kGrabHeight = 16;

bool Usable(int side) {
  return side >= kMinSide && side <= kMaxSide;
}

// The phone shape the game is laid out for, as tall as fits the display.
std::pair<int, int> DefaultSize(const DisplayArea& display) {
  const int height = std::max(480, display.height * 9 / 10);
  return {height * 9 / 16, height};
}

bool Grabbable(const WindowPlacement& w, const DisplayArea& d) {
  const int left = std::max(w.x, d.x), right = std::min(w.x + w.width, d.x + d.width);
  const int top = std::max(w.y, d.y), bottom = std::min(w.y + kGrabHeight, d.y + d.height);
  return right - left >= std::min(kGrabWidth, w.width) && bottom - top >= kGrabHeight;
}

}  // namespace

std::optional<WindowPlacement> WindowPlacementFile::saved() const {
  WindowPlacement p;
  p.width = stored_.GetInt("width");
  p.height = stored_.GetInt("height");
  if (!Usable(p.width) || !Usable(p.height)) return std::nullopt;
  if (stored_.HasKey("x") && stored_.HasKey("y")) {
    p.x = stored_.GetInt("x");
    p.y = stored_.GetInt("y");
  }
  p.maximized = stored_.GetInt("maximized") != 0;
  return p;
}

void WindowPlacementFile::Save(const WindowPlacement& placement) {
  stored_.DeleteKey("x");
  stored_.DeleteKey("y");
  if (placement.x != WindowPlacement::kCentered && placement.y != WindowPlacement::kCentered) {
    stored_.SetInt("x", placement.x);
    stored_.SetInt("y", placement.y);
  }
  stored_.SetInt("width", placement.width);
  stored_.SetInt("height", placement.height);
  stored_.SetInt("maximized", placement.maximized ? 1 : 0);
  stored_.Save();
}

WindowPlacement PlaceWindow(const std::optional<WindowPlacement>& saved,
                            const std::optional<std::pair<int, int>>& size,
                            const std::vector<DisplayArea>& displays) {
  const DisplayArea first = displays.empty() ? DisplayArea{0, 0, 1280, 800} : displays.front();
  WindowPlacement p = saved.value_or(WindowPlacement{});
  if (!saved) std::tie(p.width, p.height) = DefaultSize(first);
  if (size) {
    std::tie(p.width, p.height) = *size;
    p.maximized = false;
  }
  const DisplayArea* on = nullptr;
  if (p.x != WindowPlacement::kCentered && p.y != WindowPlacement::kCentered) {
    for (const DisplayArea& d : displays) {
      if (Grabbable(p, d)) {
        on = &d;
        break;
      }
    }
    if (!on) p.x = p.y = WindowPlacement::kCentered;
  }
  // A size asked for on the command line is taken as it is (a test may want a picture larger
  // than its screen); a remembered one is cut to the display it opens on.
  if (!size) {
    const DisplayArea& display = on ? *on : first;
    p.width = std::min(p.width, std::max(kMinSide, display.width));
    p.height = std::min(p.height, std::max(kMinSide, display.height));
  }
  return p;
}

}  // namespace desktop
