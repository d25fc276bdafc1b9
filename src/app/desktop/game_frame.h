#pragma once
// One frame of the game as the window draws it, in two steps: what the cameras and canvases show
// (the draw lists), then the drawing of those lists. Between them the window compares the lists
// with the last ones it drew, and draws nothing when nothing visible changed.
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

// What the world shows this frame. `frame` is refilled (its lists keep their room from frame to
// frame).
void BuildGameFrame(engine::World& world, GameFrame& frame);
// Draws it on a drawable of `width` × `height` pixels.
void DrawGameFrame(const GameFrame& frame, engine::World& world, FrameDrawer& drawer, TextCache& texts,
                   int width, int height);

// How far what is shown moved from `drawn` to `now`: the largest distance in pixels any corner of
// any piece went (a colour channel's change of 1/255 or a fill's of a pixel count as one pixel),
// or kChanged when a piece came, went or changed in any other way (its picture, its text, a
// button dimmed).
inline constexpr float kChanged = std::numeric_limits<float>::infinity();
float FrameDrift(const GameFrame& drawn, const GameFrame& now);

}  // namespace desktop
