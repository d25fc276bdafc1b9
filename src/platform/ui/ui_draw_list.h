#pragma once
// What the canvases show, in drawing order (first is at the bottom): world-space canvases, then
// overlays, each by sortingOrder and then hierarchy. Every image or text is one quad in screen
// pixels with its turn and scale applied, its colour already multiplied by its groups' alpha.
// Pieces entirely off the screen (a world-space canvas over a building the camera does not see)
// or outside their scroll view's viewport are left out. The front end draws this list and
// nothing else; the headless runner and the benchmarks can build it too.
#include <array>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/graphic.h"

namespace engine {

class GameObject;
class World;

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const GameObject* object = nullptr;  // for names in debug views; valid while the scene is unchanged
  int objectId = 0;                    // instance id of the object drawn

  // Lower left, lower right, upper right, upper left, as the world draw list gives them.
  std::array<Vector2, 4> corners{};
  Rect bounds{};  // of the corners
  Vector2 center{};
  Vector2 size{};      // the unturned quad's width and height in pixels
  float rotation = 0;  // degrees, counter-clockwise
  Color color{};
  bool dimmed = false;   // under a button that cannot be clicked now
  bool clipped = false;  // draw only inside `clip` (a scroll view's viewport)
  Rect clip{};
  bool worldSpace = false;
  int sortingOrder = 0;

  // Images: the sprite's name, and its image file (relative to content/) and region from the
  // sprite library. No sprite draws a plain quad of `color`; a name the library does not know
  // is `missing` (a placeholder).
  std::string sprite;
  std::string image;
  int imageX = 0, imageY = 0, imageWidth = 0, imageHeight = 0;
  bool missing = false;
  Image::Type imageType = Image::Type::Simple;
  Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Sliced images: the frame's left, bottom, right and top widths in screen pixels (already
  // scaled with the canvas and shrunk to fit a rectangle smaller than the frame); zero otherwise.
  std::array<float, 4> border{};

  // Texts.
  std::vector<TextRun> runs;
  float fontSize = 0;  // pixels
  std::string font;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

std::vector<UiDrawItem> BuildUiDrawList(World& world);

}  // namespace engine
