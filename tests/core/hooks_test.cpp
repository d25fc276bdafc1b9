// Hooks into later subsystems: an empty slot answers its default, a filled one answers for as
// long as its owner lives, and each world has its own slots.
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

}  // namespace
