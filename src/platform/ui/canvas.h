#pragma once
// Canvases hold the widgets: everything under a canvas with a RectTransform is laid out in its
// rectangle and drawn and hit-tested with it. A canvas shows while its component is enabled.
//
// Screen-space overlay canvases cover the window and draw over the world, in increasing
// sortingOrder. With a reference resolution they scale their units so the layout fits any
// window. MatchWidthOrHeight blends (in log space) the width and height ratios by
// matchWidthOrHeight, 0 matching width and 1 height; Expand takes the smaller ratio, so the
// whole reference rectangle fits in any window (a landscape window gets a canvas as tall as the
// reference and wider, a tall phone one as wide and taller); Shrink takes the larger.
// World-space canvases are a rectangle of sizeDelta world units placed by the canvas object's
// transform (building overlays such as "HUD/InfoPanel"), seen through their camera (the main
// one unless set); they draw under the overlays.
// A canvas under another canvas is laid out by its parent; it draws in hierarchy order unless
// overrideSorting gives it its own sortingOrder.
#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Camera;

class Canvas;
template <>
inline constexpr uint16_t kComponentKind<Canvas> = ComponentKinds::kCanvas;

class Canvas : public Component {
 public:
  Canvas() { MarkKind(ComponentKinds::kCanvas); }
  SEABED_COMPONENT(Canvas)
  static void Describe(Fields<Canvas>& f);

  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;   // nested canvases only
  Vector2 referenceResolution{};  // (0, 0): no scaling by the window, scaleFactor applies
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;
  Ref<Camera> worldCamera;  // world space; the main camera when null

  // The outermost canvas this one sits in (itself when it is at the top).
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return rootCanvas() == this; }
  // Screen pixels per canvas unit of a screen-space canvas for a window of that size.
  float ScaleFor(int screenWidth, int screenHeight) const;
  // The camera a world-space canvas is seen through (null when there is none).
  Camera* EventCamera() const;

  void OnEnable() override;
};

// Opacity and interaction for a whole subtree: alphas of nested groups multiply, and a group
// that is not interactable or does not block raycasts turns that off for everything below it
// (unless a group below ignores its parents).
class CanvasGroup;
template <>
inline constexpr uint16_t kComponentKind<CanvasGroup> = ComponentKinds::kCanvasGroup;

class CanvasGroup : public Component {
 public:
  CanvasGroup() { MarkKind(ComponentKinds::kCanvasGroup); }
  SEABED_COMPONENT(CanvasGroup)
  static void Describe(Fields<CanvasGroup>& f);

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Whether the widgets on this object may be used: every enabled group from here up (to one that
// ignores its parents) is interactable.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace engine
