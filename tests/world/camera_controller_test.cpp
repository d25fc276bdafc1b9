// The camera rig in the game scene: the opening zoom, panning with its threshold and limits,
// pinching with its overshoot and bounce-back, the wheel, edge scrolling and focusing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "platform/render/world_draw_list.h"
#include "world/camera_controller.h"
#include "world_support.h"

namespace {

class CameraControllerTest : public worldtest::GameWorld {
 protected:
  CameraController& Rig() { return *world->Service<CameraController>(); }
  float Size() { return Rig().cam->orthographicSize; }
  engine::Vector3 RigAt() { return Rig().transform().position(); }
  void TwoDown(engine::Vector2 a, engine::Vector2 b) {
    In().FingerDown(0, a);
    In().FingerDown(1, b);
    Frame();
  }
  void TwoMove(engine::Vector2 a, engine::Vector2 b) {
    In().FingerMove(0, a);
    In().FingerMove(1, b);
    Frame();
  }
  // Both fingers lift where they are.
  void TwoUp() {
    const engine::Vector2 a = In().GetTouch(0).position;
    const engine::Vector2 b = In().GetTouch(1).position;
    In().FingerUp(0, a);
    In().FingerUp(1, b);
    Frame();
    Frame();
  }
  // Two fingers around the middle of the screen, from `from` to `to` pixels apart: spreading
  // zooms in, closing zooms out.
  void Pinch(float from, float to, int steps) {
    const engine::Vector2 c{540, 900};
    TwoDown(c - engine::Vector2{from / 2, 0}, c + engine::Vector2{from / 2, 0});
    for (int i = 1; i <= steps; ++i) {
      const float half = (from + (to - from) * static_cast<float>(i) / static_cast<float>(steps)) / 2;
      TwoMove(c - engine::Vector2{half, 0}, c + engine::Vector2{half, 0});
    }
  }
};

TEST_F(CameraControllerTest, TheOpeningZoomHoldsInputOffAndReleasesTheCameraWithoutATutorial) {
  engine::InstallContent(*world, coretest::GameContent());
  ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, true), nullptr);
  Frame();
  EXPECT_TRUE(Rig().pause);
  EXPECT_FALSE(Rig().move);
  EXPECT_FLOAT_EQ(Size(), 40);
  Seconds(1.3);
  EXPECT_LT(Size(), 40);
  EXPECT_TRUE(Rig().pause);
  Seconds(1.2);
  EXPECT_FLOAT_EQ(Size(), 25);
  EXPECT_FLOAT_EQ(Rig().hudCamera->orthographicSize, 25);
  EXPECT_FLOAT_EQ(Rig().focusCamera->orthographicSize, 25);
  EXPECT_FALSE(Rig().pause);
  EXPECT_TRUE(Rig().move);
}

TEST_F(CameraControllerTest, TheOpeningZoomEndsByStartingTheTutorialWhenThereIsOne) {
  engine::InstallContent(*world, coretest::GameContent());
  engine::GameObject* tutorial = world->CreateObject("Tutorial");
  int loads = 0;
  GameHooks::Of(*world).tutorialLoadState.Set(tutorial, [&] { ++loads; });
  ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, true), nullptr);
  Seconds(2.5);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(Rig().pause) << "the tutorial releases the camera itself";
}

TEST_F(CameraControllerTest, AMoveShorterThanTheThresholdDoesNotPanAndAfterItTheViewFollowsFromTouchDown) {
  StartGame();
  const engine::Vector3 start = RigAt();
  const engine::Vector2 at{540, 800};
  Down(at);
  MoveTo(at + engine::Vector2{Rig().threshold - 2, 0});
  EXPECT_FALSE(Rig().Panning());
  EXPECT_EQ(RigAt(), start);
  MoveTo(at + engine::Vector2{100, 0});
  EXPECT_TRUE(Rig().Panning());
  // The finger went right: the rig goes left along its own x, by the whole move since touch-down.
  const engine::Vector3 moved = RigAt() - start;
  const engine::Vector3 right = Rig().transform().right();
  const float expected = 100.0f / 1080.0f * Size() * Rig().touchSensitivity;
  EXPECT_NEAR(engine::Vector3::Dot(moved, right), -expected, 1e-3);
  EXPECT_NEAR(moved.y, 0, 1e-5);
  Up(at + engine::Vector2{100, 0});
  EXPECT_FALSE(Rig().Panning());
}

TEST_F(CameraControllerTest, PanningNeverLeavesTheLimitsButEdgeScrollingMay) {
  StartGame();
  // Many long drags the same way: far more than the limits allow.
  for (int drag = 0; drag < 12; ++drag) {
    const engine::Vector2 at{540, 300};
    Down(at);
    MoveTo({540, 1600}, 6);
    Up({540, 1600});
  }
  const engine::Vector3 p = RigAt();
  EXPECT_GE(p.x, Rig().minLimit.x - 1e-3);
  EXPECT_LE(p.x, Rig().maxLimit.x + 1e-3);
  EXPECT_GE(p.z, Rig().minLimit.y - 1e-3);
  EXPECT_LE(p.z, Rig().maxLimit.y + 1e-3);

  Rig().transform().SetPosition({Rig().maxLimit.x, p.y, p.z});
  In().MouseMove({1079, 960});
  for (int i = 0; i < 30; ++i) {
    Rig().MovePosition();
    Frame();
  }
  EXPECT_GT(RigAt().x, Rig().maxLimit.x) << "edge scrolling does not clamp";
}

TEST_F(CameraControllerTest, APinchOvershootsTheRangeByTheDampingAndSettlesBackOnceTheFingersLift) {
  StartGame();
  Pinch(1000, 10, 10);  // closing the fingers zooms out
  EXPECT_TRUE(Rig().Zooming());
  EXPECT_FLOAT_EQ(Size(), Rig().maxZoom + Rig().damping);
  TwoUp();
  Seconds(3);
  EXPECT_NEAR(Size(), Rig().maxZoom, 0.01);
  EXPECT_NEAR(Rig().hudCamera->orthographicSize, Size(), 1e-5);

  Pinch(10, 1060, 10);
  EXPECT_FLOAT_EQ(Size(), Rig().minZoom - Rig().damping / 2) << "half as deep below the range";
  TwoUp();
  Seconds(3);
  EXPECT_NEAR(Size(), Rig().minZoom, 0.01);
}

TEST_F(CameraControllerTest, TheFingerLeftOfAPinchDoesNotPanUntilEveryFingerHasLifted) {
  StartGame();
  Pinch(400, 700, 3);
  In().FingerUp(1, {740, 900});
  Frame();
  Frame();
  const engine::Vector3 before = RigAt();
  for (int i = 1; i <= 10; ++i) {
    In().FingerMove(0, {340.0f + 30.0f * static_cast<float>(i), 700});
    Frame();
  }
  EXPECT_FALSE(Rig().Panning());
  EXPECT_EQ(RigAt(), before);
}

TEST_F(CameraControllerTest, WhileAPanelIsOpenNeitherPanNorPinchNorBounceBackHappen) {
  StartGame();
  Pinch(1000, 10, 10);
  TwoUp();
  const float over = Size();
  ASSERT_GT(over, Rig().maxZoom);
  GameHooks::Of(*world).setCameraPause(true);
  Seconds(1);
  EXPECT_FLOAT_EQ(Size(), over);
  const engine::Vector3 before = RigAt();
  Down({540, 900});
  MoveTo({840, 900}, 5);
  Up({840, 900});
  EXPECT_EQ(RigAt(), before);
  Pinch(400, 900, 5);
  EXPECT_FLOAT_EQ(Size(), over);
}

TEST_F(CameraControllerTest, TheMouseWheelZoomsThroughThePinch) {
  StartGame();
  const float before = Size();
  In().MouseWheel(2, {540, 960});
  Seconds(0.1);
  EXPECT_NEAR(Size(), before - 2 * In().wheelPinchPixels * Rig().zoomTouchSensitivity, 1e-3);
  In().MouseWheel(-1, {540, 960});
  Seconds(0.1);
  EXPECT_NEAR(Size(), before - In().wheelPinchPixels * Rig().zoomTouchSensitivity, 1e-3);
}

TEST_F(CameraControllerTest, FocusingGlidesTheRigToTenUnitsAboveThePoint) {
  StartGame();
  Rig().FocusTarget({10, 0, -20}, 0.3f);
  Seconds(0.15);
  EXPECT_NE(RigAt(), (engine::Vector3{10, 10, -20}));
  Seconds(0.2);
  EXPECT_NEAR(engine::Vector3::Distance(RigAt(), {10, 10, -20}), 0, 1e-3);
}

// The opening view frames the starting town in a phone window, at the content's size and in a
// wide window: at the opening zoom every picture of the framed objects (the storage and the
// houses) lies whole on the screen, and the rig stays within its limits.
TEST_F(CameraControllerTest, TheOpeningViewShowsTheWholeStartingTownInAnyWindow) {
  struct Window {
    int x, y;
  };
  for (const Window size : {Window{540, 960}, Window{1080, 1920}, Window{1600, 900}}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    NewWorld();
    engine::InstallContent(*world, coretest::GameContent());
    world->Get<engine::Screen>().Resize(size.x, size.y);
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, true), nullptr);
    Seconds(2.5);
    ASSERT_FLOAT_EQ(Size(), Rig().openingZoom);
    ASSERT_GE(Rig().openingFrame.size(), 2u);
    EXPECT_GE(RigAt().x, Rig().minLimit.x);
    EXPECT_LE(RigAt().x, Rig().maxLimit.x);
    EXPECT_GE(RigAt().z, Rig().minLimit.y);
    EXPECT_LE(RigAt().z, Rig().maxLimit.y);
    const std::vector<engine::DrawItem> drawn = engine::BuildWorldDrawList(*world, *Rig().cam);
    for (const engine::Ref<engine::GameObject>& framed : Rig().openingFrame) {
      ASSERT_TRUE(framed);
      const engine::GameObject* sprite = framed->Find("Sprite");
      ASSERT_NE(sprite, nullptr) << framed->name;
      const auto item = std::find_if(drawn.begin(), drawn.end(), [&](const engine::DrawItem& d) {
        return d.objectId == sprite->GetInstanceID();
      });
      ASSERT_NE(item, drawn.end()) << framed->name << " is not drawn at all";
      // The art of a picture fills about the middle half of its quad (the emoji keep a margin).
      const engine::Rect& quad = item->bounds;
      EXPECT_GE(quad.xMin() + quad.width / 4, 0) << framed->name;
      EXPECT_GE(quad.yMin() + quad.height / 4, 0) << framed->name;
      EXPECT_LE(quad.xMax() - quad.width / 4, static_cast<float>(size.x)) << framed->name;
      EXPECT_LE(quad.yMax() - quad.height / 4, static_cast<float>(size.y)) << framed->name;
    }
  }
}

}  // namespace
