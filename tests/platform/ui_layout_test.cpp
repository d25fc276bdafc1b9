/*
 * Checks the path from anchors, pivots, scales and canvas settings to rectangles on the screen,
 * and then the layout groups and scrolling built on top of it. Expected rectangles are x, y, width
 * and height in pixels, with the origin at the bottom left. The geometry and layout tests read the
 * rectangle straight after changing a property, with no frame between. The scroll tests share one
 * list and move it either by input, which needs frames, or by direct calls, which do not.
 */
#include <cmath>

#include "platform/camera.h"
#include "platform/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

struct RectCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector2 scale;
  float rotationZ;
  Vector2 referenceResolution;
  float match;
  Rect expected;  // screen pixels on a 1000 x 800 screen
};

TEST_F(UiTest, AnchorsPivotAndSizeGiveTheScreenRect) {
  // Along each axis the size is the anchor span plus sizeDelta. The inset case gives 1000 - 40 =
  // 960 by 800 - 20 = 780, centred and so starting at (20, 10). In the top right case the pivot is
  // at (1000 - 10, 800 - 20) = (990, 780) and the rectangle reaches 100 left and 50 down, to (890,
  // 730). For a 500 x 800 reference the width ratio is 2 and the height ratio 1; half way in log
  // space is the square root of 2.
  const RectCase cases[] = {
      {"centred point anchor",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {1, 1},
       0,
       {},
       0,
       {400, 350, 200, 100}},
      {"top right corner, pivot in the corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       {1, 1},
       0,
       {},
       0,
       {890, 730, 100, 50}},
      {"stretched with an inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -20},
       {1, 1},
       0,
       {},
       0,
       {20, 10, 960, 780}},
      {"bottom strip stretched across",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 30},
       {0, 120},
       {1, 1},
       0,
       {},
       0,
       {0, 30, 1000, 120}},
      {"pivot off centre shifts the rect",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {0, 0},
       {200, 100},
       {1, 1},
       0,
       {},
       0,
       {500, 300, 200, 100}},
      {"scaled about the pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {2, 1},
       0,
       {},
       0,
       {400, 375, 200, 50}},
      {"turned a quarter about the pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {1, 1},
       90,
       {},
       0,
       {475, 350, 50, 100}},
      {"reference resolution half the screen scales by 2",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 0},
       {100, 50},
       {1, 1},
       0,
       {500, 400},
       0,
       {420, 350, 200, 100}},
      {"stretched under a scaled canvas still fills the screen",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, 0},
       {1, 1},
       0,
       {500, 400},
       0,
       {20, 0, 960, 800}},
      {"match width", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {1, 1}, 0, {500, 800}, 0, {0, 0, 200, 200}},
      {"match height",
       {0, 0},
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 100},
       {1, 1},
       0,
       {500, 800},
       1,
       {0, 0, 100, 100}},
      {"half way blends in log space",
       {0, 0},
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 100},
       {1, 1},
       0,
       {500, 800},
       0.5f,
       {0, 0, 100 * std::sqrt(2.0f), 100 * std::sqrt(2.0f)}},
  };
  for (const RectCase& c : cases) {
    // Each case gets a world of its own, so no canvas or widget of an earlier one can play a part.
    World w;
    w.Get<Screen>().Resize(1000, 800);
    GameObject* canvasObject = w.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = c.referenceResolution;
    canvas->matchWidthOrHeight = c.match;
    GameObject* o = w.CreateObject("Widget", canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    o->transform.localScale = {c.scale.x, c.scale.y, 1};
    o->transform.SetLocalEulerAngles({0, 0, c.rotationZ});
    ExpectRect(rt->GetScreenRect(), c.expected, c.name);
  }
}

// A portrait reference (1080 x 1920) in a phone window, a landscape one and a tall phone:
// Expand keeps the whole reference rectangle on screen, Shrink fills the screen with it.
TEST_F(UiTest, ScreenMatchModesScaleTheCanvasForEveryShapeOfWindow) {
  struct Case {
    Canvas::ScreenMatchMode mode;
    int width, height;
    float scale;
  };
  // Each scale comes from two ratios, window to reference. For 1600 x 900 they are 1600 / 1080 =
  // 1.48 and 900 / 1920 = 0.47: Expand takes the smaller, Shrink the larger, and the even match
  // their geometric mean, about 0.83.
  const Case cases[] = {
      {Canvas::ScreenMatchMode::Expand, 540, 960, 0.5f},
      {Canvas::ScreenMatchMode::Expand, 1600, 900, 900.0f / 1920},
      {Canvas::ScreenMatchMode::Expand, 1080, 2400, 1.0f},
      {Canvas::ScreenMatchMode::Shrink, 1600, 900, 1600.0f / 1080},
      {Canvas::ScreenMatchMode::Shrink, 1080, 2400, 2400.0f / 1920},
      {Canvas::ScreenMatchMode::MatchWidthOrHeight, 1600, 900, std::sqrt(1600.0f / 1080 * 900.0f / 1920)},
  };
  for (const Case& c : cases) {
    Canvas* canvas = MakeCanvas("Canvas")->GetComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->screenMatchMode = c.mode;
    EXPECT_NEAR(canvas->ScaleFor(c.width, c.height), c.scale, 1e-4f) << c.width << " x " << c.height;
  }
}

TEST_F(UiTest, ChildRectsFollowTheirParentsRect) {
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->GetComponent<Canvas>()->referenceResolution = {500, 400};  // 2 pixels per unit
  GameObject* panel = MakeWidget(canvas, "Panel", {50, 50, 200, 150});
  GameObject* title = world.CreateObject("Title", panel);
  auto* rt = title->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  rt->pivot = {0.5f, 1};
  rt->anchoredPosition = {0, -10};
  rt->sizeDelta = {100, 20};
  // In pixels the panel is (100, 100, 400, 300), so its top centre is (300, 400). The title's
  // pivot hangs 10 units, or 20 pixels, below that at 380; its 200 x 40 pixels then start at x 200
  // and y 340.
  ExpectRect(rt->GetScreenRect(), {200, 340, 200, 40}, "title hangs from the panel's top");
  panel->transform.localScale = {0.5f, 0.5f, 1};  // panels scale about their pivot (bottom left here)
  // Distances from the panel's corner at (100, 100) halve: x 200 becomes 150, y 340 becomes 220,
  // and the size halves too.
  ExpectRect(rt->GetScreenRect(), {150, 220, 100, 20}, "scaled with its parent");
  panel->transform.localScale = {0, 0, 1};
  Vector2 local;
  // At scale zero the whole panel falls onto one point, so there is no inverse mapping and the
  // conversion has to report failure.
  EXPECT_FALSE(rt->ScreenPointToLocalPoint({150, 220}, local)) << "a closed pop-up has no inside";
}

TEST_F(UiTest, SetScreenPositionPutsThePivotThereUnderAScaledCanvas) {
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->GetComponent<Canvas>()->referenceResolution = {500, 400};
  GameObject* panel = MakeWidget(canvas, "Panel", {50, 50, 200, 150});
  GameObject* popup = MakeWidget(panel, "Popup", {0, 0, 40, 20});
  auto* rt = popup->GetComponent<RectTransform>();
  rt->pivot = {0.5f, 0.5f};
  // The point is in screen pixels, so the call has to work back through the canvas's scale of 2
  // and the panel's offset. The popup is 80 x 40 pixels, hence a lower left corner at 321 - 40 and
  // 456 - 20.
  rt->SetScreenPosition({321, 456});
  const Vector2 at = rt->GetScreenPosition();
  EXPECT_NEAR(at.x, 321, 0.01f);
  EXPECT_NEAR(at.y, 456, 0.01f);
  ExpectRect(rt->GetScreenRect(), {281, 436, 80, 40}, "pivot centred at the point");
}

TEST_F(UiTest, SetSizeWithCurrentAnchorsCountsTheAnchorSpan) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* bar = world.CreateObject("Bar", canvas);
  auto* rt = bar->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {0.5f, 0};
  rt->pivot = {0, 0};
  // The anchors already span half the width, 500, so a width of 300 means a sizeDelta.x of -200.
  // Vertically the anchors coincide and the size is the delta itself.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
  ExpectRect(rt->GetScreenRect(), {0, 0, 300, 40}, "300 wide although the anchors span 500");
}

TEST_F(UiTest, SafeAreaAnchorsFitTheSafeArea) {
  Screen& screen = world.Get<Screen>();
  screen.Resize(1080, 2340);
  screen.safeArea = {0, 80, 1080, 2180};
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* safe = world.CreateObject("SafeArea", canvas);
  auto* rt = safe->AddComponent<RectTransform>();
  // Stretch comes before the two anchor writes, so the safe-area fractions are the ones that
  // remain. With no inset the rectangle is exactly the anchor span: y from 80 / 2340 to 2260 /
  // 2340 of the height.
  rt->Stretch();
  rt->anchorMin = {screen.safeArea.x / 1080.0f, screen.safeArea.y / 2340.0f};
  rt->anchorMax = {screen.safeArea.xMax() / 1080.0f, screen.safeArea.yMax() / 2340.0f};
  ExpectRect(rt->GetScreenRect(), screen.safeArea, "the anchors of a safe-area filter");
}

TEST_F(UiTest, WorldSpaceCanvasIsProjectedThroughTheMainCamera) {
  // 10 world units tall on 800 pixels: 80 pixels per unit, the camera's position at the centre.
  GameObject* camObject = world.CreateObject("Camera");
  camObject->transform.localPosition = {0, 0, -10};
  camObject->AddComponent<Camera>()->isMain = true;
  GameObject* building = world.CreateObject("Building");
  building->transform.localPosition = {2, 1, 0};
  GameObject* hud = MakeCanvas("HUD", 0, building);
  hud->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  hud->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  hud->transform.localScale = {0.01f, 0.01f, 1};  // 100 canvas units per world unit
  GameObject* info = world.CreateObject("InfoPanel", hud);
  auto* rt = info->AddComponent<RectTransform>();
  rt->Stretch();
  // The HUD is 200 x 100 units at 0.01, so 2 x 1 world units around (2, 1). Its left edge at 1
  // lands on 500 + 80 = 580 and its lower edge at 0.5 on 400 + 40 = 440.
  ExpectRect(rt->GetScreenRect(), {580, 440, 160, 80}, "world x 1..3, y 0.5..1.5");
  camObject->transform.localPosition = {1, 0, -10};
  ExpectRect(rt->GetScreenRect(), {500, 440, 160, 80}, "follows the camera");
}

// Layout and scrolling -------------------------------------------------------------------------------

TEST_F(UiTest, VerticalLayoutStacksActiveChildrenAndFitsTheContent) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* content = world.CreateObject("Content", canvas);
  auto* crt = content->AddComponent<RectTransform>();
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 0};
  auto* layout = content->AddComponent<LayoutGroup>();
  layout->padding = {10, 10, 5, 5};
  layout->spacing = {0, 4};
  layout->expandChildren = true;
  layout->fitContent = true;
  RectTransform* rows[3];
  for (int i = 0; i < 3; ++i) {
    rows[i] = MakeWidget(content, "Row" + std::to_string(i), {0, 0, 50, 100})->GetComponent<RectTransform>();
  }
  rows[1]->gameObject->SetActive(false);  // hidden entries close up
  // Positions count down from the top at 800: 800 - 5 - 100 = 695, then 695 - 4 - 100 = 591 for
  // the next visible row. Only one gap is counted, so the content is 5 + 100 + 4 + 100 + 5 = 214
  // tall.
  ExpectRect(rows[0]->GetScreenRect(), {10, 695, 980, 100}, "first row below the top padding");
  ExpectRect(rows[2]->GetScreenRect(), {10, 591, 980, 100}, "the hidden row takes no room");
  ExpectRect(crt->GetScreenRect(), {0, 586, 1000, 214}, "content fits two rows, a gap and padding");
}

TEST_F(UiTest, GridLayoutFillsRowsOfCells) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* grid = MakeWidget(canvas, "Grid", {0, 0, 340, 800}, false);
  auto* layout = grid->AddComponent<LayoutGroup>();
  layout->kind = LayoutGroup::Kind::Grid;
  layout->cellSize = {100, 50};
  layout->spacing = {20, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 4; ++i)
    cells.push_back(MakeWidget(grid, "Cell" + std::to_string(i), {})->GetComponent<RectTransform>());
  // Three cells and two gaps take 3 x 100 + 2 x 20 = 340, so a column that fits exactly has to be
  // kept. The second row lies at 800 - 50 - 10 - 50 = 690.
  ExpectRect(cells[2]->GetScreenRect(), {240, 750, 100, 50}, "three columns fit 340 units");
  ExpectRect(cells[3]->GetScreenRect(), {0, 690, 100, 50}, "the fourth starts the second row");
}

// Ten rows make the content 1000 tall behind a window of 300, so the scroll range is 700. The
// canvas sets no reference resolution, and one unit is one pixel in the numbers below.
class ScrollTest : public UiTest {
 protected:
  // A 400 x 300 viewport at (100, 100) over a list of ten 100-unit rows with buttons recorded.
  ScrollTest() {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeWidget(canvas, "Scroll", {100, 100, 400, 300});
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = world.CreateObject("Content", view);
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto* layout = content->AddComponent<LayoutGroup>();
    layout->expandChildren = true;
    layout->fitContent = true;
    scroll->content = crt;
    // The rows listen for taps only, so a drag that starts on one passes up to the ScrollRect.
    // Rows with drag handlers would take the drag for themselves.
    for (int i = 0; i < 10; ++i)
      RecordTaps(MakeWidget(content, "Row" + std::to_string(i), {0, 0, 0, 100}));
    Frame();
  }
  // `i` must be 0 to 9: the lookup result is used without a check.
  RectTransform* Row(int i) {
    return world.FindObject("Canvas/Scroll/Content/Row" + std::to_string(i))->GetComponent<RectTransform>();
  }
  void Drag(Vector2 from, Vector2 to) {
    input.FingerDown(1, from);
    Frame();
    // Half way first, with a frame, and then the rest, so the finger is seen moving before the
    // last step. The halfway point keeps the starting x, which suits the vertical drags made here.
    input.FingerMove(1, {from.x, (from.y + to.y) / 2});
    Frame();
    input.FingerMove(1, to);
    Frame();
    input.FingerUp(1, to);
    Frame();
  }
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, StartsAtTheTopAndADragScrollsWithTheFinger) {
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f);
  ExpectRect(Row(0)->GetScreenRect(), {100, 300, 400, 100}, "first row at the top of the view");
  Drag({300, 250}, {300, 400});
  ExpectRect(Row(0)->GetScreenRect(), {100, 450, 400, 100}, "content moved up 150 with the finger");
  // The full 150 of the drag counts against the range of 1000 - 300 = 700, and 1 stands for the
  // top.
  EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 150.0f / 700, 1e-4f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Row1:click"), 0) << "a drag over a row is no tap";
  EXPECT_EQ(std::count(log.begin(), log.end(), "Row1:up"), 1) << "the row hears its press end";
}

TEST_F(ScrollTest, ContentStopsAtItsEdges) {
  Drag({300, 250}, {300, 200});  // pulling down at the top
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f);
  // The finger travels 1390 pixels against a range of 700 and ends above the screen; the surplus
  // is dropped instead of lifting the last row off the bottom edge.
  Drag({300, 110}, {300, 1500});  // far past the end
  EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4f);
  ExpectRect(Row(9)->GetScreenRect(), {100, 100, 400, 100}, "last row at the bottom of the view");
  scroll->SetNormalizedPosition({0, 1});
  ExpectRect(Row(0)->GetScreenRect(), {100, 300, 400, 100}, "scrolled back to the start");
}

TEST_F(ScrollTest, ScrollingToARowPutsItAtTheTopAsFarAsTheEdgesAllow) {
  // Row4 starts 400 below the top of the content, within the range of 700. Row9 would need 900, so
  // the scroll stops at 700 and that row shows 200 pixels below the top position, at y 100.
  scroll->ScrollToShow(*Row(4));
  ExpectRect(Row(4)->GetScreenRect(), {100, 300, 400, 100}, "the fifth row starts the view");
  scroll->ScrollToShow(*Row(9));
  ExpectRect(Row(9)->GetScreenRect(), {100, 100, 400, 100}, "the last row stays at the bottom: no gap below");
  EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4f);
  scroll->ScrollToShow(*Row(0));
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f);
}

TEST_F(ScrollTest, TheWheelOverTheListScrollsItInsteadOfPinchingTheWorld) {
  scroll->scrollSensitivity = 50;
  // Returns the number of touches after the frame, because a wheel turn that no list takes shows
  // up as the two fingers of a pinch.
  auto wheel = [&](float notches, Vector2 at) {
    input.MouseWheel(notches, at);
    Frame();
    return input.touchCount();
  };
  EXPECT_EQ(wheel(-3, {300, 250}), 0) << "no pinch fingers over the list";
  ExpectRect(Row(0)->GetScreenRect(), {100, 450, 400, 100}, "three notches down: the list moved up 150");
  EXPECT_EQ(wheel(1, {150, 350}), 0) << "over a row the wheel still reaches the list";
  ExpectRect(Row(0)->GetScreenRect(), {100, 400, 400, 100}, "one notch back up");
  wheel(20, {300, 250});
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f) << "not past the top";
  EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                           [](const std::string& e) { return e.find("click") != std::string::npos; }));

  // Beside the list the turn is the pinch the camera zooms with.
  EXPECT_EQ(wheel(1, {800, 600}), 2);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f);
}

TEST_F(ScrollTest, RowsOutsideTheViewportAreNotHit) {
  auto& events = world.Get<EventSystem>();
  // The viewport has an image of its own under this point, and the row lying over it has to win.
  // For the last check, Row3 spans y 0 to 100, just below the viewport's lower edge.
  EXPECT_EQ(events.Raycast({300, 350}), Row(0)->gameObject);
  EXPECT_EQ(events.Raycast({300, 250}), Row(1)->gameObject);
  EXPECT_EQ(events.Raycast({300, 50}), nullptr) << "Row3 lies there but is clipped away";
}

}  // namespace
}  // namespace uitest
