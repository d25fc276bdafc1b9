/*
 * Checks the camera's conversions between world, screen and viewport on four rigs, then how the
 * main camera is chosen. Each rig sets a screen size and hangs an orthographic camera under a
 * parent object, so parent and local transforms both take part. The conversions are tested as
 * round trips, against the screen centre and view height, and by casting a ray at the ground. The
 * round trips work because z carries the depth through the conversion.
 */
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/world.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::World;

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance between the
// points.
void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The list at the end of the suite fills these fields by position, so a reordered field must be
// moved there too. The name also becomes part of the test's name, which gtest limits to letters,
// digits and underscores.
struct Rig {
  const char* name;
  Vector3 rigPosition;
  Vector3 rigEuler;
  Vector3 cameraLocal;  // the camera hangs under the rig
  float size;
  int screenW, screenH;
};

class CameraConversionTest : public ::testing::TestWithParam<Rig> {
 protected:
  void SetUp() override {
    const Rig& r = GetParam();
    world.Get<engine::Screen>().Resize(r.screenW, r.screenH);
    GameObject* rig = world.CreateObject("Rig");
    rig->transform.localPosition = r.rigPosition;
    rig->transform.localRotation = Quaternion::Euler(r.rigEuler);
    GameObject* camObject = world.CreateObject("Main Camera", rig);
    camObject->transform.localPosition = r.cameraLocal;
    camera = camObject->AddComponent<Camera>();
    camera->orthographicSize = r.size;
    camera->isMain = true;
  }
  World world;
  Camera* camera = nullptr;
};

TEST_P(CameraConversionTest, WorldToScreenAndBackGiveThePointAgain) {
  const Vector3 points[] = {{0, 0, 0}, {12.5f, 0, -7.25f}, {-40, 3, 22}, {5.8f, -1, 5.8f}};
  for (const Vector3& p : points) {
    const Vector3 screen = camera->WorldToScreenPoint(p);
    ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f, "world -> screen -> world");
    ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), p, 1e-3f,
               "world -> viewport -> world");
  }
}

TEST_P(CameraConversionTest, ScreenToWorldAndBackGiveThePixelAgain) {
  const Rig& r = GetParam();
  // The z values cover depths in front of the camera, at it and behind it (-3); an orthographic
  // view can map them all back.
  const Vector3 pixels[] = {{0, 0, 10},
                            {static_cast<float>(r.screenW), static_cast<float>(r.screenH), -3},
                            {123, 456, 0},
                            {r.screenW * 0.5f, r.screenH * 0.25f, 50}};
  for (const Vector3& s : pixels) {
    // The tolerance is wider than for world points because errors grow with the scale: the level
    // rig has 1920 / (2 * 5) = 192 pixels per unit, so an error of 0.0001 units is already about
    // 0.02 pixels.
    ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s)), s, 2e-2f,
               "screen -> world -> screen");
    ExpectNear(camera->ViewportToScreenPoint(camera->ScreenToViewportPoint(s)), s, 1e-3f,
               "screen -> viewport -> screen");
  }
}

TEST_P(CameraConversionTest, ScreenCentreLooksAtTheCamera) {
  const Rig& r = GetParam();
  const Vector3 centre = camera->WorldToScreenPoint(camera->transform().position());
  EXPECT_NEAR(centre.x, r.screenW / 2.0f, 1e-2f);
  EXPECT_NEAR(centre.y, r.screenH / 2.0f, 1e-2f);
  // The view is orthographicSize * 2 world units high, whatever the screen.
  const Vector3 top = camera->ViewportToWorldPoint({0.5f, 1, 0});
  const Vector3 bottom = camera->ViewportToWorldPoint({0.5f, 0, 0});
  // With the level rig's size of 5 the two edge points lie 10 units apart.
  EXPECT_NEAR(Vector3::Distance(top, bottom), 2 * r.size, 1e-3f);
}

TEST_P(CameraConversionTest, RayThroughAPixelHitsTheGroundUnderThatPixel) {
  const Rig& r = GetParam();
  if (r.rigEuler.x <= 0) return;  // a level camera never looks down at the ground
  // A wide flat ground box whose top is the plane y = 0.
  GameObject* ground = world.CreateObject("Ground");
  // The box is 1 unit high, so a centre at y = -0.5 puts its top at 0.
  ground->transform.localPosition = {0, -0.5f, 0};
  auto* box = ground->AddComponent<engine::BoxCollider>();
  box->size = {1000, 1, 1000};
  const Vector2 pixels[] = {
      {r.screenW * 0.5f, r.screenH * 0.5f}, {10, 20}, {r.screenW - 5.0f, r.screenH * 0.7f}};
  for (const Vector2& px : pixels) {
    const engine::Ray ray = camera->ScreenPointToRay(px);
    const auto hit = world.Get<engine::Physics>().Raycast(ray);
    // Stops here on a miss, since the lines below dereference the hit.
    ASSERT_TRUE(hit) << r.name;
    EXPECT_NEAR(hit->point.y, 0, 1e-3f);
    const Vector3 back = camera->WorldToScreenPoint(hit->point);
    EXPECT_NEAR(back.x, px.x, 0.05f) << r.name;
    EXPECT_NEAR(back.y, px.y, 0.05f) << r.name;
  }
}

// The last two rigs push the camera back along the rig's own z axis, by 100 and 60 units, so a
// conversion that ignored the parent's rotation would fail. Portrait and landscape screens are
// both present.
INSTANTIATE_TEST_SUITE_P(
    Rigs, CameraConversionTest,
    ::testing::Values(Rig{"level", {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, 5, 1080, 1920},
                      Rig{"top_down", {3, 80, 4}, {90, 0, 0}, {0, 0, 0}, 25, 1920, 1080},
                      Rig{"isometric", {20, 0, -15}, {30, 45, 0}, {0, 0, -100}, 25, 1080, 2340},
                      Rig{"rolled", {-7, 30, 9}, {50, -120, 15}, {1, 2, -60}, 12, 800, 600}),
    [](const ::testing::TestParamInfo<Rig>& p) { return std::string(p.param.name); });

TEST(CameraMain, TheMarkedEnabledCameraIsMainElseTheFirstEnabled) {
  World world;
  auto* a = world.CreateObject("A")->AddComponent<Camera>();
  auto* b = world.CreateObject("B")->AddComponent<Camera>();
  auto* c = world.CreateObject("C")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), a);
  b->isMain = true;
  EXPECT_EQ(Camera::main(), b);
  // A disabled camera loses its claim even though it stays marked, so the choice falls back to the
  // first enabled one. Once A is inactive as well, B is still disabled and C is what remains.
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), a);
  a->gameObject->SetActive(false);
  EXPECT_EQ(Camera::main(), c);
}

}  // namespace
