/*
 * Runs MainTimer in frames of 0.1 seconds and checks which callbacks fire and in what order, then
 * checks the time texts and the shuffle in Extensions. A callback goes in through Add with a delay
 * and a tag, and leaves the list when it falls due in a frame or is dismissed. Those made by the
 * fixture write their names to `fired`, which the tests compare. They belong to an object other
 * than the timer's, so that object can be destroyed while the timer runs on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extensions.h"
#include "core/main_timer.h"
#include "platform/world.h"

namespace {

using engine::World;

struct Owner : engine::Component {};

class MainTimerTest : public ::testing::Test {
 protected:
  // Declared first because the initialisers of `timer` and `owner` use it, and members are
  // initialised in the order of declaration.
  World world;
  MainTimer* timer = world.CreateObject("GameManager")->AddComponent<MainTimer>();
  Owner* owner = world.CreateObject("owner")->AddComponent<Owner>();
  std::vector<std::string> fired;

  // The name is what identifies a callback to Dismiss: two calls with "x" make separate lambdas,
  // yet either one matches the other.
  MainTimer::Callback Note(const std::string& name) {
    return owner->MakeAction(name, [this, name] { fired.push_back(name); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      world.RunFrame(0.1);
  }
};

TEST_F(MainTimerTest, EventsDueInOneFrameFireInTheOrderAdded) {
  timer->Add(Note("b"), 0.25f, "");
  timer->Add(Note("a"), 0.21f, "");
  // After two frames 0.2 seconds have passed and neither event is due; the third frame passes 0.21
  // and 0.25 together.
  Frames(2);
  EXPECT_TRUE(fired.empty());
  Frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"b", "a"})) << "list order, not due order";
  EXPECT_TRUE(timer->events.empty());
}

TEST_F(MainTimerTest, EventAddedByACallbackThatIsDueFiresInTheSameWalk) {
  timer->Add(owner->MakeAction("first",
                               [this] {
                                 fired.push_back("first");
                                 // Appended while the timer is walking its list, so the walk has
                                 // to go on to the list's current end to reach it in this frame.
                                 timer->Add(Note("now"), 0, "");
                                 timer->Add(Note("later"), 1, "");
                               }),
             0, "");
  Frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "now"}));
  Frames(10);
  EXPECT_EQ(fired.back(), "later");
}

TEST_F(MainTimerTest, DismissByMethodOrTagRemovesOnlyTheFirstMatch) {
  timer->Add(Note("x"), 0.1f, "Dragging");
  timer->Add(Note("x"), 0.1f, "Writing");
  timer->Add(Note("y"), 0.1f, "Dragging");
  timer->Dismiss(std::string());
  EXPECT_EQ(timer->events.size(), 3u) << "an empty tag dismisses nothing";
  // Takes the "x" tagged Dragging and leaves the one tagged Writing; the tag Dragging then finds
  // "y", so a single "x" is left to fire.
  timer->Dismiss(Note("x"));
  ASSERT_EQ(timer->events.size(), 2u);
  EXPECT_EQ(timer->events[0].Tag, "Writing");
  timer->Dismiss(std::string("Dragging"));
  ASSERT_EQ(timer->events.size(), 1u);
  // 0.1f is slightly more than the double 0.1 of a frame, so a second frame makes sure the event
  // is due.
  Frames(2);
  EXPECT_EQ(fired, (std::vector<std::string>{"x"}));
}

TEST_F(MainTimerTest, CallbackDismissingAnEarlierEventDoesNotSkipOthers) {
  timer->Add(Note("keep"), 5, "Writing");
  timer->Add(owner->MakeAction("dismisser",
                               [this] {
                                 fired.push_back("dismisser");
                                 // This removes entry 0 while entry 1 is running, so "after"
                                 // slides from 2 to 1. A walk that simply stepped on to 2 would
                                 // miss it.
                                 timer->Dismiss(std::string("Writing"));
                               }),
             0, "");
  timer->Add(Note("after"), 0, "");
  Frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"dismisser", "after"}));
  EXPECT_TRUE(timer->events.empty());
}

TEST_F(MainTimerTest, CallbackOfADestroyedObjectIsDropped) {
  timer->Add(Note("gone"), 0.25f, "");
  world.Destroy(owner->gameObject);
  // The third frame is the one in which the event falls due; it leaves the list without being
  // called.
  Frames(3);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(timer->events.empty());
}

TEST_F(MainTimerTest, DeactiveHidesTheObjectLater) {
  engine::GameObject* panel = world.CreateObject("panel");
  Extensions::Deactive(*timer, panel, 0.25f);
  Frames(2);
  EXPECT_TRUE(panel->activeSelf());
  Frames(1);
  EXPECT_FALSE(panel->activeSelf());
}

// The full text leaves out leading units that are zero but keeps later ones, as in "1H 0M 0S". The
// short text gives the largest unit alone, cut and not rounded: 3599 seconds are "59MIN".
struct TimeTextCase {
  int seconds;
  const char* text;
  const char* shortText;
};

TEST(ExtensionsTest, TimeTexts) {
  const TimeTextCase cases[] = {
      {3725, "1H 2M 5S", "1H"},   {65, "1M 5S", "1MIN"},    {9, "9S", "9SEC"},
      {0, "0S", "0SEC"},          {3600, "1H 0M 0S", "1H"}, {90061, "1H 1M 1S", "1H"},  // days not shown
      {3599, "59M 59S", "59MIN"},
  };
  for (const auto& c : cases) {
    const auto span = engine::TimeSpan::FromSeconds(c.seconds);
    EXPECT_EQ(Extensions::ConvertTimeToString(span), c.text) << c.seconds;
    EXPECT_EQ(Extensions::ConvertTimeToStringV2(span), c.shortText) << c.seconds;
  }
}

TEST(ExtensionsTest, ShuffleKeepsEveryElementAndUsesTheSeededSource) {
  std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> b = a;
  // Equal seeds give equal draws, so both shuffles have to end in the same order.
  engine::Random r1(3), r2(3);
  Extensions::Shuffle(a, r1);
  Extensions::Shuffle(b, r2);
  EXPECT_EQ(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
