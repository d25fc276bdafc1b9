/*
 * Builds animators from JSON through the world's template instantiation, steps frames and checks
 * the current state, the effects on child objects and the methods called by events. Parameters set
 * by a test take effect at the animator's next update, so most checks follow a frame. Frames last
 * a quarter of a second by default and the clip lengths are multiples of that, which lets clip
 * time be counted in frames. The condition parser is tested on its own, without a world. Tests
 * that read the log silence its sink for a while and put the default back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/platform_types.h"
#include "platform/render/sprite.h"
#include "platform/template.h"
#include "platform/world.h"

namespace {

using engine::Animator;
using engine::AnimatorCondition;
using engine::GameObject;
using engine::World;
using json = nlohmann::json;

// The receiver of animation events in these tests.
class Idler : public engine::Component {
 public:
  SEABED_COMPONENT(Idler)
  static void Describe(engine::Fields<Idler>& f) {
    // The names given here are the ones the "method" of an event refers to. PlaySound receives the
    // event's intParameter.
    f.method("FinishAnim", &Idler::FinishAnim);
    f.method("PlaySound", &Idler::PlaySound);
  }
  void FinishAnim() { ++finished; }
  void PlaySound(int index) { sounds.push_back(index); }
  int finished = 0;
  std::vector<int> sounds;
};

TEST(AnimatorCondition, ParsesTheConditionsContentWrites) {
  struct Case {
    const char* text;
    const char* parameter;
    double valueThatHolds;
    double valueThatFails;
  };
  // Where an operator has a boundary, the values sit on it: 0.5 fails both > 0.5 and < 0.5, while
  // 2 holds for >= 2 and -1 for <= -1. A bare name holds at 1, and the exclamation mark turns that
  // round.
  const Case cases[] = {
      {"Stage == 3", "Stage", 3, 2},
      {"Stage != 0", "Stage", 1, 0},
      {" Speed > 0.5 ", "Speed", 0.6, 0.5},
      {"Speed < 0.5", "Speed", 0.4, 0.5},
      {"Level >= 2", "Level", 2, 1.9},
      {"Level <= -1", "Level", -1, 0},
      {"Walk", "Walk", 1, 0},
      {"!Walk", "Walk", 0, 1},
      {"trigger Idle", "Idle", 1, 0},
  };
  for (const Case& c : cases) {
    AnimatorCondition cond;
    std::string error;
    ASSERT_TRUE(AnimatorCondition::Parse(c.text, cond, error)) << c.text << ": " << error;
    // The name must come out bare, without the surrounding spaces, the exclamation mark or the
    // word trigger.
    EXPECT_EQ(cond.parameter, c.parameter) << c.text;
    EXPECT_TRUE(cond.Holds(c.valueThatHolds)) << c.text;
    EXPECT_FALSE(cond.Holds(c.valueThatFails)) << c.text;
  }
  // In turn: nothing at all, no value, no parameter, a value that is not a number, and names of
  // two words with and without trigger.
  for (const char* bad : {"", "Stage ==", "== 3", "Stage == three", "Two words", "trigger Two words"}) {
    AnimatorCondition cond;
    std::string error;
    EXPECT_FALSE(AnimatorCondition::Parse(bad, cond, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Templates name their components as text, so the types have to be in the registry before
    // Build instantiates anything. This runs again for each test.
    engine::RegisterPlatformTypes(engine::TypeRegistry::Global());
    engine::TypeRegistry::Global().Register<Idler>();
  }
  // Builds an object with an Animator configured from JSON, the way content does.
  Animator* Build(const json& fields, std::vector<std::string> children = {}) {
    engine::TemplateNode node;
    node.name = "Thing";
    node.components.push_back({"Idler", json::object()});
    node.components.push_back({"Animator", fields});
    for (const std::string& c : children) {
      engine::TemplateNode child;
      child.name = c;
      // Gives every child a renderer, so that a sprite effect aimed at it has something to change.
      child.components.push_back({"SpriteRenderer", json::object()});
      node.children.push_back(child);
    }
    std::string error;
    GameObject* o = world.Instantiate(node, nullptr, &error);
    EXPECT_TRUE(o) << error;
    // Null when the template was refused; the tests assert the result before using it.
    return o ? o->GetComponent<Animator>() : nullptr;
  }
  void Frames(int n, double dt = 0.25) {
    for (int i = 0; i < n; ++i)
      world.RunFrame(dt);
  }
  World world;
};

TEST_F(AnimatorTest, ParametersPickTheStateAndItsEffectsOnChildren) {
  Animator* a = Build(json::parse(R"({
    "parameters": [{"name": "PlantType", "type": "Int"}, {"name": "Stage", "type": "Int"}],
    "states": [
      {"name": "Empty", "effects": [{"target": "Crop", "active": false}]},
      {"name": "Growing", "effects": [{"target": "Crop", "active": true, "sprite": "algae_{PlantType}_{Stage}"}]},
      {"name": "Ripe", "effects": [{"target": "Crop", "active": true, "sprite": "algae_{PlantType}_ripe",
                                    "color": "#ff8080"}]}],
    "transitions": [
      {"to": "Empty", "conditions": ["Stage == 0"]},
      {"to": "Growing", "conditions": ["Stage >= 1", "Stage <= 2"]},
      {"to": "Ripe", "conditions": ["Stage == 3"]}]
  })"),
                      {"Crop"});
  ASSERT_TRUE(a);
  // Looked up while Crop is still active; the first frame switches it off, and the pointer serves
  // for the rest of the test.
  GameObject* crop = a->gameObject->Find("Crop");
  auto* sprite = crop->GetComponent<engine::SpriteRenderer>();
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Empty");
  EXPECT_FALSE(crop->activeSelf());

  struct Step {
    int plantType, stage;
    const char* state;
    bool cropShown;
    const char* sprite;
  };
  // The placeholders in a sprite name take the current parameter values, so PlantType 2 and Stage
  // 1 give algae_2_1. Empty sets no sprite, which is why the fourth step still shows the name left
  // by Ripe.
  const Step steps[] = {
      {2, 1, "Growing", true, "algae_2_1"},
      {2, 2, "Growing", true, "algae_2_2"},  // same state, the sprite follows the parameter
      {2, 3, "Ripe", true, "algae_2_ripe"},
      {0, 0, "Empty", false, "algae_2_ripe"},
      {5, 1, "Growing", true, "algae_5_1"},
  };
  for (const Step& s : steps) {
    const std::string before = a->currentStateName();
    a->SetInteger("PlantType", s.plantType);
    a->SetInteger("Stage", s.stage);
    EXPECT_EQ(a->currentStateName(), before) << "nothing changes before the machine's update";
    Frames(1);
    EXPECT_EQ(a->currentStateName(), s.state) << "stage " << s.stage;
    EXPECT_EQ(crop->activeSelf(), s.cropShown) << "stage " << s.stage;
    EXPECT_EQ(sprite->sprite.name, s.sprite) << "stage " << s.stage;
  }
  EXPECT_EQ(a->GetInteger("Stage"), 1);
  // Reading a parameter that nobody declared gives false instead of failing.
  EXPECT_FALSE(a->GetBool("Undeclared"));
}

TEST_F(AnimatorTest, AnEventAtTheEndOfTheIdleAnimationCallsItsMethod) {
  // The events are listed out of time order on purpose of the check: the one at 0.5 must still
  // fire before the one at 1.0.
  Animator* a = Build(json::parse(R"({
    "states": [
      {"name": "Rest"},
      {"name": "Idle", "length": 1.0, "events": [{"time": 1.0, "method": "FinishAnim"},
                                                  {"time": 0.5, "method": "PlaySound", "intParameter": 3}]}],
    "transitions": [
      {"from": "Rest", "to": "Idle", "conditions": ["trigger Idle"]},
      {"from": "Idle", "to": "Rest", "exitTime": 1}]
  })"));
  ASSERT_TRUE(a);
  auto* idler = a->gameObject->GetComponent<Idler>();
  // Without the trigger the machine stays in Rest, however many frames pass.
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "Rest");
  a->SetTrigger("Idle");
  // This frame only enters Idle; the clip's time starts counting with the next one.
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_FALSE(a->GetBool("Idle")) << "the transition used the trigger up";
  Frames(3);  // 0.75 s into the clip
  EXPECT_EQ(idler->finished, 0);
  EXPECT_EQ(idler->sounds, (std::vector<int>{3}));
  Frames(1);  // 1.0 s: the end event fires and the exit transition leaves
  EXPECT_EQ(idler->finished, 1);
  EXPECT_EQ(a->currentStateName(), "Rest");
  Frames(8);
  EXPECT_EQ(idler->finished, 1) << "once per play";
  a->SetTrigger("Idle");
  // One frame to enter and four of 0.25 seconds to reach the end of the clip, so the end event
  // fires a second time.
  Frames(5);
  EXPECT_EQ(idler->finished, 2);
}

TEST_F(AnimatorTest, LoopingStatesRepeatTheirEventsAndAnyStateDoesNotRestartItself) {
  // A transition without "from" applies in any state, and the Walk condition stays true while Walk
  // plays. Entering it anew each frame would fire the event at time 0 nine times by the end, not
  // five. No default state is named, so the first in the list is entered first.
  Animator* a = Build(json::parse(R"({
    "parameters": [{"name": "Walk", "type": "Bool", "value": 1}],
    "states": [{"name": "Idle"},
               {"name": "Walk", "length": 0.5, "loop": true,
                "events": [{"time": 0, "method": "FinishAnim"}]}],
    "transitions": [{"to": "Walk", "conditions": ["Walk"]}, {"to": "Idle", "conditions": ["!Walk"]}]
  })"));
  ASSERT_TRUE(a);
  auto* idler = a->gameObject->GetComponent<Idler>();
  Frames(1);  // enters Idle, then Walk (entry event fires)
  EXPECT_EQ(a->currentStateName(), "Walk");
  EXPECT_EQ(idler->finished, 1);
  Frames(8);  // 2 s = four more passes over the clip
  // One call on entry and one for each of the four passes: 2 seconds over a clip of 0.5.
  EXPECT_EQ(idler->finished, 5);
  a->SetBool("Walk", false);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, DisablingReturnsToTheDefaultStateButKeepsParameters) {
  // The default state is the second in the list, so returning to the first one would be noticed.
  // MotionID is not declared, yet setting it is enough for the condition.
  Animator* a = Build(json::parse(R"({
    "defaultState": "Rest",
    "states": [{"name": "Other"}, {"name": "Rest"}, {"name": "Busy"}],
    "transitions": [{"from": "Rest", "to": "Busy", "conditions": ["MotionID == 2"]}]
  })"));
  ASSERT_TRUE(a);
  a->SetInteger("MotionID", 2);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Busy");
  a->SetEnabled(false);
  Frames(3);
  // While disabled, the animator is in no state at all, and its name is empty.
  EXPECT_EQ(a->currentStateName(), "");
  a->SetEnabled(true);
  // Set before the next frame, because a value of 2 would lead from Rest straight back to Busy.
  a->SetInteger("MotionID", 0);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Rest");
  EXPECT_EQ(a->GetInteger("MotionID"), 0);
  // Goes round the transitions and needs no frame.
  a->Play("Other");
  EXPECT_EQ(a->currentStateName(), "Other") << "Play enters at once";
}

// An object on its way out (destroyed this frame, with its children) changes state no more: its
// children can no longer be found, and that is no content fault to log.
TEST_F(AnimatorTest, AnObjectBeingDestroyedLeavesItsStateAlone) {
  Animator* a = Build(json::parse(R"({
    "parameters": [{"name": "Stage", "type": "Int"}],
    "states": [{"name": "Empty", "effects": [{"target": "Crop", "active": false}]},
               {"name": "Ripe", "effects": [{"target": "Crop", "active": true}]}],
    "transitions": [{"to": "Ripe", "conditions": ["Stage == 3"]}]
  })"),
                      {"Crop"});
  ASSERT_TRUE(a);
  Frames(1);
  // Keeps the output quiet; lines are still collected in Recent, which is what the test reads.
  engine::Log::SetSink([](const std::string&) {});
  engine::Log::ClearRecent();
  // Makes the transition to Ripe due in the very frame in which the object goes away.
  a->SetInteger("Stage", 3);
  world.Destroy(a->gameObject);
  Frames(1);
  engine::Log::SetSink(nullptr);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(engine::Log::Recent().empty()) << engine::Log::Recent().front();
}

TEST_F(AnimatorTest, ContentFaultsAreNamedAndMissingReceiversLoggedOnce) {
  std::string error;
  // Put together by hand, because Build reports a refused template as a test failure and here the
  // refusal is expected.
  engine::TemplateNode node;
  node.name = "Broken";
  node.components.push_back(
      {"Animator", json::parse(R"({"transitions": [{"to": "A", "conditions": ["Stage = 3"]}]})")});
  EXPECT_FALSE(world.Instantiate(node, nullptr, &error));
  // The error has to quote the faulty condition, whose single equals sign is not an operator.
  EXPECT_NE(error.find("Stage = 3"), std::string::npos) << error;

  engine::Log::SetSink([](const std::string&) {});
  engine::Log::ClearRecent();
  Animator* a = Build(json::parse(R"({"states": [{"name": "A", "length": 0.25, "loop": true,
                                                   "events": [{"time": 0.25, "method": "Nobody"}]}]})"));
  ASSERT_TRUE(a);
  // The clip is one frame long and loops, so the event comes up again and again, but the missing
  // receiver may be logged only once.
  Frames(6);
  int lines = 0;
  for (const std::string& line : engine::Log::Recent()) {
    if (line.find("\"Nobody\" has no receiver") != std::string::npos) ++lines;
  }
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(lines, 1);
}

}  // namespace
