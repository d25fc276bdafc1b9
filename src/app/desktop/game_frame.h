#pragma once
// One frame of the game as the window draws it, in two steps: what the cameras and canvases show
// (the draw lists), then the drawing of those lists. Between them the window compares the lists
// with the last ones it drew, and draws nothing when nothing visible changed.
#include <SDL.h>

#include <limits>
#include <vector>

#include "platform/math.h"
#include "platform/render/world_draw_list.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {
class World;
}

namespace desktop {

class FrameDrawer;
class TextCache;

struct GameFrame {
  struct View {
    bool clear = false;  // the camera clears to its colour before its view is drawn
    engine::Color background{};
    std::vector<engine::DrawItem> items;
  };
  engine::Color background{};  // the first clear
  // The cameras' views in depth order, then the canvases, then what the cameras see on the
  // sorting layers drawn over the canvases (pickups flying over an open panel).
  std::vector<View> views;
  std::vector<engine::UiDrawItem> ui;
  std::vector<engine::DrawItem> overCanvases;
};

// The software renderer draws every pixel itself, so the sea floor under the town (a few
// textured quads covering the whole screen) costs it most of a frame. While the camera stays, the
// leading pieces of the first camera's view that did not change since the frame before (the sea
// floor, the roads, the fog, whatever still town lies under the first thing that moves) are drawn
// once into a picture of the screen, and later frames copy that picture and draw only the rest.
// A graphics card draws the pieces themselves (no cache is made for it).
class GroundCache {
 public:
  GroundCache() = default;
  GroundCache(const GroundCache&) = delete;
  GroundCache& operator=(const GroundCache&) = delete;
  ~GroundCache();

  // Once a frame, before its drawing: makes the picture again when what it shows changed.
  void Update(FrameDrawer& drawer, engine::Color background, const std::vector<engine::DrawItem>& items,
              int width, int height);
  // Clears to `background` and draws `items` (the ones given to Update), through the cache on the
  // software renderer; in every changed area of the frame.
  void Draw(FrameDrawer& drawer, engine::Color background, const std::vector<engine::DrawItem>& items);
  // Pieces drawn from the cache in the last frame (for the benchmark).
  size_t cached() const { return used_; }

 private:
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  engine::Color background_{};
  std::vector<engine::DrawItem> cachedItems_;  // what the picture shows
  std::vector<engine::DrawItem> previous_;     // the last frame's view, to find what stays
  size_t used_ = 0;
  bool usable_ = false;  // the picture holds this frame's leading pieces
};

// What the world shows this frame. `frame` is refilled (its lists keep their room from frame to
// frame).
void BuildGameFrame(engine::World& world, GameFrame& frame);
// Draws it on a drawable of `width` × `height` pixels, the first view through `ground`. `before` is
// the frame the drawable shows now (null when that is not known): on the software renderer only
// the parts of the screen where the two differ are drawn again, and `areas` says which (left
// empty when the whole drawable was drawn). Returns the share of the drawable drawn (1: all).
double DrawGameFrame(const GameFrame& frame, const GameFrame* before, engine::World& world,
                     FrameDrawer& drawer, TextCache& texts, GroundCache& ground, int width, int height,
                     std::vector<SDL_Rect>& areas);

// The parts of a `width` × `height` drawable (rectangles in pixels from the top left, none
// overlapping) where `now` shows anything `drawn` did not, or the other way round: none when
// nothing differs. False when the whole frame is to be drawn (other cameras or backgrounds).
inline constexpr size_t kMaxAreas = 12;
bool ChangedAreas(const GameFrame& drawn, const GameFrame& now, int width, int height,
                  std::vector<SDL_Rect>& areas);
// Joins two of `areas` wherever one rectangle around both is smaller than the two apart, then,
// while there are more than `most`, the two whose joint rectangle adds the fewest pixels. Areas
// left may overlap: each is drawn whole by itself.
void MergeAreas(std::vector<SDL_Rect>& areas, size_t most);

// How far what is shown moved from `drawn` to `now`: the largest distance in pixels any corner of
// any piece went (a colour channel's change of 1/255 or a fill's of a pixel count as one pixel),
// or kChanged when a piece came, went or changed in any other way (its picture, its text, a
// button dimmed).
inline constexpr float kChanged = std::numeric_limits<float>::infinity();
float FrameDrift(const GameFrame& drawn, const GameFrame& now);
float ItemDrift(const engine::DrawItem& a, const engine::DrawItem& b);

}  // namespace desktop
