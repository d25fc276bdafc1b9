#pragma once
// Where the window opens: where it was when the game last closed (kept in the data directory,
// in window.json), or a phone-shaped window as tall as fits the display. A place that no longer
// fits a display (a screen unplugged, a file edited by hand) falls back to the default one.
#include <optional>
#include <utility>
#include <vector>

#include "platform/settings.h"

namespace desktop {

struct WindowPlacement {
  static constexpr const char* kFileName = "window.json";
  // Centred on the first display: SDL's SDL_WINDOWPOS_CENTERED.
  static constexpr int kCentered = 0x2FFF0000;

  int x = kCentered, y = kCentered;  // the top left, in the desktop's points
  int width = 0, height = 0;
  bool maximized = false;
};

// A display's usable area (without task bars), in the desktop's points.
struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// window.json: read once when made, written when the window closes.
class WindowPlacementFile {
 public:
  explicit WindowPlacementFile(engine::DataDirectory& data) : stored_(data, WindowPlacement::kFileName) {}
  // The last place, when the file has one with a usable size.
  std::optional<WindowPlacement> saved() const;
  void Save(const WindowPlacement& placement);

 private:
  engine::Settings stored_;
};

// The place to open at: the saved one (its size replaced by `size` when one is asked for), kept
// where enough of its top edge lies on a display to grab it, else centred on the first display.
// A remembered size is cut to the display it opens on; one asked for is kept.
WindowPlacement PlaceWindow(const std::optional<WindowPlacement>& saved,
                            const std::optional<std::pair<int, int>>& size,
                            const std::vector<DisplayArea>& displays);

}  // namespace desktop
