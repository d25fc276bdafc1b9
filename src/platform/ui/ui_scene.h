#pragma once
// Internal to the widgets: where widgets are on the screen, and the list of everything the
// canvases show in drawing order, shared by the raycaster, the draw list and RectTransform.
#include <vector>

#include "platform/math.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class World;

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  bool Invert(Affine2& out) const;
  // The box around the rectangle's four corners once mapped.
  Rect MapBounds(const Rect& r) const;
};

// A widget's rectangle in its own space and the map from there to screen pixels.
struct UiPlacement {
  Affine2 toScreen;
  Rect local;
  bool valid = false;
};

// Places one object: walks up to its outermost canvas and down again, arranging layout groups
// on the way. Objects outside any canvas are placed as if on an unscaled overlay.
UiPlacement PlaceObject(const GameObject& object);
Rect ScreenBounds(const UiPlacement& place);
bool ContainsScreenPoint(const UiPlacement& place, Vector2 screen);

struct UiNode {
  GameObject* object = nullptr;
  UiPlacement place;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip{};  // screen pixels
  int group = 0;
  int order = 0;                   // visit order
  const Button* button = nullptr;  // the nearest button from here up
};

struct UiGroup {
  Canvas* canvas = nullptr;
  bool overlay = true;
  int sortingOrder = 0;
  int order = 0;
};

struct UiScene {
  std::vector<UiNode> nodes;  // in visit order
  std::vector<UiGroup> groups;
  std::vector<size_t> drawOrder;  // indexes into nodes, bottom first
};

// Everything shown by enabled canvases on active objects, laid out for the current screen.
UiScene CollectUi(World& world);

}  // namespace engine
