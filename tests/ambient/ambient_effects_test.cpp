// The ambient components on small worlds of their own: a camera, the object they move and the
// clock driven frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "ambient/ambient_types.h"
#include "ambient/look_at_camera.h"
#include "ambient/oscillation.h"
#include "ambient/render_controller.h"
#include "ambient/rotating_object.h"
#include "ambient/scale_stabilizer.h"
#include "ambient/sort_layer.h"
#include "ambient/trail_stabilizer.h"
#include "ambient/trigger_box_2d.h"
#include "platform/anim/animator.h"
#include "platform/camera.h"
#include "platform/physics/physics2d.h"
#include "platform/platform_types.h"
#include "platform/reflect.h"
#include "platform/render/effects.h"
#include "platform/render/text_mesh.h"
#include "platform/world.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Gives each test a fresh world with a main camera of size 25. Tests add their own objects and
// drive time by hand, so nothing moves between two calls of Frames or Seconds.
class AmbientTest : public ::testing::Test {
 protected:
  // The types are registered and the world made current before the first object is created.
  AmbientTest() {
    engine::RegisterPlatformTypes(engine::TypeRegistry::Global());
    RegisterAmbientTypes(engine::TypeRegistry::Global());
    world.MakeCurrent();
    GameObject* eye = world.CreateObject("Main Camera");
    eye->transform.localRotation = Quaternion::Euler(60, 45, 0);
    cam = eye->AddComponent<engine::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 25;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      world.RunFrame(1.0 / 60);
  }
  // Adding 0.5 rounds to the nearest whole frame, where a plain cast could lose one to a product
  // just under the integer: 0.45 s is 27 frames and 2.05 s is 123.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  engine::World world;
  engine::Camera* cam = nullptr;
};

// --- ScaleStabilizer and TrailStabilizer ------------------------------------------------------

TEST_F(AmbientTest, ScaleIsTheCameraSizeOverTheMultiplierWithinTheLimits) {
  struct Case {
    float size, multiplier, lower, upper, expected;
  };
  // The expected value is size / multiplier, then clamped: 60 / 20 = 3, 400 / 20 = 20 held to 10,
  // 25 / 1250 = 0.02, and 12 / 20 = 0.6 raised to 1.
  const Case cases[] = {
      {60, 20, -10, 10, 3},    // the design's example
      {400, 20, -10, 10, 10},  // held at the upper limit
      {25, 1250, -10, 10, 0.02f},
      {12, 20, 1, 10, 1},  // held at a lower limit of its own
  };
  for (const Case& c : cases) {
    cam->orthographicSize = c.size;
    GameObject* label = world.CreateObject("Label");
    auto* s = label->AddComponent<ScaleStabilizer>();
    s->multiplier = c.multiplier;
    s->limit = {c.lower, c.upper};
    // Called directly with no frame run, so the case tests the calculation apart from the
    // component's own updates.
    s->Stabilize();
    const Vector3 scale = label->transform.localScale;
    EXPECT_FLOAT_EQ(scale.x, c.expected) << c.size << " / " << c.multiplier;
    EXPECT_FLOAT_EQ(scale.y, c.expected);
    EXPECT_FLOAT_EQ(scale.z, c.expected);
  }
}

TEST_F(AmbientTest, StabilizersFollowEveryChangeOfTheCameraSizeAndAreSetWhenEnabled) {
  // Configured before they wake, as content does.
  GameObject* label = world.CreateObject("Label");
  // Inactive objects do not wake their components, which leaves time to set the multiplier first.
  label->SetActive(false);
  auto* scale = label->AddComponent<ScaleStabilizer>();
  scale->multiplier = 20;
  GameObject* streak = world.CreateObject("Streak");
  streak->SetActive(false);
  auto* trail = streak->AddComponent<engine::TrailRenderer>();
  auto* width = streak->AddComponent<TrailStabilizer>();
  width->multiplier = 20;
  label->SetActive(true);
  streak->SetActive(true);
  // 25 / 20 = 1.25 is already in place although no frame has run, so enabling alone applies the
  // scale.
  EXPECT_FLOAT_EQ(label->transform.localScale.x, 1.25f);
  EXPECT_FLOAT_EQ(trail->startWidth, 1.25f);

  // A tweened zoom (the opening, a focus) is followed frame by frame, not only a pinch.
  world.tweens.To<float>(
      cam, [this] { return cam->orthographicSize; }, [this](float v) { cam->orthographicSize = v; }, 60.0f,
      0.5f);
  // 10 frames are about 0.17 s of the 0.5 s zoom, so the size is caught part of the way.
  Frames(10);
  EXPECT_GT(cam->orthographicSize, 25);
  EXPECT_LT(cam->orthographicSize, 60);
  // Compared with the size of this very frame: a stabilizer that ran before the tween would lag
  // one frame behind and fail here.
  EXPECT_FLOAT_EQ(label->transform.localScale.x, cam->orthographicSize / 20);
  EXPECT_FLOAT_EQ(trail->startWidth, cam->orthographicSize / 20);
  Seconds(1);
  // The zoom has ended at 60, and 60 / 20 = 3.
  EXPECT_FLOAT_EQ(label->transform.localScale.x, 3);
  EXPECT_FLOAT_EQ(trail->startWidth, 3);

  // Disabled, they leave things be; enabled again, they catch up at once.
  scale->SetEnabled(false);
  width->SetEnabled(false);
  cam->orthographicSize = 40;
  Frames(1);
  EXPECT_FLOAT_EQ(label->transform.localScale.x, 3);
  EXPECT_FLOAT_EQ(trail->startWidth, 3);
  scale->SetEnabled(true);
  width->SetEnabled(true);
  // 40 / 20 = 2, again without a frame in between.
  EXPECT_FLOAT_EQ(label->transform.localScale.x, 2);
  EXPECT_FLOAT_EQ(trail->startWidth, 2);
}

// --- RotatingObject ---------------------------------------------------------------------------

TEST_F(AmbientTest, EachAxisTurnsTheObjectAboutThatAxisOfItsOwnFrame) {
  using Axis = RotatingObject::Axis;
  struct Case {
    Axis axis;
    Vector3 direction;
  };
  const Case cases[] = {{Axis::LEFT, {-1, 0, 0}}, {Axis::RIGHT, {1, 0, 0}},   {Axis::UP, {0, 1, 0}},
                        {Axis::DOWN, {0, -1, 0}}, {Axis::FORWARD, {0, 0, 1}}, {Axis::BACK, {0, 0, -1}}};
  for (const Case& c : cases) {
    GameObject* wheel = world.CreateObject("Wheel");
    wheel->transform.localRotation = Quaternion::Euler(0, 90, 0);  // its own frame is not the world's
    auto* r = wheel->AddComponent<RotatingObject>();
    r->axis = c.axis;
    r->angle = 3;
    // At 3 degrees a step, five steps make the 15 degrees expected below.
    world.RunFrame(0.1);  // five physics steps of 0.02 s
    EXPECT_EQ(r->axisDirection, c.direction);
    // The turn is multiplied on the right, which applies it in the wheel's own frame; on the left
    // it would turn about the world's axis.
    const Quaternion expected = Quaternion::Euler(0, 90, 0) * Quaternion::AngleAxis(15, c.direction);
    EXPECT_LT(Quaternion::Angle(wheel->transform.localRotation, expected), 0.01f) << static_cast<int>(c.axis);
  }
}

TEST_F(AmbientTest, SlowedToZeroOverASecondItStopsAndDisablesItself) {
  auto* r = world.CreateObject("Rotor")->AddComponent<RotatingObject>();
  r->angle = 30;
  Frames(1);
  r->SetSpeed(0, 1);
  // Half of the one-second slowdown, so the angle must lie strictly between 30 and 0.
  Seconds(0.5);
  EXPECT_GT(r->angle, 0);
  EXPECT_LT(r->angle, 30);
  EXPECT_TRUE(r->enabled());
  // 1.1 s in all, just past the end of the slowdown.
  Seconds(0.6);
  EXPECT_EQ(r->angle, 0);
  EXPECT_FALSE(r->enabled());
  const Quaternion stopped = r->transform().localRotation;

  // Started at once while disabled, it keeps still until it is enabled.
  r->SetSpeed(30, 0);
  // With zero seconds the new speed is there at once, without a frame.
  EXPECT_EQ(r->angle, 30);
  Frames(5);
  EXPECT_EQ(r->transform().localRotation, stopped);
  r->SetEnabled(true);
  // One physics step, so the rotor turns by exactly one angle of 30 degrees.
  world.RunFrame(0.02);
  EXPECT_NEAR(Quaternion::Angle(r->transform().localRotation, stopped), 30, 0.01f);
}

TEST_F(AmbientTest, ANewSpeedReplacesOneStillBeingReached) {
  auto* r = world.CreateObject("Rotor")->AddComponent<RotatingObject>();
  r->angle = 10;
  r->SetSpeed(0, 1);
  Seconds(0.5);
  r->SetSpeed(20, 0);
  // Long enough for the first slowdown to have run out; if it were still alive it would have
  // brought the angle to 0 and disabled the rotor.
  Seconds(1);
  EXPECT_EQ(r->angle, 20);  // the slowing down does not go on underneath
  EXPECT_TRUE(r->enabled());
}

// --- Oscillation ------------------------------------------------------------------------------

TEST_F(AmbientTest, OscillationBobsFromItsHeightAndBackUnderTheObjectsId) {
  GameObject* jelly = world.CreateObject("Jellyfish");
  jelly->transform.localPosition = {4, 2, -1};
  auto* bob = jelly->AddComponent<Oscillation>();
  bob->move = 1.5f;
  bob->duration = 1;
  Frames(1);
  // The tween is tagged with the number of the object, not of the component, so it can be found
  // from the object alone.
  const std::string id = engine::Tween::NumberId(jelly->GetInstanceID());
  EXPECT_TRUE(world.tweens.IsTweening(id));
  Seconds(1);
  // One leg up takes the duration of 1 s: 2 + 1.5 = 3.5. The next second brings it back to 2.
  EXPECT_NEAR(jelly->transform.position().y, 3.5f, 0.02f);
  Seconds(1);
  EXPECT_NEAR(jelly->transform.position().y, 2, 0.02f);
  Seconds(0.5);
  // Half a leg into the second round it is half way up, 2 + 0.75, which also shows that the
  // bobbing repeats.
  EXPECT_NEAR(jelly->transform.position().y, 2.75f, 0.05f);
  EXPECT_EQ(jelly->transform.position().x, 4);  // only the height moves
  EXPECT_EQ(jelly->transform.position().z, -1);

  // The component removed on its own takes its tween with it; the object stays where it was.
  world.Destroy(bob);
  Frames(1);
  EXPECT_FALSE(world.tweens.IsTweening(id));
  // The height is noted after the removal, so a tween still running would show as a difference
  // half a second later.
  const float y = jelly->transform.position().y;
  Seconds(0.5);
  EXPECT_EQ(jelly->transform.position().y, y);
}

// --- RenderController -------------------------------------------------------------------------

TEST_F(AmbientTest, RenderControllerPicksItsMotionAndFiresTheIdleTriggerAtRandomPauses) {
  GameObject* coral = world.CreateObject("Coral");
  // Kept inactive so that the parameters and motionId are set before enabling, which is when the
  // motion is written to the animator.
  coral->SetActive(false);
  auto* anim = coral->AddComponent<engine::Animator>();
  // The animator gets parameters but no transitions, so a fired trigger stays set until the test
  // resets it.
  anim->parameters = {{"MotionID", engine::AnimatorParameterType::Int, 0},
                      {"Idle", engine::AnimatorParameterType::Trigger, 0}};
  auto* idle = coral->AddComponent<RenderController>();
  idle->motionId = 2;
  coral->SetActive(true);
  EXPECT_EQ(anim->GetInteger("MotionID"), 2);
  EXPECT_TRUE(idle->IsInvoking("PlayAnim"));

  // The first run comes within 2 s of enabling, the next within 0.5..3.5 s of FinishAnim.
  Seconds(2.05);
  // Once PlayAnim has run nothing more is pending: the next run is scheduled by FinishAnim, which
  // the test calls itself in place of the animation.
  EXPECT_FALSE(idle->IsInvoking("PlayAnim"));
  EXPECT_TRUE(anim->GetBool("Idle"));  // the trigger waits for a transition to use it
  anim->ResetTrigger("Idle");
  idle->FinishAnim();
  Seconds(0.45);
  // 0.45 s is just short of the shortest pause of 0.5 s, so it is too early for any random choice.
  EXPECT_FALSE(anim->GetBool("Idle"));
  Seconds(3.1);
  // 0.45 + 3.1 = 3.55 s is just past the longest pause of 3.5 s, so the trigger has fired whatever
  // was chosen.
  EXPECT_TRUE(anim->GetBool("Idle"));

  // Disabled: nothing is pending and the machine stops with it.
  anim->ResetTrigger("Idle");
  idle->FinishAnim();
  // FinishAnim has just scheduled a run, so there is a pending call for disabling to cancel.
  idle->SetEnabled(false);
  EXPECT_FALSE(idle->IsInvoking("PlayAnim"));
  EXPECT_FALSE(anim->enabled());
  // Longer than the longest pause, so a call that had survived would have fired by now.
  Seconds(4);
  EXPECT_FALSE(anim->GetBool("Idle"));
  idle->SetEnabled(true);
  EXPECT_TRUE(anim->enabled());
  EXPECT_TRUE(idle->IsInvoking("PlayAnim"));
}

// --- SortLayer, TriggerBox2D, LookAtCamera ----------------------------------------------------

TEST_F(AmbientTest, SortLayerPutsTheRendererOnItsLayer) {
  GameObject* label = world.CreateObject("Label");
  // The layer name is set while the label is inactive, so it is there when SortLayer wakes.
  label->SetActive(false);
  auto* text = label->AddComponent<engine::TextMesh>();
  label->AddComponent<SortLayer>()->layerName = "Labels";
  label->SetActive(true);
  EXPECT_EQ(text->sortingLayerName, "Labels");
}

TEST_F(AmbientTest, TriggerBoxTellsItsListenersWhatEntersAndLeaves) {
  GameObject* gate = world.CreateObject("Gate");
  auto* area = gate->AddComponent<engine::BoxCollider2D>();
  area->isTrigger = true;
  // Centred on the origin, the area reaches from -1 to 1, so the fish at x = 5 starts well
  // outside.
  area->size = {2, 2};
  auto* box = gate->AddComponent<TriggerBox2D>();
  GameObject* fish = world.CreateObject("Fish");
  fish->transform.localPosition = {5, 0, 0};
  fish->AddComponent<engine::BoxCollider2D>();

  world.RunFrame(0.02);  // no listener yet: nothing to tell, nothing breaks
  std::string heard;
  box->Trigger.Add(box, [&](bool entered, engine::BoxCollider2D* other) {
    heard += std::string(entered ? "+" : "-") + other->name();
  });
  fish->transform.localPosition = {0.5f, 0, 0};
  // A frame of 0.02 s gives one physics step, in which the fish's new place is noticed.
  world.RunFrame(0.02);
  fish->transform.localPosition = {5, 0, 0};
  world.RunFrame(0.02);
  // The string keeps order and number: one entry, then one exit, with no repeats.
  EXPECT_EQ(heard, "+Fish-Fish");
}

TEST_F(AmbientTest, LookAtCameraFacesTheWayTheCameraFacesAndFollowsItsTurns) {
  GameObject* parent = world.CreateObject("Turbine");
  // The turned parent tells world from local rotation: copying the camera's rotation into the
  // rotor's local one would be 30 degrees off.
  parent->transform.localRotation = Quaternion::Euler(0, 30, 0);
  GameObject* rotor = world.CreateObject("Rotor", parent);
  rotor->AddComponent<LookAtCamera>();
  Frames(1);
  EXPECT_LT(Quaternion::Angle(rotor->transform.rotation(), cam->transform().rotation()), 0.1f);
  // A second, different turn shows that the rotor follows the camera after the first frame too.
  cam->transform().localRotation = Quaternion::Euler(30, -20, 0);
  Frames(1);
  EXPECT_LT(Quaternion::Angle(rotor->transform.rotation(), cam->transform().rotation()), 0.1f);
}

}  // namespace
