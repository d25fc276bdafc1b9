// Dragging a seed, tool or food button onto the world, and the floating text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/drop_ui.h"
#include "ui/popup.h"
#include "ui_world.h"
#include "world/storage.h"

namespace {

using Log = std::vector<std::string>;

// Records calls as text instead of farming. The pointer is used unchecked, so it has to be set
// before a drag can reach the component; Thing does that as it adds it.
class Farm : public engine::Component, public IFarmDropTarget {
 public:
  Log* calls = nullptr;
  void Harvesting(const std::string& name) override { calls->push_back("Harvesting " + name); }
  void Collecting(IStorage* storage) override {
    // The text differs for a null storage, so a test can tell whether the button passed one along.
    calls->push_back(storage ? "Collecting into storage" : "Collecting");
  }
};
class Creature : public engine::Component, public ICreatureDropTarget {
 public:
  Log* calls = nullptr;
  void Eating() override { calls->push_back("Eating"); }
};
class PlantInfo : public engine::Component, public IPlantInfo {
 public:
  Log* calls = nullptr;
  void SetContent(const std::string& name) override { calls->push_back("Info " + name); }
};

// A camera looking along +z at a farm and a creature, and a canvas with the seed button, the
// cursor layer and the info panel.
class DropTest : public uitest::UiWorld {
 protected:
  // The camera hook, the targets and the info panel all write to the same log, so a test can
  // compare the order of calls across them. The panel starts inactive so that a test can see a
  // press open it.
  void SetUp() override {
    world->Get<engine::Screen>().Resize(1000, 800);
    auto* cam = Add<engine::Camera>("Camera");
    cam->isMain = true;
    cam->orthographicSize = 10;
    cam->transform().SetPosition({0, 0, -20});
    Thing<Farm>("Farm", {-5, 0, 0});
    Thing<Creature>("Creature", {5, 0, 0});
    storage = Add<Storage>("Storage");
    engine::GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    cursor = Widget(canvas, "Cursor", {0, 0}, {1000, 800});
    info = Widget(canvas, "InfoPanel", {500, 500}, {300, 200});
    info->AddComponent<PlantInfo>()->calls = &calls;
    info->SetActive(false);
    engine::GameObject* buttonObject = Widget(canvas, "Kelp", {100, 100}, {120, 120});
    buttonObject->AddComponent<engine::Image>()->sprite = {"product_kelp"};
    button = buttonObject->AddComponent<DropUI>();
    button->name = "Kelp";
    button->cursor = cursor->GetComponent<engine::RectTransform>();
    button->infoPanel = info;
    GameHooks::Of(*world).setCameraMove.Set(
        cam, [this](bool move) { calls.push_back(move ? "move on" : "move off"); });
    Frames(1);
  }
  // T must be a component with a public calls pointer. The collider gives the object an area that
  // a drag can hit, and the log it points to belongs to the fixture, so clearing the log between
  // steps keeps the pointer valid.
  template <class T>
  void Thing(const char* name, engine::Vector3 at) {
    engine::GameObject* o = world->CreateObject(name);
    o->transform.SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
    o->AddComponent<T>()->calls = &calls;
  }
  engine::GameObject* Widget(engine::GameObject* parent, const char* name, engine::Vector2 at,
                             engine::Vector2 size) {
    engine::GameObject* o = world->CreateObject(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    // With both anchors in the parent's corner, the anchored position counts from that corner and
    // sizeDelta is the size itself. On this canvas the tests can therefore use a button's position
    // as the finger's position.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return o;
  }
  // The screen point of a world position through the camera.
  engine::Vector2 Screen(engine::Vector3 world_) const {
    // The depth is dropped, as fingers have only x and y. Camera::main() relies on the camera that
    // SetUp marks as main.
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world_);
    return {s.x, s.y};
  }
  // Down, Move and Up share finger 1, so together they form one gesture. Each runs a frame after
  // its input, so the log can be checked as soon as the call returns.
  void Down(engine::Vector2 p) {
    world->Get<engine::Input>().FingerDown(1, p);
    Frames(1);
  }
  void Move(engine::Vector2 p) {
    world->Get<engine::Input>().FingerMove(1, p);
    Frames(1);
  }
  void Up(engine::Vector2 p) {
    world->Get<engine::Input>().FingerUp(1, p);
    Frames(1);
  }

  Log calls;
  DropUI* button = nullptr;
  Storage* storage = nullptr;
  engine::GameObject* cursor = nullptr;
  engine::GameObject* info = nullptr;
};

TEST_F(DropTest, DraggingASeedOverAFarmPlantsItAtEveryStepThatPassesOverIt) {
  // At 400 the panel, 300 wide, spans 250 to 550 and fits on the screen, so it can be centred on
  // the button. At the default 100 it would start at -50 and be pushed aside.
  button->rectTransform->anchoredPosition = {400, 100};
  Down({400, 100});
  // Both entries come from the press alone, before any movement, and the camera is stopped before
  // the panel is filled.
  EXPECT_EQ(calls, (Log{"move off", "Info Kelp"}));
  EXPECT_TRUE(info->activeSelf());
  EXPECT_NEAR(info->GetComponent<engine::RectTransform>()->GetScreenPosition().x,
              button->rectTransform->GetScreenPosition().x, 0.5f)
      << "the info panel comes over the button";
  engine::GameObject* copy = button->temp.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), cursor);
  EXPECT_EQ(copy->GetComponent<engine::RectTransform>()->sizeDelta, engine::Vector2(150, 150));
  EXPECT_FALSE(button->image->enabled()) << "the button's own picture is hidden while dragged";
  calls.clear();
  const engine::Vector2 farm = Screen({-5, 0, 0});
  Move({300, 300});
  EXPECT_FALSE(info->activeSelf()) << "the info panel goes as the drag begins";
  Move(farm);
  // Three pixels further is still over the farm, and the seed calls it again: the button does not
  // remember which farms it has already passed, so repeated calls are left to the target.
  Move(farm + engine::Vector2(3, 0));
  EXPECT_EQ(calls, (Log{"Harvesting Kelp", "Harvesting Kelp"}));
  EXPECT_NEAR(copy->GetComponent<engine::RectTransform>()->GetScreenPosition().x, farm.x + 3, 0.5f);
  calls.clear();
  Up(farm + engine::Vector2(3, 0));
  // The release over the farm adds no further planting; it only gives the camera back.
  EXPECT_EQ(calls, (Log{"move on"}));
  Frames(1);
  EXPECT_EQ(button->temp.get(), nullptr);
  EXPECT_TRUE(button->image->enabled());
}

// A seed at either end of the panel: its card stays whole on the screen, as near the seed as it
// can be.
TEST_F(DropTest, TheInfoPanelOfASeedNearAnEdgeStaysOnTheScreen) {
  auto* card = info->GetComponent<engine::RectTransform>();
  for (float x : {60.0f, 940.0f}) {
    button->rectTransform->anchoredPosition = {x, 100};
    Down({x, 100});
    ASSERT_TRUE(info->activeSelf());
    const engine::Rect r = card->GetScreenRect();
    // Centred on 60, the card of 300 would begin at -90, so its left edge is held at 0; centred on
    // 940 it would end at 1090, so its right edge is held at 1000.
    EXPECT_NEAR(x < 500 ? r.x : r.xMax(), x < 500 ? 0 : 1000, 0.5f) << "at " << x;
    Up({x, 100});
    Frames(1);
  }
}

TEST_F(DropTest, ASeedFeedsACreatureAndAToolHarvestsIntoTheStorage) {
  Down({100, 100});
  Move({300, 300});
  Move(Screen({5, 0, 0}));
  Up(Screen({5, 0, 0}));
  // Only the presence of the call is checked, because this log also holds the camera and info
  // panel entries of the same gesture.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Eating"), calls.end());
  calls.clear();
  // The same button now acts as a tool. With its info panel turned off the expected log below has
  // no "Info Kelp", and passing over the creature on the way to the farm must leave no entry.
  button->farmEvent = DropUI::FarmEvent::Collecting;
  button->showInfoPanel = false;
  Down({100, 100});
  Move({300, 300});
  Move(Screen({5, 0, 0}));
  Move(Screen({-5, 0, 0}));
  Up(Screen({-5, 0, 0}));
  EXPECT_EQ(calls, (Log{"move off", "Collecting into storage", "move on"})) << "a tool feeds no creature";
}

TEST_F(DropTest, ReleasingDuringTheTutorialPointsAtItsTargetAgain) {
  int focused = 0;
  GameHooks& hooks = GameHooks::Of(*world);
  hooks.tutorialRunning.Set(storage, [] { return true; });
  hooks.tutorialFocusName.Set(storage, [] { return std::string("Algae Farm"); });
  hooks.tutorialFocusObject.Set(storage, [&] { ++focused; });
  Down({100, 100});
  Up({100, 100});
  // A press and release without any drag is enough, and it must ask for the focus exactly once.
  EXPECT_EQ(focused, 1);
  EXPECT_FALSE(info->activeSelf());
}

class PopupTest : public uitest::UiWorld {};

TEST_F(PopupTest, RisesFromTheOriginAndFadesAtTheEnd) {
  engine::GameObject* o = world->CreateObject("Popup");
  // The object stays inactive until its label, height and duration are set. The odd position and
  // the transparent red are there to show that activation resets both, at once and without a frame
  // passing.
  o->SetActive(false);
  o->transform.SetPosition({4, 4, 4});
  auto* label = world->CreateObject("Text", o)->AddComponent<engine::TextMesh>();
  label->color = {1, 0, 0, 0};
  auto* popup = o->AddComponent<Popup>();
  popup->moveY = 3;
  popup->duration = 1.5f;
  o->SetActive(true);
  EXPECT_EQ(label->color, engine::Color::white());
  EXPECT_EQ(o->transform.position(), engine::Vector3(0, 0, 0));
  // Half of the 1.5 s has passed, so the popup has risen half of its 3 units.
  Seconds(0.75);
  EXPECT_NEAR(o->transform.position().y, 1.5f, 0.05f);
  EXPECT_FLOAT_EQ(label->color.a, 1) << "the fade starts after duration / 1.5";
  // The total is now 1.1 s, just past the start of the fade at 1.0 s.
  Seconds(0.35);
  EXPECT_LT(label->color.a, 1);
  // At 1.6 s the duration is over: the height must stop at 3 rather than run on past it, and the
  // object must still exist to be read.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(label->color.a, 0);
  EXPECT_NEAR(o->transform.position().y, 3, 1e-4);
}

}  // namespace
