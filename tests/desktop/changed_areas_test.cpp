// Which parts of the window the software renderer draws again: everything that came, went,
// moved or went over or under another piece, and little else; never more than a few rectangles
// (each is drawn whole by itself, so they may overlap).
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/game_frame.h"

namespace {

using desktop::ChangedAreas;
using desktop::GameFrame;
using desktop::kMaxAreas;

constexpr int kWidth = 1080, kHeight = 1920;

engine::DrawItem Sprite(int id, float x, float y, float size) {
  engine::DrawItem item;
  item.sprite = "building_house";
  item.objectId = id;
  item.corners = {{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}};
  item.bounds = {x, y, size, size};
  return item;
}

engine::UiDrawItem Panel(int id, float x, float y, float w, float h) {
  engine::UiDrawItem item;
  item.sprite = "ui_panel";
  item.objectId = id;
  item.corners = {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
  item.bounds = {x, y, w, h};
  item.size = {w, h};
  return item;
}

// The area in window rows (from the top) of a piece given with y up.
SDL_Rect Rows(const engine::Rect& r) {
  return {static_cast<int>(r.x), static_cast<int>(kHeight - r.yMax()), static_cast<int>(r.width),
          static_cast<int>(r.height)};
}

bool Covered(const std::vector<SDL_Rect>& areas, const engine::Rect& piece) {
  const SDL_Rect p = Rows(piece);
  for (const SDL_Rect& a : areas) {
    if (a.x <= p.x && a.y <= p.y && a.x + a.w >= p.x + p.w && a.y + a.h >= p.y + p.h) return true;
  }
  return false;
}

long Pixels(const std::vector<SDL_Rect>& areas) {
  long n = 0;
  for (const SDL_Rect& a : areas)
    n += static_cast<long>(a.w) * a.h;
  return n;
}

GameFrame Town() {
  GameFrame f;
  f.views.resize(1);
  for (int i = 0; i < 10; ++i)
    f.views[0].items.push_back(Sprite(i, 100.0f * static_cast<float>(i), 500, 90));
  f.ui.push_back(Panel(100, 40, 1700, 300, 120));
  f.ui.push_back(Panel(101, 200, 1650, 300, 120));  // over the first
  return f;
}

TEST(ChangedAreas, CoverWhatMovedCameOrWentAndNothingWhenNothingDid) {
  const GameFrame drawn = Town();
  std::vector<SDL_Rect> areas;
  ASSERT_TRUE(ChangedAreas(drawn, drawn, kWidth, kHeight, areas));
  EXPECT_TRUE(areas.empty());

  GameFrame now = drawn;
  now.views[0].items[3] = Sprite(3, 330, 520, 90);          // moved
  now.views[0].items.push_back(Sprite(50, 800, 1000, 60));  // came
  now.ui.pop_back();                                        // went
  ASSERT_TRUE(ChangedAreas(drawn, now, kWidth, kHeight, areas));
  EXPECT_LE(areas.size(), kMaxAreas);
  for (const engine::Rect& r : {drawn.views[0].items[3].bounds, now.views[0].items[3].bounds,
                                now.views[0].items.back().bounds, drawn.ui.back().bounds})
    EXPECT_TRUE(Covered(areas, r)) << r.x << "," << r.y;
  // The still sprites away from the moved one are not drawn again.
  EXPECT_FALSE(Covered(areas, drawn.views[0].items[8].bounds));

  GameFrame otherBackground = drawn;
  otherBackground.background = engine::Color{1, 0, 0, 1};
  EXPECT_FALSE(ChangedAreas(drawn, otherBackground, kWidth, kHeight, areas)) << "the whole frame is drawn";
}

TEST(ChangedAreas, PiecesThatSwapTheirOrderAreDrawnAgain) {
  // The lower panel brought to the front: nothing moved, but the overlap now shows the other.
  const GameFrame drawn = Town();
  GameFrame now = drawn;
  std::swap(now.ui[0], now.ui[1]);
  std::vector<SDL_Rect> areas;
  ASSERT_TRUE(ChangedAreas(drawn, now, kWidth, kHeight, areas));
  ASSERT_FALSE(areas.empty());
  EXPECT_TRUE(Covered(areas, drawn.ui[0].bounds) || Covered(areas, drawn.ui[1].bounds));
  EXPECT_FALSE(Covered(areas, drawn.views[0].items[5].bounds));

  // Two alike pieces (the same picture at the same place) are not a change of order.
  GameFrame twins = drawn;
  twins.views[0].items.push_back(twins.views[0].items[0]);
  ASSERT_TRUE(ChangedAreas(twins, twins, kWidth, kHeight, areas));
  EXPECT_TRUE(areas.empty());
}

TEST(ChangedAreas, ScatteredSmallChangesStaySmall) {
  // Pickups flying all over the screen: many small moves far apart are joined into at most a few
  // areas, not into one rectangle over the whole screen.
  GameFrame drawn = Town(), now = Town();
  for (int i = 0; i < 24; ++i) {
    const float x = static_cast<float>((i * 397) % 1000), y = static_cast<float>((i * 661) % 1800);
    drawn.views[0].items.push_back(Sprite(200 + i, x, y, 40));
    now.views[0].items.push_back(Sprite(200 + i, x + 6, y + 9, 40));
  }
  std::vector<SDL_Rect> areas;
  ASSERT_TRUE(ChangedAreas(drawn, now, kWidth, kHeight, areas));
  EXPECT_LE(areas.size(), kMaxAreas);
  for (size_t i = 10; i < now.views[0].items.size(); ++i) {
    EXPECT_TRUE(Covered(areas, drawn.views[0].items[i].bounds)) << i;
    EXPECT_TRUE(Covered(areas, now.views[0].items[i].bounds)) << i;
  }
  EXPECT_LT(Pixels(areas), static_cast<long>(kWidth) * kHeight / 3);
}

}  // namespace
