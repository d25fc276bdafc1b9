#pragma once
// What one camera sees of the world, as a list of screen-space pieces for the front end to
// draw in order: sprites, particles, trail segments and texts. Screen coordinates are pixels
// with the origin at the bottom left, y up (flip y for a top-left raster).
//
// Order: by sorting layer (the world's SortingLayers table), then sorting order, then depth
// (farther first), then the scene order. Objects outside the camera's culling mask, behind its
// clip planes or entirely off screen are left out.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/render/text_mesh.h"

namespace engine {

class Camera;
class World;

enum class DrawKind { Sprite, Particle, Trail, Text };

struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  // The quad on screen: lower left, lower right, upper right, upper left of the picture as
  // placed (already mirrored about the pivot when flipped). For a billboard it is an upright
  // rectangle; a flat sprite or a trail segment may be any quadrilateral.
  std::array<Vector2, 4> corners{};
  Rect bounds{};  // the box around the corners
  // The picture: sprite name, its image file (relative to content/) and the region in it.
  // No sprite, or a missing one (placeholder), draws a plain quad of `color`.
  std::string sprite;
  std::string image;
  int imageX = 0, imageY = 0, imageWidth = 0, imageHeight = 0;
  bool missing = false;
  // Mirror the picture inside the quad (left-right, top-bottom).
  bool flipX = false, flipY = false;
  Color color = Color::white();  // tint, alpha included
  std::string material;
  // Texts: the string, its line height in pixels, and the anchor point on screen (corners and
  // bounds are all that point, as the front end measures the text).
  std::string text;
  float fontPixels = 0;
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  std::string font;
  // Sorting key, kept for the front end's debugging views and for tests.
  int sortingLayer = 0;
  std::string sortingLayerName;
  int sortingOrder = 0;
  float depth = 0;   // distance along the view direction
  int objectId = 0;  // instance id of the object drawn
};

class Renderer;

std::vector<DrawItem> BuildWorldDrawList(World& world, const Camera& camera);
// The same from the renderers a frame's cameras choose from (ActiveCamerasAndRenderers), found
// once for all of them.
std::vector<DrawItem> BuildWorldDrawList(World& world, const Camera& camera,
                                         const std::vector<Renderer*>& renderers);
// Every active and enabled camera and renderer of the world, in scene order: one walk of the
// scene for both.
std::pair<std::vector<Camera*>, std::vector<Renderer*>> ActiveCamerasAndRenderers(World& world);

}  // namespace engine
