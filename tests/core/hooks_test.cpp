// Hooks into later subsystems: an empty slot answers its default, a filled one answers for as
// long as its owner lives, a registered answer for as long as the world has its manager, and
// each world has its own slots.
#include <gtest/gtest.h>

#include <string>

#include "core/hooks.h"
#include "core_world.h"

namespace {

using coretest::CoreWorld;

class HooksTest : public CoreWorld {};

TEST_F(HooksTest, ASlotAnswersItsDefaultUntilFilledAndAgainOnceItsOwnerIsGone) {
  GameHooks& hooks = GameHooks::Of(*world);
  EXPECT_FALSE(hooks.tutorialRunning());
  EXPECT_EQ(hooks.tutorialFocusName(), "");
  hooks.incrementTask("algae", 1);  // nobody listening: nothing happens

  auto* tutorial = world->CreateObject("TutorialManager");
  hooks.tutorialRunning.Set(tutorial, [] { return true; });
  hooks.tutorialFocusName.Set(tutorial, [] { return std::string("Algae"); });
  EXPECT_TRUE(hooks.tutorialRunning());
  EXPECT_EQ(hooks.tutorialFocusName(), "Algae");

  auto* other = world->CreateObject("Other");
  hooks.tutorialRunning.Clear(other);
  EXPECT_TRUE(hooks.tutorialRunning()) << "only the filler empties its slot";

  world->Destroy(tutorial);
  Frames(1);
  EXPECT_FALSE(hooks.tutorialRunning());
  EXPECT_EQ(hooks.tutorialFocusName(), "");
}

TEST_F(HooksTest, EachWorldHasItsOwnSlots) {
  int counted = 0;
  auto* tasks = world->CreateObject("DailyTasks");
  GameHooks::Of(*world).incrementTask.Set(tasks, [&](const std::string&, int n) { counted += n; });
  GameHooks::Of(*world).incrementTask("harvest", 2);
  EXPECT_EQ(counted, 2);
  NewWorld();
  GameHooks::Of(*world).incrementTask("harvest", 2);
  EXPECT_EQ(counted, 2);
  EXPECT_FALSE(GameHooks::Of(*world).incrementTask.IsSet());
}

// A later subsystem's manager, answering from its registration.
class StandInTutorial : public engine::Component {
 public:
  std::string step = "Store";
  void Awake() override { world().SetService(this); }
};

TEST_F(HooksTest, ARegisteredAnswerComesFromTheWorldsManagerWhileItHasOne) {
  GameHooks::Answer<StandInTutorial>(&GameHooks::tutorialFocusName,
                                     [](StandInTutorial& t) { return t.step; });
  GameHooks::Answer<StandInTutorial>(&GameHooks::tutorialRunning, [](StandInTutorial&) { return true; });
  NewWorld();  // answers go into the slots of every world made after the registration
  GameHooks& hooks = GameHooks::Of(*world);
  EXPECT_FALSE(hooks.tutorialRunning.IsSet()) << "no manager in this world yet";
  EXPECT_EQ(hooks.tutorialFocusName(), "");

  auto* tutorial = world->CreateObject("TutorialManager")->AddComponent<StandInTutorial>();
  EXPECT_TRUE(hooks.tutorialRunning());
  EXPECT_EQ(hooks.tutorialFocusName(), "Store");
  tutorial->step = "House";
  EXPECT_EQ(hooks.tutorialFocusName(), "House");

  GameHooks::Answer<StandInTutorial>(&GameHooks::tutorialFocusName,
                                     [](StandInTutorial& t) { return "again " + t.step; });
  NewWorld();
  world->CreateObject("TutorialManager")->AddComponent<StandInTutorial>();
  EXPECT_EQ(GameHooks::Of(*world).tutorialFocusName(), "again Store") << "registering again replaces";

  auto* standIn = world->CreateObject("StandIn");
  GameHooks::Of(*world).tutorialFocusName.Set(standIn, [] { return std::string("Farm"); });
  EXPECT_EQ(GameHooks::Of(*world).tutorialFocusName(), "Farm") << "an object filling the slot takes it over";

  world->Destroy(world->Service<StandInTutorial>()->gameObject);
  world->Destroy(standIn);
  Frames(1);
  EXPECT_FALSE(GameHooks::Of(*world).tutorialRunning()) << "gone with its manager";
}

}  // namespace
