// When the window draws: a frame that shows nothing new is not drawn, slow ambient drift is
// drawn at the calm rate once it has moved a pixel, and a tween that slides something or the
// player's input brings back the full rate for a while.
#include "app/desktop/frame_pacer.h"

#include <gtest/gtest.h>

#include "app/desktop/game_frame.h"

namespace {

using desktop::FrameDrift;
using desktop::FramePacer;
using desktop::GameFrame;
using desktop::kChanged;

// The baseline frame: each case copies it and alters one thing, so the drift measured comes from
// that alone.
GameFrame OneSpriteAndLabel() {
  GameFrame f;
  f.views.resize(1);
  engine::DrawItem sprite;
  sprite.sprite = "building_house";
  sprite.corners = {{{10, 10}, {60, 10}, {60, 60}, {10, 60}}};
  sprite.objectId = 7;
  f.views[0].items.push_back(sprite);
  engine::UiDrawItem label;
  label.kind = engine::UiDrawItem::Kind::Text;
  label.runs = {{"3000", engine::Color::white()}};
  label.size = {100, 40};
  f.ui.push_back(label);
  return f;
}

TEST(FrameDrift, MeasuresMotionInPixelsAndCallsEveryOtherDifferenceAChange) {
  const GameFrame drawn = OneSpriteAndLabel();
  EXPECT_EQ(FrameDrift(drawn, drawn), 0);

  GameFrame moved = drawn;
  // All four corners shift by the same 2.5, so the drift is that distance, with its fraction kept.
  for (auto& corner : moved.views[0].items[0].corners)
    corner.y += 2.5f;
  EXPECT_FLOAT_EQ(FrameDrift(drawn, moved), 2.5f);

  GameFrame faded = drawn;
  // Alpha falls by 3 of its 255 steps and the drift is 3: one step weighs as much as one pixel.
  faded.views[0].items[0].color.a = 1 - 3.0f / 255;
  EXPECT_NEAR(FrameDrift(drawn, faded), 3, 1e-3);

  GameFrame filled = drawn;
  filled.ui[0].fillAmount = 0.9f;  // a tenth of the label's 100 pixels
  EXPECT_NEAR(FrameDrift(drawn, filled), 10, 1e-3);

  GameFrame counted = drawn;
  counted.ui[0].runs[0].text = "3001";
  GameFrame repictured = drawn;
  repictured.views[0].items[0].sprite = "building_farm";
  GameFrame more = drawn;
  // The added sprite is an exact copy of the first, so only the number of items differs.
  more.views[0].items.push_back(more.views[0].items[0]);
  GameFrame dimmed = drawn;
  dimmed.ui[0].dimmed = true;
  for (const GameFrame* f : {&counted, &repictured, &more, &dimmed})
    EXPECT_EQ(FrameDrift(drawn, *f), kChanged);
}

TEST(FramePacer, DrawsOnlyWhatMovesAndSlowsDownWhenNothingButAmbienceMoves) {
  FramePacer pacer;
  // Time is passed in by hand, so the test never waits.
  double now = 100;
  EXPECT_TRUE(pacer.Decide(now, 0, false)) << "the first frame is always drawn";
  EXPECT_FALSE(pacer.Busy(now));
  EXPECT_DOUBLE_EQ(pacer.Interval(now, 60), 1.0 / FramePacer::kCalmRate);

  now += 0.1;
  EXPECT_FALSE(pacer.Decide(now, 0, false)) << "nothing changed";
  // These calls share one time, so only the drift decides: 0.6 waits, 1.5 is drawn.
  EXPECT_FALSE(pacer.Decide(now, 0.6f, false)) << "ambient drift under a pixel waits";
  EXPECT_TRUE(pacer.Decide(now, 1.5f, false)) << "a pixel's drift is drawn";
  EXPECT_TRUE(pacer.Decide(now, kChanged, false)) << "a change is drawn";
  // Even a drift of 40 leaves the pacer calm, because the sliding flag is false.
  EXPECT_TRUE(pacer.Decide(now, 40, false));
  EXPECT_FALSE(pacer.Busy(now)) << "a turning rotor or a bubble appearing is ambience";

  now += 5;
  pacer.Decide(now, 0, true);
  EXPECT_TRUE(pacer.Busy(now)) << "a sliding tween";
  now += 5;
  pacer.Input(now);
  EXPECT_TRUE(pacer.Busy(now)) << "the player's input";
  // The same 0.6 was refused while calm; the input just before lowers the threshold.
  EXPECT_TRUE(pacer.Decide(now + 0.016, 0.6f, false)) << "at full rate half a pixel is drawn";
  EXPECT_FALSE(pacer.Busy(now + FramePacer::kBusyLinger + 0.1));
  // While busy the game's own rate sets the interval; when calm, the slower of that and kCalmRate
  // does.
  EXPECT_DOUBLE_EQ(pacer.Interval(now, 30), 1.0 / 30);
  EXPECT_DOUBLE_EQ(pacer.Interval(now + 5, 5), 1.0 / 5) << "a game asking for less than the calm rate";

  // Zero drift was refused earlier; after this call it is drawn once more, as on the first frame.
  pacer.Invalidate();
  EXPECT_TRUE(pacer.Decide(now, 0, false)) << "an uncovered window is drawn again";
}

}  // namespace
