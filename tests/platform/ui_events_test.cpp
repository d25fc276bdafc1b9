/*
 * Sends simulated touches through the event system and checks which widget hears them. A test
 * builds canvases and widgets, changes a finger's state, runs a frame so that the change becomes
 * pointer events, and compares the log that the handlers wrote. In the fixture tests Take also
 * empties that log, so an expectation covers what happened since the last one. Further tests cover
 * buttons under canvas groups, click bindings built from templates, and a canvas that stands in
 * the world and is hit through a camera.
 */
#include <functional>

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/platform_types.h"
#include "platform/template.h"
#include "platform/ui/button.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using Log = std::vector<std::string>;

// Two widgets "A" and "B" over the screen's centre; each case arranges who should be on top.
struct TopCase {
  const char* name;
  std::function<void(World&, Log&)> build;
  // The widget that must hear the whole tap; the other one must hear nothing.
  const char* winner;
};

// A under parentA, then B under parentB, both over the centre.
void Both(World& w, Log& log, GameObject* parentA, GameObject* parentB) {
  // A is made first, so under a shared parent B is the later sibling and wins unless a case
  // changes that. Both rectangles span x 400 to 600 and y 300 to 500, around the tap at (500,
  // 400).
  Listen<Tapper>(MakeWidget(w, parentA, "A", {400, 300, 200, 200}), log);
  Listen<Tapper>(MakeWidget(w, parentB, "B", {400, 300, 200, 200}), log);
}

TEST(UiEventsTest, ThePointerGoesToTheTopMostWidget) {
  const TopCase cases[] = {
      {"later sibling is on top",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Both(w, l, c, c);
       },
       "B"},
      {"a higher sorting order beats a later canvas",
       [](World& w, Log& l) {
         // Top is made first, so if creation order decided, Low and its B would win; order 1
         // against 0 must outweigh that.
         GameObject* top = MakeCanvas(w, "Top", 1);
         GameObject* low = MakeCanvas(w, "Low", 0);
         Both(w, l, top, low);
       },
       "A"},
      {"a child is above its parent",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         // A fills the canvas from its corner, so B's position inside A is also its position on
         // the screen.
         Listen<Tapper>(MakeWidget(w, c, "A", {0, 0, 1000, 800}), l);
         Listen<Tapper>(MakeWidget(w, w.FindObject("C/A"), "B", {400, 300, 200, 200}), l);
       },
       "B"},
      {"a disabled canvas is not hit",
       [](World& w, Log& l) {
         GameObject* top = MakeCanvas(w, "Top", 1);
         Both(w, l, MakeCanvas(w, "Low", 0), top);
         // B's canvas has the higher order and would win, so the tap reaches A only because that
         // canvas is disabled.
         top->GetComponent<Canvas>()->SetEnabled(false);
       },
       "A"},
      {"a group that does not block raycasts lets the pointer through",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Listen<Tapper>(MakeWidget(w, c, "A", {400, 300, 200, 200}), l);
         GameObject* panel = MakeWidget(w, c, "Panel", {0, 0, 1000, 800}, false);
         Listen<Tapper>(MakeWidget(w, panel, "B", {400, 300, 200, 200}), l);
         // The setting is on the panel, not on B itself, so this also shows that it reaches the
         // widgets below the group.
         panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       "A"},
      {"an inactive object is not hit",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Both(w, l, c, c);
         w.FindObject("C/B")->SetActive(false);
       },
       "A"},
      {"an image that is no raycast target is not hit",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Both(w, l, c, c);
         w.FindObject("C/B")->GetComponent<Image>()->raycastTarget = false;
       },
       "A"},
      {"a disabled image is not hit",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Both(w, l, c, c);
         w.FindObject("C/B")->GetComponent<Image>()->SetEnabled(false);
       },
       "A"},
      {"a nested canvas with its own sorting order rises above later siblings",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         GameObject* nested = MakeCanvas(w, "Popup", 5, c);
         // Stretched over its parent, the nested canvas puts A at the same place on the screen as
         // B.
         nested->GetComponent<RectTransform>()->Stretch();
         // Popup comes before B among the children of C, so sibling order alone would put B on
         // top; with its own sorting in force, 5 beats 0.
         nested->GetComponent<Canvas>()->overrideSorting = true;
         Both(w, l, nested, c);
       },
       "A"},
      {"a nested canvas sorted below its parent lies under earlier siblings",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Listen<Tapper>(MakeWidget(w, c, "B", {400, 300, 200, 200}), l);
         // The names are swapped here: A lies in the later sibling, which would normally win, but
         // order -1 puts it under B.
         GameObject* nested = MakeCanvas(w, "Backdrop", -1, c);
         nested->GetComponent<RectTransform>()->Stretch();
         nested->GetComponent<Canvas>()->overrideSorting = true;
         Listen<Tapper>(MakeWidget(w, nested, "A", {400, 300, 200, 200}), l);
       },
       "B"},
      {"a disabled nested canvas hides its widgets",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Listen<Tapper>(MakeWidget(w, c, "A", {400, 300, 200, 200}), l);
         GameObject* nested = MakeCanvas(w, "Popup", 0, c);
         nested->GetComponent<RectTransform>()->Stretch();
         Listen<Tapper>(MakeWidget(w, nested, "B", {400, 300, 200, 200}), l);
         // Popup is the later sibling, so B would take the tap if disabling a nested canvas did
         // not reach its widgets.
         nested->GetComponent<Canvas>()->SetEnabled(false);
       },
       "A"},
      {"a scaled-away panel is not hit",
       [](World& w, Log& l) {
         GameObject* c = MakeCanvas(w, "C");
         Both(w, l, c, c);
         // Zero scale in x and y leaves B no area to hit, though it is still active and enabled.
         w.FindObject("C/B")->transform.localScale = {0, 0, 1};
       },
       "A"},
  };
  for (const TopCase& c : cases) {
    // A fresh world for each case keeps widgets of the last case from taking the tap.
    World w;
    w.Get<Screen>().Resize(1000, 800);
    Log log;
    c.build(w, log);
    Tap(w, {500, 400});
    const std::string who = c.winner;
    // The whole log is compared, so a stray event on the losing widget fails the case too.
    EXPECT_EQ(log, (Log{who + ":down", who + ":up", who + ":click"})) << c.name;
  }
}

TEST_F(UiTest, AWidgetWithoutHandlerPassesTheEventToItsParent) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeWidget(canvas, "Panel", {100, 100, 400, 400});
  RecordTaps(panel);
  MakeWidget(panel, "Icon", {10, 10, 50, 50});
  // The icon spans 110 to 160 on both axes and is what the raycast finds. The parent hears the tap
  // because the event climbs from the hit object, not because the icon is skipped.
  EXPECT_EQ(world.Get<EventSystem>().Raycast({130, 130}), world.FindObject("Canvas/Panel/Icon"));
  Tap({130, 130});
  EXPECT_EQ(Take(), (Log{"Panel:down", "Panel:up", "Panel:click"}));
}

// Hears clicks only: with no down handler in its way it still takes the press.
class Clicker : public Component, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST_F(UiTest, AClickHandlerWithoutDownHandlerStillClicks) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* entry = MakeWidget(canvas, "Entry", {100, 100, 400, 400});
  auto* clicker = entry->AddComponent<Clicker>();
  MakeWidget(entry, "Icon", {10, 10, 50, 50});
  // The tap hits the icon, which has no handler. No object above it handles a press either, so the
  // click handler on Entry has to be enough to claim it.
  Tap({130, 130});
  EXPECT_EQ(clicker->clicks, 1);
}

TEST_F(UiTest, AButtonUnderAPressHandlerStillClicks) {
  // The press stops at the button, so the panel's own down handler does not take its click.
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeWidget(canvas, "Panel", {100, 100, 400, 400});
  RecordTaps(panel);
  auto* button = MakeWidget(panel, "Btn", {10, 10, 50, 50})->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Tap({130, 130});
  EXPECT_EQ(clicks, 1);
  // The panel hears neither down nor up: the button takes the whole press, not just the click.
  EXPECT_TRUE(Take().empty());
}

TEST_F(UiTest, AClickNeedsPressAndReleaseOnTheSameWidget) {
  GameObject* canvas = MakeCanvas("Canvas");
  RecordTaps(MakeWidget(canvas, "A", {0, 0, 100, 100}));
  RecordTaps(MakeWidget(canvas, "B", {200, 0, 100, 100}));
  input.FingerDown(1, {50, 50});
  // Touch changes are handled when a frame runs, so each step needs a frame of its own. Without it
  // the press, the move and the release would fall together.
  Frame();
  input.FingerMove(1, {250, 50});
  Frame();
  input.FingerUp(1, {250, 50});
  Frame();
  EXPECT_EQ(Take(), (Log{"A:down", "A:up"})) << "released elsewhere: the press ends, no click";
  input.FingerDown(1, {20, 20});
  Frame();
  // About 85 pixels of travel, but A was set up by RecordTaps and has no drag handler, so the move
  // cannot turn the press into a drag.
  input.FingerMove(1, {80, 80});
  Frame();
  input.FingerUp(1, {80, 80});
  Frame();
  EXPECT_EQ(Take(), (Log{"A:down", "A:up", "A:click"})) << "moving within a widget that cannot be dragged";
}

TEST_F(UiTest, ADragBeyondTheThresholdSendsDragEventsAndNoClick) {
  auto& events = world.Get<EventSystem>();
  events.pixelDragThreshold = 10;
  GameObject* canvas = MakeCanvas("Canvas");
  // Unlike RecordTaps, Record also listens for drags, and that makes this widget one that can be
  // dragged.
  Record(MakeWidget(canvas, "Seed", {0, 0, 300, 300}));
  input.FingerDown(1, {50, 50});
  Frame();
  input.FingerMove(1, {56, 50});
  Frame();
  EXPECT_EQ(Take(), (Log{"Seed:down"})) << "6 pixels is still a tap";
  // 30 pixels from the press, beyond the threshold of 10. The same frame sends beginDrag and the
  // first drag, so the three moves from here on give three drag entries.
  input.FingerMove(1, {80, 50});
  Frame();
  input.FingerMove(1, {400, 50});  // off the widget: the drag stays with it
  Frame();
  input.FingerMove(1, {200, 50});
  Frame();
  input.FingerUp(1, {200, 50});  // back over it: still no click after a drag
  Frame();
  // The order counts as well: the release sends up before endDrag.
  EXPECT_EQ(Take(),
            (Log{"Seed:beginDrag", "Seed:drag", "Seed:drag", "Seed:drag", "Seed:up", "Seed:endDrag"}));

  input.FingerDown(1, {50, 50});
  Frame();
  // The distance is measured from the press: 5 across and 2 up is about 5.4 pixels, below 10.
  input.FingerMove(1, {55, 52});
  Frame();
  input.FingerUp(1, {55, 52});
  Frame();
  EXPECT_EQ(Take(), (Log{"Seed:down", "Seed:up", "Seed:click"})) << "a tap that wobbled within the threshold";
}

TEST_F(UiTest, ACanceledTouchEndsThePressWithoutAClick) {
  GameObject* canvas = MakeCanvas("Canvas");
  Record(MakeWidget(canvas, "A", {0, 0, 100, 100}));
  input.FingerDown(1, {50, 50});
  Frame();
  input.FingerCancel(1);
  Frame();
  EXPECT_EQ(Take(), (Log{"A:down", "A:up"}));
}

// Reads whether its finger is over a widget in its own Update, as the world's controllers do.
class OverProbe : public Component {
 public:
  std::vector<bool> seen;
  void Update() override {
    // Frames without a touch record nothing, so a tap leaves two entries: one for the frame of the
    // press and one for the frame of the release.
    if (world().Get<Input>().touchCount() > 0)
      seen.push_back(world().Get<EventSystem>().IsPointerOverGameObject(1));
  }
};

TEST_F(UiTest, IsPointerOverGameObjectTellsTouchesOnWidgetsFromTouchesOnTheWorld) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeWidget(canvas, "Panel", {0, 0, 500, 800});
  auto* close = MakeWidget(panel, "Close", {0, 0, 100, 100})->AddComponent<Button>();
  // The click hides the panel in the frame of the release. The probe must still be told that the
  // finger was on a widget in that frame, or a controller would take the closing tap for a touch
  // on the world.
  close->onClick.Add([panel] { panel->SetActive(false); });
  auto* probe = world.CreateObject("Probe")->AddComponent<OverProbe>();
  Frame();

  // The panel covers x 0 to 500, so 700 is beside it, while 300 below is on the panel but clear of
  // the close button.
  Tap({700, 400});
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, false})) << "the world half of the screen";
  probe->seen.clear();
  Tap({300, 400});
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, true}));
  probe->seen.clear();
  Tap({50, 50});
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, true})) << "the tap that closed the panel was still on it";
  probe->seen.clear();
  Tap({50, 50});
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, false})) << "the closed panel no longer covers the world";
}

struct ButtonCase {
  const char* name;
  bool interactable;
  bool groupInteractable;
  bool groupIgnoresParents;  // a group under the blocking one that resets it
  // Expected clicks for one tap. Being 0 or 1, it also serves as the expected answer of
  // IsInteractable.
  int clicks;
};

TEST(UiButtonTest, OnlyAnInteractableButtonClicks) {
  const ButtonCase cases[] = {
      {"interactable", true, true, false, 1},
      {"not interactable", false, true, false, 0},
      {"in a group that is not interactable", true, false, false, 0},
      {"in a group that ignores a blocking parent group", true, false, true, 1},
  };
  for (const ButtonCase& c : cases) {
    World w;
    w.Get<Screen>().Resize(1000, 800);
    GameObject* canvas = MakeCanvas(w, "Canvas");
    // This group is on the canvas, two levels above the button, so its setting has to pass through
    // the panel to count.
    canvas->AddComponent<CanvasGroup>()->interactable = c.groupInteractable;
    GameObject* panel = MakeWidget(w, canvas, "Panel", {0, 0, 1000, 800}, false);
    // A second group between the blocking one and the button, which cuts the button off from the
    // groups above it.
    if (c.groupIgnoresParents) panel->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    auto* button = MakeWidget(w, panel, "Btn", {0, 0, 100, 100})->AddComponent<Button>();
    button->interactable = c.interactable;
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Tap(w, {50, 50});
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(button->IsInteractable(), c.clicks == 1) << c.name;
  }
}

// A component with described methods for click bindings.
class Counter : public Component {
 public:
  SEABED_COMPONENT(Counter)
  static void Describe(Fields<Counter>& f) {
    // Bindings find a method by the text given here, so renaming it breaks content that uses it.
    // Add takes an int and needs an argument in its binding; Bump takes none.
    f.method("Add", &Counter::Add);
    f.method("Bump", &Counter::Bump);
  }
  int total = 0;
  void Add(int n) { total += n; }
  void Bump() { ++total; }
};

class BindingTest : public UiTest {
 protected:
  // A fixture is constructed anew for each test, while the registry is global, so the same types
  // are registered again and again in one process.
  BindingTest() {
    RegisterPlatformTypes(TypeRegistry::Global());
    TypeRegistry::Global().Register<Counter>();
  }
  // Root/Canvas/Btn bound by `onClick`, and Root/Target with a Counter.
  GameObject* Build(const json& onClick, std::string* error) {
    TemplateNode root;
    root.name = "Root";
    TemplateNode canvas;
    canvas.name = "Canvas";
    canvas.components = {{"RectTransform", json::object()}, {"Canvas", json::object()}};
    TemplateNode btn;
    btn.name = "Btn";
    // Anchors and pivot at 0 put the button in the corner of the canvas, where the tap at (50, 50)
    // finds it.
    btn.components = {{"RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}}},
                      {"Image", json::object()},
                      {"Button", {{"onClick", onClick}}}};
    canvas.children.push_back(btn);
    TemplateNode target;
    target.name = "Target";
    target.components = {{"Counter", json::object()}};
    // The nodes are copied into the list, so the canvas must have its button before this line.
    root.children = {canvas, target};
    // A null result means that the template could not be built, and the reason is then in error.
    return world.Instantiate(root, nullptr, error);
  }
};

TEST_F(BindingTest, ContentBindsAButtonToComponentMethods) {
  std::string error;
  // The first path is relative: up from Btn to Canvas, up to Root, then down to Target. The second
  // starts at the top and also names the component. One tap runs both bindings, 5 + 1 = 6.
  GameObject* root =
      Build(json::array({{{"target", "../../Target"}, {"method", "Add"}, {"argument", 5}},
                         {{"target", "/Root/Target"}, {"component", "Counter"}, {"method", "Bump"}}}),
            &error);
  ASSERT_NE(root, nullptr) << error;
  Tap({50, 50});
  EXPECT_EQ(root->Find("Target")->GetComponent<Counter>()->total, 6);
}

TEST_F(BindingTest, ABindingThatDoesNotResolveIsAContentFault) {
  // Each binding has one fault, and the error must contain the given words so that whoever wrote
  // the content can find it.
  const struct {
    json binding;
    const char* mentions;
  } cases[] = {
      {{{"target", "../../Target"}, {"method", "Nope"}}, "Nope"},
      {{{"target", "../../Missing"}, {"method", "Add"}}, "Missing"},
      {{{"target", "../../Target"}, {"method", "Bump"}, {"argument", 1}}, "takes no argument"},
      {{{"target", "../../Target"}, {"component", "Unheard"}, {"method", "Bump"}}, "Unheard"},
      {{{"target", "../../Target"}}, "needs a method"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Build(json::array({c.binding}), &error), nullptr) << c.binding.dump();
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST_F(UiTest, AWorldSpaceWidgetIsHitThroughTheCamera) {
  GameObject* camObject = world.CreateObject("Camera");
  camObject->transform.localPosition = {0, 0, -10};
  camObject->AddComponent<Camera>()->isMain = true;
  GameObject* building = world.CreateObject("Building");
  building->transform.localPosition = {2, 1, 0};
  GameObject* hud = MakeCanvas("HUD", 0, building);
  hud->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  hud->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  // 200 by 100 units at a scale of 0.01 make a panel of 2 by 1 in the world, centred on (2, 1).
  hud->transform.localScale = {0.01f, 0.01f, 1};
  GameObject* info = world.CreateObject("InfoPanel", hud);
  info->AddComponent<RectTransform>()->Stretch();
  info->AddComponent<Image>();
  RecordTaps(info);
  auto& events = world.Get<EventSystem>();
  EXPECT_EQ(events.Raycast({660, 480}), info);     // world (2, 1): the panel's centre
  EXPECT_EQ(events.Raycast({500, 400}), nullptr);  // world origin
  // At 80 pixels to a world unit, counted from the screen's centre, this is world (1.25, 0.625),
  // near a corner of the panel. The hit area thus has to match its size, not just its centre.
  Tap({600, 450});
  EXPECT_EQ(Take(), (Log{"InfoPanel:down", "InfoPanel:up", "InfoPanel:click"}));

  // Screen overlays lie above every world-space canvas, whatever the sorting orders.
  hud->GetComponent<Canvas>()->sortingOrder = 100;
  GameObject* overlay = MakeCanvas("Overlay", -5);
  RecordTaps(MakeWidget(overlay, "Bar", {600, 400, 100, 100}));
  // This point is on the bar and on the world panel behind it, so both could take the tap; the bar
  // wins with order -5 against 100.
  Tap({650, 450});
  EXPECT_EQ(Take(), (Log{"Bar:down", "Bar:up", "Bar:click"}));
}

}  // namespace
}  // namespace uitest
