/*
 * Checks the widgets themselves: what text markup turns into, how a slider holds its value in
 * range and reports changes, what the draw list tells a renderer, how tweens end, and whether a
 * tree described as data behaves like one built in code. The markup and slider tests need only the
 * parser or a bare world; the others use the fixture's screen. The draw list tests build the whole
 * tree first, sprites included where they matter, then call BuildUiDrawList once and look at its
 * items by object name.
 */
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/platform_types.h"
#include "platform/render/sprite.h"
#include "platform/template.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using Runs = std::vector<TextRun>;

// Colours nest like a stack: in the a, b, c, d case the first closing tag goes back to red and the
// second to the base colour `w`. Neighbouring pieces of one colour join into a single run, and
// empty pieces give none. What doesn't parse as a colour tag stays visible as text: an unknown
// name, a closing tag with nothing open, a tag without its end.
TEST(ColorMarkupTest, SplitsTextIntoColouredRuns) {
  const Color w = Color::white();
  const Color red = Color::red();
  const Color green{0, 1, 0, 1};
  const Color blue{0, 0, 1, 1};
  // Eight hex digits carry the alpha last: 80 is 128, so 128 / 255 or about 0.5.
  const struct {
    const char* text;
    Runs runs;
  } cases[] = {
      {"", {}},
      {"plain", {{"plain", w}}},
      {"<color=red>20</color>", {{"20", red}}},
      {"need <color=red>+20</color> more", {{"need ", w}, {"+20", red}, {" more", w}}},
      {"<color=#00ff00>go</color>", {{"go", green}}},
      {"<color=#00FF0080>half</color>", {{"half", {0, 1, 0, 128 / 255.0f}}}},
      {"<color=\"red\">quoted</color>", {{"quoted", red}}},
      {"<color=red>a<color=#0000ff>b</color>c</color>d", {{"a", red}, {"b", blue}, {"c", red}, {"d", w}}},
      {"<color=red>a</color><color=red>b</color>", {{"ab", red}}},
      {"<color=red></color>", {}},
      {"<color=red>runs to the end", {{"runs to the end", red}}},
      {"<b>bold</b>", {{"<b>bold</b>", w}}},
      {"<color=blurple>x</color>", {{"<color=blurple>x</color>", w}}},
      {"a</color>b", {{"a</color>b", w}}},
      {"<color=red", {{"<color=red", w}}},
      {"1 < 2 <color=red>></color>", {{"1 < 2 ", w}, {">", red}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseColorMarkup(c.text, w), c.runs) << c.text;
}

TEST(ColorMarkupTest, TextWithoutRichTextShowsTheTags) {
  World world;
  auto* text = world.CreateObject("T")->AddComponent<Text>();
  text->text = "<color=red>20</color>";
  text->color = Color::black();
  EXPECT_EQ(text->Runs(), (Runs{{"20", Color::red()}}));
  text->richText = false;
  EXPECT_EQ(text->Runs(), (Runs{{"<color=red>20</color>", Color::black()}}));
}

TEST(SliderTest, TheValueStaysInTheRange) {
  const struct {
    const char* name;
    float min, max, value;
    bool whole;
    float then;  // new maximum after the value is set (NAN: unchanged)
    float expected;
  } cases[] = {
      {"inside", 0, 10, 4, false, NAN, 4},
      {"above the maximum", 0, 1, 5, false, NAN, 1},
      {"below the minimum", 2, 10, -1, false, NAN, 2},
      {"a lower maximum pulls the value down", 0, 100, 80, false, 50, 50},
      {"a higher maximum leaves it", 0, 100, 80, false, 200, 80},
      {"whole numbers round", 0, 10, 3.6f, true, NAN, 4},
  };
  for (const auto& c : cases) {
    World world;
    auto* s = world.CreateObject("S")->AddComponent<Slider>();
    s->SetWholeNumbers(c.whole);
    // The maximum goes in before the minimum, so that the range is not upside down in between: a
    // minimum of 2 would otherwise meet the default maximum of 1. The value comes after both,
    // since it is clamped to the range in force.
    s->SetMaxValue(c.max);
    s->SetMinValue(c.min);
    s->SetValue(c.value);
    if (!std::isnan(c.then)) s->SetMaxValue(c.then);
    EXPECT_FLOAT_EQ(s->value(), c.expected) << c.name;
  }
}

TEST(SliderTest, NormalizedValueFillAndNotifications) {
  World world;
  GameObject* o = world.CreateObject("S");
  auto* fill = world.CreateObject("Fill", o)->AddComponent<RectTransform>();
  auto* s = o->AddComponent<Slider>();
  s->fillRect = fill;
  std::vector<float> heard;
  // The listener is added before the range is set, so the list starts with the pull from 0 to 10.
  // Raising the maximum to 20 leaves the value at 0 and is not heard.
  s->onValueChanged.Add([&](float v) { heard.push_back(v); });
  s->SetMaxValue(20);
  s->SetMinValue(10);  // the value 0 is pulled up to 10
  s->SetValue(15);
  // (15 - 10) / (20 - 10) = 0.5. The fill shows this fraction as its right anchor, so it needs no
  // width in units.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
  EXPECT_FLOAT_EQ(fill->anchorMin.x, 0);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.5f);
  s->SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s->value(), 12.5f);
  // The value is already 12.5, so nothing is sent. 99 then clamps to 20 and is heard once, which
  // leaves four entries.
  s->SetValue(12.5f);
  s->SetValue(99);
  s->SetValue(30);  // clamps to the same 20: nothing new to tell
  EXPECT_EQ(heard, (std::vector<float>{10, 15, 12.5f, 20}));
}

TEST(SliderTest, ContentFieldsGoThroughTheClamp) {
  RegisterPlatformTypes(TypeRegistry::Global());
  World world;
  TemplateNode node;
  node.name = "Bar";
  node.components = {{"Slider", {{"maxValue", 50}, {"value", 80}}}};
  std::string error;
  GameObject* bar = world.Instantiate(node, nullptr, &error);
  ASSERT_NE(bar, nullptr) << error;
  // A plain write to the field would have left 80; the clamp holds it at the maximum.
  EXPECT_FLOAT_EQ(bar->GetComponent<Slider>()->value(), 50);
  const FieldInfo* field = TypeRegistry::Global().Find("Slider")->FindField("value");
  ASSERT_NE(field, nullptr);
  // Here `write` goes from component to JSON, so the value read back is the clamped one.
  EXPECT_EQ(field->write(bar->GetComponent<Slider>()), json(50.0f));
}

// Draw list ----------------------------------------------------------------------------------------

std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items)
    out.push_back(i.object->name + (i.kind == UiDrawItem::Kind::Text ? "(text)" : ""));
  return out;
}

// Gives the first item of the object with that name, or null when it drew nothing. The pointer
// aims into `items` and lasts as long as that vector is left alone.
const UiDrawItem* ItemOf(const std::vector<UiDrawItem>& items, const std::string& name) {
  for (const auto& i : items) {
    if (i.object->name == name) return &i;
  }
  return nullptr;
}

TEST_F(UiTest, DrawListIsInDrawingOrder) {
  GameObject* camObject = world.CreateObject("Camera");
  camObject->transform.localPosition = {0, 0, -10};
  camObject->AddComponent<Camera>();
  // Top is created before Low although it sorts after it, so creation order alone would fail the
  // check. HUD's order of 50 doesn't lift it above the overlays, since world-space canvases come
  // first whatever their number.
  GameObject* top = MakeCanvas("Top", 2);
  MakeWidget(top, "A", {0, 0, 10, 10});
  GameObject* low = MakeCanvas("Low", 1);
  GameObject* b = MakeWidget(low, "B", {0, 0, 10, 10});
  MakeWidget(b, "Label", {0, 0, 10, 10}, false)->AddComponent<Text>()->text = "hi";
  MakeWidget(low, "C", {0, 0, 10, 10});
  GameObject* hud = MakeCanvas("HUD", 50);
  hud->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  hud->GetComponent<RectTransform>()->sizeDelta = {10, 10};  // around the origin, where the camera looks
  MakeWidget(hud, "W", {0, 0, 10, 10});
  GameObject* off = MakeCanvas("Off", 99);
  MakeWidget(off, "Hidden", {0, 0, 10, 10});
  // Only the Canvas component is disabled and its object stays active; that is enough to keep
  // Hidden out of the list.
  off->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(Names(BuildUiDrawList(world)), (std::vector<std::string>{"W", "B", "Label(text)", "C", "A"}))
      << "world space first, overlays by sorting order, hierarchy within";
}

TEST_F(UiTest, DrawItemsCarryWhatTheFrontEndNeeds) {
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->GetComponent<Canvas>()->referenceResolution = {500, 400};  // 2 pixels per unit
  // Group alphas multiply down the tree: 0.5 here and 0.5 on the panel leave 0.25, so Bar with its
  // own 0.8 comes out at 0.2 and the label's opaque colours at 0.25.
  canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* panel = MakeWidget(canvas, "Panel", {0, 0, 500, 400}, false);
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;

  auto* bar = MakeWidget(panel, "Bar", {10, 20, 100, 30})->GetComponent<Image>();
  bar->sprite.name = "bar";
  bar->color = {1, 0, 0, 0.8f};
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Radial360;
  bar->fillOrigin = 2;
  bar->fillAmount = 0.25f;

  GameObject* buttonObject = MakeWidget(panel, "Btn", {200, 0, 100, 50});
  buttonObject->AddComponent<Button>()->interactable = false;
  auto* label = MakeWidget(buttonObject, "Label", {0, 0, 100, 50}, false)->AddComponent<Text>();
  label->text = "<color=red>5</color> gold";
  label->fontSize = 20;
  label->alignment = TextAnchor::MiddleCenter;

  GameObject* turned = MakeWidget(panel, "Turned", {300, 300, 40, 20});
  // Moving the pivot after the widget was placed leaves anchoredPosition at (300, 300), which is
  // now the centre: (600, 600) in pixels.
  turned->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  turned->transform.SetLocalEulerAngles({0, 0, 90});

  GameObject* view = MakeWidget(panel, "View", {0, 100, 100, 100});
  view->AddComponent<ScrollRect>();
  // Starts half way up the view and ends 50 units above it, so part shows and part has to be
  // clipped.
  MakeWidget(view, "Row", {0, 50, 100, 100});

  GameObject* faded = MakeWidget(panel, "Faded", {0, 0, 10, 10});
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  MakeWidget(panel, "Beyond", {5000, 40, 100, 100});  // off the screen's right edge

  SpriteInfo barSprite;
  barSprite.name = "bar";
  barSprite.file = "ui/hud.png";
  barSprite.x = 16;
  barSprite.pixelWidth = 64;
  barSprite.pixelHeight = 8;
  // The sprite is added after Bar has already named it: the name has to be looked up no earlier
  // than when the list is built.
  world.Get<SpriteLibrary>().Add(barSprite);
  turned->GetComponent<Image>()->sprite.name = "no-such-sprite";

  const std::vector<UiDrawItem> items = BuildUiDrawList(world);
  EXPECT_EQ(ItemOf(items, "Faded"), nullptr) << "nothing to draw at opacity 0";
  EXPECT_EQ(ItemOf(items, "Beyond"), nullptr) << "nothing of it is on the screen";

  const UiDrawItem* b = ItemOf(items, "Bar");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->sprite, "bar");
  EXPECT_EQ(b->image, "ui/hud.png");
  EXPECT_EQ(b->imageX, 16);
  EXPECT_EQ(b->imageWidth, 64);
  EXPECT_FALSE(b->missing);
  EXPECT_TRUE(ItemOf(items, "Turned")->missing) << "an unknown sprite shows as a placeholder";
  EXPECT_FALSE(ItemOf(items, "Btn")->missing) << "no sprite is a plain quad";
  EXPECT_NEAR(b->color.a, 0.2f, 1e-6f) << "its own alpha times both groups'";
  EXPECT_EQ(b->bounds, (Rect{20, 40, 200, 60}));
  EXPECT_EQ(b->imageType, Image::Type::Filled);
  EXPECT_EQ(b->fillMethod, Image::FillMethod::Radial360);
  EXPECT_EQ(b->fillOrigin, 2);
  EXPECT_FLOAT_EQ(b->fillAmount, 0.25f);
  EXPECT_FALSE(b->dimmed);
  EXPECT_FALSE(b->clipped);

  const UiDrawItem* t = ItemOf(items, "Label");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, UiDrawItem::Kind::Text);
  EXPECT_FLOAT_EQ(t->fontSize, 40) << "in pixels";
  EXPECT_EQ(t->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(t->runs, (Runs{{"5", {1, 0, 0, 0.25f}}, {" gold", {1, 1, 1, 0.25f}}}));
  EXPECT_TRUE(t->dimmed) << "shown dimmed under a button that cannot be clicked";
  EXPECT_TRUE(ItemOf(items, "Btn")->dimmed);

  const UiDrawItem* r = ItemOf(items, "Turned");
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->rotation, 90, 1e-3f);
  EXPECT_NEAR(r->size.x, 80, 1e-3f);
  EXPECT_NEAR(r->size.y, 40, 1e-3f);
  EXPECT_NEAR(r->bounds.width, 40, 1e-3f);
  EXPECT_NEAR(r->center.x, 600, 1e-3f);
  // From the centre (600, 600) the unturned lower left corner is at (-40, -20). A quarter turn
  // anticlockwise takes it to (20, -40), hence x 620; the lower right at (40, -20) goes to (20,
  // 40), hence y 640.
  EXPECT_NEAR(r->corners[0].x, 620, 1e-3f) << "the lower left corner turned to the lower right";
  EXPECT_NEAR(r->corners[1].y, 640, 1e-3f) << "the lower right corner turned to the top";

  const UiDrawItem* row = ItemOf(items, "Row");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->clipped);
  EXPECT_EQ(row->clip, (Rect{0, 200, 200, 200})) << "the scroll view's viewport";
}

// A sliced image keeps its sprite's frame at the canvas's scale whatever the rectangle's size;
// a rectangle smaller than the frame gets the frame shrunk to fit.
TEST_F(UiTest, SlicedImagesCarryTheirFrameInScreenPixels) {
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->GetComponent<Canvas>()->referenceResolution = {500, 400};  // 2 pixels per unit
  SpriteInfo frame;
  frame.name = "frame";
  frame.file = "ui/panel.png";
  frame.pixelWidth = frame.pixelHeight = 96;
  frame.border = {10, 20, 30, 40};
  world.Get<SpriteLibrary>().Add(frame);
  auto sliced = [&](const std::string& name, Rect r, float multiplier = 1) {
    auto* image = MakeWidget(canvas, name, r)->GetComponent<Image>();
    image->sprite.name = "frame";
    image->type = Image::Type::Sliced;
    image->pixelsPerUnitMultiplier = multiplier;
  };
  sliced("Wide", {0, 0, 400, 200});
  sliced("Thin", {0, 0, 400, 200}, 2);
  sliced("Small", {0, 0, 20, 30});
  MakeWidget(canvas, "Plain", {0, 0, 400, 200})->GetComponent<Image>()->sprite.name = "frame";

  const std::vector<UiDrawItem> items = BuildUiDrawList(world);
  using Border = std::array<float, 4>;
  EXPECT_EQ(ItemOf(items, "Wide")->imageType, Image::Type::Sliced);
  // The sprite's 10, 20, 30, 40 at 2 pixels per unit. On Thin the multiplier of 2 packs twice the
  // sprite pixels into a unit, which halves the frame again.
  EXPECT_EQ(ItemOf(items, "Wide")->border, (Border{20, 40, 60, 80}));
  EXPECT_EQ(ItemOf(items, "Thin")->border, (Border{10, 20, 30, 40}));
  EXPECT_EQ(ItemOf(items, "Small")->border, (Border{10, 20, 30, 40}))
      << "40 x 60 pixels: a quarter and a half";
  EXPECT_EQ(ItemOf(items, "Plain")->border, (Border{0, 0, 0, 0})) << "only sliced images have a frame";
}

TEST_F(UiTest, WidgetTweensMoveValuesAndDieWithTheirWidget) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* o = MakeWidget(canvas, "W", {0, 0, 10, 10});
  auto* group = o->AddComponent<CanvasGroup>();
  auto* slider = o->AddComponent<Slider>();
  auto* image = o->GetComponent<Image>();
  auto* rect = o->GetComponent<RectTransform>();
  TweenAlpha(*group, 0, 0.1f);
  TweenAnchoredPosition(*rect, {0, -240}, 0.1f);
  TweenFillAmount(*image, 0.5f, 0.1f);
  TweenValue(*slider, 5, 0.1f);
  TweenColor(*image, Color::black(), 0.1f);
  // Ten frames of 1/60 s are about 0.167 s, past the 0.1 s of the tweens, so the end values can be
  // compared exactly.
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(rect->anchoredPosition, (Vector2{0, -240}));
  EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
  // The default maximum is 1, and the tween to 5 goes through the clamp.
  EXPECT_FLOAT_EQ(slider->value(), 1) << "a slider tween stays in the range";
  EXPECT_EQ(image->color, Color::black());

  // This one lasts a second, so it is still running when its image is destroyed a frame later. The
  // handle kept here allows Complete to be called on it afterwards.
  TweenPtr fade = TweenAlpha(*image, 0, 1);
  Frame();
  world.Destroy(o);
  Frame();
  fade->Complete();  // the widget is gone: nothing is written
  Frame();
  EXPECT_EQ(world.tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Turns a JSON object into the component list, each key a type name and each value its fields.
// Keys in an object are unique, so a node built this way has at most one component of a type.
TemplateNode Node(const std::string& name, json components, std::vector<TemplateNode> children = {}) {
  TemplateNode n;
  n.name = name;
  for (auto it = components.begin(); it != components.end(); ++it)
    n.components.push_back({it.key(), it.value()});
  n.children = std::move(children);
  return n;
}

// Content names every field through the type descriptions; a widget tree written as content
// lays out and behaves like one built in code.
TEST_F(UiTest, AWidgetTreeFromContentLaysOutAndWorks) {
  RegisterPlatformTypes(TypeRegistry::Global());
  const json stretched = {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
  // Objects are referred to by path from the node that holds the reference: "Fill" is a child, "."
  // the node itself, and "../.." climbs from Entry0 past Content to List. The button's click is
  // bound in the same way, with a component, a method name and an argument.
  TemplateNode hud = Node(
      "HUD",
      {{"RectTransform", json::object()},
       {"Canvas", {{"referenceResolution", {500, 400}}, {"sortingOrder", 3}}}},
      {Node("RewardPanel",
            {{"RectTransform",
              {{"anchorMin", {0.5, 1}},
               {"anchorMax", {0.5, 1}},
               {"pivot", {0.5, 1}},
               {"anchoredPosition", {0, -20}},
               {"sizeDelta", {200, 50}}}},
             {"CanvasGroup", {{"alpha", 0.5}, {"blocksRaycasts", false}}},
             {"Image", {{"sprite", "panel"}, {"color", "#ff000080"}, {"raycastTarget", true}}}},
            {Node("Bar",
                  {{"RectTransform", stretched},
                   {"Slider", {{"fillRect", "Fill"}, {"maxValue", 5}, {"value", 3}}}},
                  {Node("Fill", {{"RectTransform", stretched},
                                 {"Image",
                                  {{"type", "Filled"},
                                   {"fillMethod", "Radial360"},
                                   {"fillOrigin", 2},
                                   {"fillAmount", 0.5},
                                   {"fillClockwise", false},
                                   {"preserveAspect", true}}}})}),
             Node("Amount", {{"RectTransform", stretched},
                             {"Text",
                              {{"text", "<color=red>3</color>/5"},
                               {"fontSize", 20},
                               {"alignment", "MiddleCenter"},
                               {"font", "bold"},
                               {"richText", true}}}})}),
       Node("List",
            {{"RectTransform",
              {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"sizeDelta", {150, 60}}}},
             {"Image", json::object()},
             {"ScrollRect",
              {{"content", "Content"}, {"viewport", "."}, {"horizontal", false}, {"vertical", true}}}},
            {Node(
                "Content",
                {{"RectTransform",
                  {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 0}}}},
                 {"LayoutGroup",
                  {{"kind", "Grid"},
                   {"padding", {{"left", 10}, {"top", 5}}},
                   {"spacing", {4, 4}},
                   {"cellSize", {50, 50}},
                   {"constraintCount", 2},
                   {"fitContent", true},
                   {"expandChildren", false}}}},
                {Node("Entry0", {{"RectTransform", json::object()},
                                 {"Image", json::object()},
                                 {"Button",
                                  {{"interactable", true},
                                   {"onClick",
                                    {{{"target", "../.."},
                                      {"component", "ScrollRect"},
                                      {"method", "SetNormalizedPosition"},
                                      {"argument", {0, 0}}}}}}}}),
                 Node("Entry1", {{"RectTransform", json::object()}, {"Image", json::object()}}),
                 Node("Entry2", {{"RectTransform", json::object()}, {"Image", json::object()}})})})});
  std::string error;
  GameObject* root = world.Instantiate(hud, nullptr, &error);
  ASSERT_NE(root, nullptr) << error;

  // 2 pixels per unit: the panel hangs 40 pixels below the top centre.
  EXPECT_EQ(root->Find("RewardPanel")->GetComponent<RectTransform>()->GetScreenRect(),
            (Rect{300, 660, 400, 100}));
  // The slider's 3 of 5 moves Fill's right anchor to 0.6, over the 1 that its own content gave it.
  EXPECT_FLOAT_EQ(root->Find("RewardPanel/Bar/Fill")->GetComponent<RectTransform>()->anchorMax.x, 0.6f);
  // (500, 700) is inside the panel's 300..700 by 660..760, and its image is a raycast target; the
  // group's blocksRaycasts overrules that.
  EXPECT_EQ(world.Get<EventSystem>().Raycast({500, 700}), nullptr) << "the panel's group lets taps through";

  const std::vector<UiDrawItem> items = BuildUiDrawList(world);
  const UiDrawItem* fill = ItemOf(items, "Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->fillMethod, Image::FillMethod::Radial360);
  EXPECT_FALSE(fill->fillClockwise);
  EXPECT_TRUE(fill->preserveAspect);
  const UiDrawItem* amount = ItemOf(items, "Amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->font, "bold");
  EXPECT_EQ(amount->runs, (Runs{{"3", {1, 0, 0, 0.5f}}, {"/5", {1, 1, 1, 0.5f}}}));
  // Hex 80 is 128 / 255 = 0.502, halved by the group to 0.251, so the tolerance has to cover a
  // difference of almost 0.001.
  EXPECT_NEAR(ItemOf(items, "RewardPanel")->color.a, 0.25f, 1e-3f);

  // Two columns of 50-unit cells from the top left, below the padding; the list fits two rows.
  auto* content = root->Find("List/Content")->GetComponent<RectTransform>();
  // The cell starts 10 + 50 + 4 = 64 units from the left and 60 - 5 - 50 = 5 units above the
  // bottom of the 60-unit list; doubled, that is (128, 10).
  EXPECT_EQ(root->Find("List/Content/Entry1")->GetComponent<RectTransform>()->GetScreenRect(),
            (Rect{128, 10, 100, 100}));
  // In canvas units, not pixels: 5 + 50 + 4 + 50, as the content names no bottom padding.
  EXPECT_FLOAT_EQ(content->rect().height, 109);
  auto* scroll = root->Find("List")->GetComponent<ScrollRect>();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  // Entry0 covers pixels 20..120 by 10..110, so the tap hits it. The bound call sets position 0,
  // the end of the 109 - 60 = 49 units of travel.
  Tap({40, 100});  // Entry0, bound to scroll the list to its end
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
}

}  // namespace
}  // namespace uitest
