/*
 * Pans, zooms and glides the camera rig and registers it as a world service. Start frames the
 * opening view and, after a delay, zooms to the opening size while pause holds touch handling off.
 * LateUpdate then passes the touches to HandleTouches, which sends a change in the distance
 * between two fingers to ZoomCamera and a single moving finger to PanCamera. Panning moves the
 * rig's transform inside the limits, while zooming writes orthographicSize and leaves the rig
 * where it is. The remembered touch positions and the panning, zooming and pinch flags carry a
 * gesture from one frame to the next.
 */
#include "world/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "core/hooks.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "world/world_timer.h"

engine::Camera* CameraController::MainCamera(const engine::World& world) {
  if (const CameraController* rig = world.Service<CameraController>(); rig && rig->cam) return rig->cam.get();
  return engine::Camera::main();
}

void CameraController::Describe(engine::Fields<CameraController>& f) {
  f.add("minZoom", &CameraController::minZoom);
  f.add("maxZoom", &CameraController::maxZoom);
  f.add("zoomTouchSensitivity", &CameraController::zoomTouchSensitivity);
  f.add("touchSensitivity", &CameraController::touchSensitivity);
  f.add("threshold", &CameraController::threshold);
  f.add("damping", &CameraController::damping);
  f.add("minLimit", &CameraController::minLimit);
  f.add("maxLimit", &CameraController::maxLimit);
  f.add("boundary", &CameraController::boundary);
  f.add("speed", &CameraController::speed);
  f.add("openingDelay", &CameraController::openingDelay);
  f.add("openingZoom", &CameraController::openingZoom);
  f.add("openingDuration", &CameraController::openingDuration);
  f.add("openingFrame", &CameraController::openingFrame);
  f.add("move", &CameraController::move);
  f.add("pause", &CameraController::pause);
  f.part("cam", &CameraController::cam, "Main Camera");
  f.part("focusCamera", &CameraController::focusCamera, "Main Camera/Focus Camera");
  f.part("itemCamera", &CameraController::itemCamera, "Main Camera/Item Camera");
  f.part("hudCamera", &CameraController::hudCamera, "Main Camera/HUD Camera");
  f.part("_3DUICamera", &CameraController::_3DUICamera, "Main Camera/3D UI Camera");
  f.part("uiCamera", &CameraController::uiCamera, "Main Camera/UI Camera");
  f.property("Panning", [](const CameraController& c) { return c.Panning(); });
  f.property("Zooming", [](const CameraController& c) { return c.Zooming(); });
  f.property("size", [](const CameraController& c) { return c.Size(); });
}

void CameraController::Awake() {
  world().SetService(this);
}

void CameraController::Start() {
  const engine::Screen& screen = world().Get<engine::Screen>();
  theScreenWidth = screen.width;
  theScreenHeight = screen.height;
  FrameOpeningView();
  // Input stays off through the opening zoom; the tutorial releases it when it has loaded.
  move = false;
  // The pause also stops HandleTouches from writing the camera sizes every frame, which it does
  // even with no finger down and which would compete with the opening tween.
  pause = true;
  WorldTimer::After(*this, "OpeningZoom", openingDelay, [this] {
    ZoomCameraBySize(openingZoom, openingDuration, [this] {
      GameHooks& hooks = GameHooks::Of(world());
      if (hooks.tutorialLoadState.IsSet()) {
        hooks.tutorialLoadState();
      } else {
        // No tutorial in this game: what a finished tutorial does, the camera is free.
        move = true;
        pause = false;
      }
    });
  });
}

// Moves the rig over the ground so that the middle of the framed pictures lies in the middle of
// the view. The rig keeps its height, and the size of the view is not touched.
void CameraController::FrameOpeningView() {
  if (!cam) return;
  const engine::Transform& view = cam->transform();
  const engine::Vector3 forward = view.forward();
  // A level view never meets the ground plane, and the ground lambda divides by forward.y.
  if (forward.y == 0) return;
  // The box round the pictures of the framed objects, in the view's plane: world units, x to the
  // right of the screen and y up it.
  engine::Vector2 low{1e30f, 1e30f};
  engine::Vector2 high{-1e30f, -1e30f};
  for (const engine::Ref<engine::GameObject>& object : openingFrame) {
    if (!object) continue;
    for (const engine::SpriteRenderer* sprite : object->GetComponentsInChildren<engine::SpriteRenderer>()) {
      // Only a billboard faces the view, so only its width and height can be measured directly in
      // the view's plane.
      if (!sprite->enabled() || !sprite->billboard || sprite->sprite.empty()) continue;
      const engine::SpriteInfo& info = sprite->info();
      const engine::Vector3 scale = sprite->transform().lossyScale();
      // A mirrored picture has a negative scale, which would turn its box inside out.
      const engine::Vector2 size{info.worldSize().x * std::fabs(scale.x),
                                 info.worldSize().y * std::fabs(scale.y)};
      const engine::Vector3 at = view.InverseTransformPoint(sprite->transform().position());
      // The pivot is a fraction of the size: a picture 4 wide with pivot 0.5 at x 10 spans 8 to
      // 12.
      const engine::Vector2 from{at.x - info.pivot.x * size.x, at.y - info.pivot.y * size.y};
      low = {std::min(low.x, from.x), std::min(low.y, from.y)};
      high = {std::max(high.x, from.x + size.x), std::max(high.y, from.y + size.y)};
    }
  }
  // The box still has its inverted starting values, so no picture was found and the rig stays
  // where it is.
  if (low.x > high.x) return;
  // Every ray of an orthographic view runs along its forward, so the view's middle comes over the
  // box's middle when the rig moves by the distance between the ground points under the two.
  const auto ground = [&](engine::Vector3 from) { return from + forward * (-from.y / forward.y); };
  const engine::Vector3 middle = view.TransformPoint({(low.x + high.x) / 2, (low.y + high.y) / 2, 0});
  const engine::Vector3 shift = ground(middle) - ground(view.position());
  engine::Vector3 p = transform().position() + engine::Vector3{shift.x, 0, shift.z};
  p.x = engine::Mathf::Clamp(p.x, minLimit.x, maxLimit.x);
  p.z = engine::Mathf::Clamp(p.z, minLimit.y, maxLimit.y);
  transform().SetPosition(p);
}

// Without a main camera the size is 0, which also makes the step in MovePosition 0.
float CameraController::Size() const {
  return cam ? cam->orthographicSize : 0.0f;
}

// These four cameras share one size; the 3D UI and UI cameras are left out and keep their own.
void CameraController::SetSize(float size) {
  for (engine::Camera* c : {cam.get(), focusCamera.get(), itemCamera.get(), hudCamera.get()}) {
    if (c) c->orthographicSize = size;
  }
}

void CameraController::LateUpdate() {
  if (pause) return;
  HandleTouches();
}

void CameraController::HandleTouches() {
  const engine::Input& input = world().Get<engine::Input>();
  const int count = input.touchCount();
  if (count == 2) {
    const engine::Vector2 p0 = input.GetTouch(0).position;
    const engine::Vector2 p1 = input.GetTouch(1).position;
    // While the flag is clear there is no earlier distance to compare with, so the positions are
    // only recorded.
    if (wasZoomingLastFrame) {
      const float offset = engine::Vector2::Distance(p0, p1) -
                           engine::Vector2::Distance(lastZoomPositions[0], lastZoomPositions[1]);
      ZoomCamera(offset, zoomTouchSensitivity, damping);
    }
    lastZoomPositions = {p0, p1};
    wasZoomingLastFrame = true;
    pinchHeld_ = true;
    panning_ = false;
    return;
  }
  if (count != 1) {
    const float size = Size();
    const float settled = engine::Mathf::Clamp(size, minZoom, maxZoom);
    // Eases an overshoot back by a share of what is left: at a frame time of 0.1 s the share is
    // 0.5, so size 44 with maxZoom 40 becomes 42. Clamp01 keeps a long frame from going past the
    // limit. A size already in range does not change.
    SetSize(size + (settled - size) * engine::Mathf::Clamp01(world().clock.deltaTime * 5.0f));
    zooming_ = false;
    wasZoomingLastFrame = false;
    // Three or more fingers also count as a held pinch, so lifting all but one of them does not
    // start a pan. Only a frame with no fingers clears the flag.
    pinchHeld_ = count >= 3;
    if (count == 0) panning_ = false;
    return;
  }
  if (!move || zooming_ || pinchHeld_) return;
  wasZoomingLastFrame = false;
  const engine::Touch& touch = input.GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began) {
    lastPanPosition = touch.position;
    panFingerId = touch.fingerId;
    panning_ = false;
  } else if (touch.phase == engine::TouchPhase::Moved && touch.fingerId == panFingerId) {
    // lastPanPosition stays at the press until the pan starts, so small moves add up towards the
    // threshold and the first pan step covers the whole distance.
    if (engine::Vector2::Distance(touch.position, lastPanPosition) > threshold) panning_ = true;
    if (panning_) PanCamera(touch.position, touchSensitivity);
  } else {
    // Another phase, or a move by a different finger, ends the pan; the finger must then pass the
    // threshold again.
    panning_ = false;
  }
}

// Moves the rig against the finger so that the ground follows it. Dragging right by a quarter of
// the screen at size 20 and speed 1 gives d.x -0.25 and moves the rig 5 units to its left.
void CameraController::PanCamera(engine::Vector2 newPanPosition, float panSpeed) {
  if (!cam) return;
  const engine::Vector2 deltaScreen = lastPanPosition - newPanPosition;
  const engine::Vector3 d = cam->ScreenToViewportPoint({deltaScreen.x, deltaScreen.y, 0});
  const float size = Size();
  transform().Translate({d.x * size * panSpeed, 0, d.y * size * panSpeed});
  engine::Vector3 p = transform().position();
  p.x = engine::Mathf::Clamp(p.x, minLimit.x, maxLimit.x);
  p.z = engine::Mathf::Clamp(p.z, minLimit.y, maxLimit.y);
  transform().SetPosition(p);
  // The position is updated even when the limits held the rig back, so reversing the drag takes
  // effect at once.
  lastPanPosition = newPanPosition;
}

// A positive offset, fingers moving apart, makes the size smaller and so zooms in. The clamp lets
// the size pass the range while the fingers are down: with 10 to 40 and damping 4 it may reach 8
// or 44.
void CameraController::ZoomCamera(float offset, float zoomSpeed, float zoomDamping) {
  if (offset == 0) {
    zooming_ = false;
    return;
  }
  zooming_ = true;
  SetSize(
      engine::Mathf::Clamp(Size() - offset * zoomSpeed, minZoom - 0.5f * zoomDamping, maxZoom + zoomDamping));
}

void CameraController::ZoomCameraBySize(float size, float duration, std::function<void()> done) {
  const float target = engine::Mathf::Clamp(size, minZoom, maxZoom);
  // Several tweens run side by side but done must run once, so it hangs on the HUD camera's tween,
  // or on the main camera's when there is no HUD camera. With neither, done never runs.
  engine::Camera* doneOn = hudCamera ? hudCamera.get() : cam.get();
  engine::Ref<CameraController> self(this);
  for (engine::Camera* c : {cam.get(), focusCamera.get(), itemCamera.get(), hudCamera.get()}) {
    if (!c) continue;
    engine::Ref<engine::Camera> camera(c);
    auto tween = world().tweens.To<float>(
        c, [camera] { return camera ? camera->orthographicSize : 0.0f; },
        [camera](float v) {
          if (camera) camera->orthographicSize = v;
        },
        target, duration);
    if (c == doneOn && done) {
      tween->OnComplete([self, done] {
        if (self) done();
      });
    }
  }
}

// The goal lies 10 units from the position along the rig's own up, so callers pass the point to
// look at and not the rig's place.
void CameraController::FocusTarget(engine::Vector3 position, float duration) {
  engine::MoveTo(transform(), position + transform().up() * 10.0f, duration);
}

void CameraController::MovePosition() {
  const engine::Vector2 pointer = world().Get<engine::Input>().pointerPosition();
  // Scaling by the size keeps the apparent speed alike at each zoom: speed 5, size 20 and a 0.02 s
  // frame give 2 units. Near a corner both axes move.
  const float step = speed * Size() * world().clock.deltaTime;
  engine::Vector3 delta{};
  if (pointer.x > static_cast<float>(theScreenWidth) - boundary) delta.x += step;
  if (pointer.x < boundary) delta.x -= step;
  // The screen's y runs along the rig's z on the ground, as it does for panning.
  if (pointer.y > static_cast<float>(theScreenHeight) - boundary) delta.z += step;
  if (pointer.y < boundary) delta.z -= step;
  if (delta.x != 0 || delta.z != 0) transform().Translate(delta);
}
