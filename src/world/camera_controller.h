#pragma once
// The camera rig: one finger pans the view, two fingers pinch-zoom it (with an overshoot that
// bounces back into range once the fingers lift), a dragged object near the screen edge scrolls
// it, and building types glide it to themselves. It owns the two flags every other input handler
// consults: `move` (the world may be dragged) and `pause` (a panel is open, camera input is off).
// The mouse reaches here as finger 0 and the wheel as a short two-finger pinch.
//
// Touches are handled after every other per-frame update, so the selection and drag controllers
// see the Panning and Zooming flags of the previous frame.
#include <array>
#include <functional>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"

class CameraController : public engine::Component {
 public:
  SEABED_COMPONENT(CameraController)
  static void Describe(engine::Fields<CameraController>& f);

  // The game's main camera: the rig's, once there is one (the loader's camera is also marked
  // main while it fades out), else the engine's main camera.
  static engine::Camera* MainCamera(const engine::World& world);

  float minZoom = 10;
  float maxZoom = 40;
  float zoomTouchSensitivity = 0.05f;
  float touchSensitivity = 1;
  float threshold = 10;
  float damping = 4;
  engine::Vector2 minLimit{-100, -100};  // x bounds the rig's world x, y its world z
  engine::Vector2 maxLimit{100, 100};
  float boundary = 50;
  float speed = 5;
  // The opening: after openingDelay the view zooms to openingZoom over openingDuration.
  float openingDelay = 0.3f;
  float openingZoom = 25;
  float openingDuration = 2;
  // The starting town: the opening view is centred on the box these objects make on the screen
  // (within the limits), so it frames them in any window.
  std::vector<engine::Ref<engine::GameObject>> openingFrame;

  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Camera> focusCamera;
  engine::Ref<engine::Camera> itemCamera;
  engine::Ref<engine::Camera> hudCamera;
  engine::Ref<engine::Camera> _3DUICamera;
  engine::Ref<engine::Camera> uiCamera;

  bool move = false;
  bool pause = false;

  bool Panning() const { return panning_; }
  bool Zooming() const { return zooming_; }

  void PanCamera(engine::Vector2 newPanPosition, float panSpeed);
  void ZoomCamera(float offset, float zoomSpeed, float zoomDamping);
  // Tweens the main, focus, item and HUD cameras' size (clamped to the range); `done` runs when
  // the HUD camera's tween completes.
  void ZoomCameraBySize(float size, float duration, std::function<void()> done = {});
  void FocusTarget(engine::Vector3 position, float duration);
  // Edge scrolling while an object is dragged: called every frame by the placement controller.
  void MovePosition();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  float Size() const;
  void SetSize(float size);
  void FrameOpeningView();
  void HandleTouches();

  bool panning_ = false;
  bool zooming_ = false;
  // Two fingers were down since the last time none were: one finger left of a pinch never pans.
  bool pinchHeld_ = false;
  bool wasZoomingLastFrame = false;
  engine::Vector2 lastPanPosition{};
  std::array<engine::Vector2, 2> lastZoomPositions{};
  int panFingerId = -1;
  int theScreenWidth = 0;
  int theScreenHeight = 0;
};
