/*
 * Checks when a world calls its components, and how objects are found, placed and built from
 * templates. Probes write the calls they hear into one shared log; a test changes the world or
 * runs a frame, then takes the log and compares it with the exact expected order. Waking happens
 * at once when an active object gains a component, while Start waits for a frame and destruction
 * for a frame's end. The later tests cover template placement, transform arithmetic and component
 * lookup by class, mostly without running frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/template.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;

// Points at the running fixture's log, and must be set before a Probe hears its first call. A
// test's World is local to the test body, so it is gone before TearDown clears this pointer.
std::vector<std::string>* gLog = nullptr;

// Writes every lifecycle call it hears as "<tag>.<Step>".
class Probe : public Component {
 public:
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  std::string tag;
  // Hooks a test may set to act in the middle of a step. They run after the step is noted, so the
  // log shows the step first and then whatever the hook caused.
  std::function<void(Probe&)> onAwake, onStart, onUpdate;
  void Note(const char* step) { gLog->push_back(tag + "." + step); }
  void Awake() override {
    Note("Awake");
    // Calling an empty std::function throws, hence the test before the call.
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log;
  // Hands over the log and leaves an empty one behind, so the next expectation covers only the
  // calls made since the last Take.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(LifecycleTest, FirstFrameRunsInEngineOrder) {
  World world;
  world.clock.fixedDeltaTime = 0.02f;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Probe>("a");
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // The frame lasts exactly one fixed step, so FixedUpdate runs once, between Start and Update.
  world.RunFrame(0.02);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  world.Destroy(o);
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  // Half a fixed step long. The object marked for destruction still gets its Update and LateUpdate
  // here, and only then OnDisable and OnDestroy.
  world.RunFrame(0.01);  // no fixed step falls into this frame
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsBeforeItsFirstUpdate) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* a = o->AddComponent<Probe>("a");
  world.RunFrame(0.001);
  Take();
  // The hook clears itself first, so b is added once and not again in the next frame.
  a->onUpdate = [&](Probe& self) {
    self.onUpdate = nullptr;
    self.gameObject->AddComponent<Probe>("b");
  };
  world.RunFrame(0.001);
  // b wakes inside a's Update but has not started, so this frame gives it neither Update nor
  // LateUpdate. Its Start opens the next frame, ahead of a's Update.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
  world.RunFrame(0.001);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveParentDefersAwakeUntilActivated) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  // The child's own flag stays on, but an inactive parent makes it inactive in the hierarchy, and
  // that is what holds back Awake.
  parent->SetActive(false);
  GameObject* child = world.CreateObject("child", parent);
  child->AddComponent<Probe>("c");
  EXPECT_TRUE(Take().empty());
  world.RunFrame(0.001);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  world.RunFrame(0.001);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Start", "c.Update", "c.LateUpdate"}));
  // OnDisable is called inside SetActive, without waiting for a frame. The component keeps its
  // woken and started state, so switching the parent on again brings OnEnable alone.
  parent->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
  world.RunFrame(0.001);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"})) << "Awake and Start run once";
}

TEST_F(LifecycleTest, ObjectActivatedMidFrameStartsNextFrame) {
  World world;
  GameObject* sleeper = world.CreateObject("sleeper");
  sleeper->SetActive(false);
  sleeper->AddComponent<Probe>("s");
  GameObject* waker = world.CreateObject("waker");
  auto* w = waker->AddComponent<Probe>("w");
  world.RunFrame(0.001);
  Take();
  // Activation from inside an Update wakes the sleeper on the spot, before the waker's own
  // LateUpdate, yet its Start is left to the next frame.
  w->onUpdate = [&](Probe& self) {
    self.onUpdate = nullptr;
    sleeper->SetActive(true);
  };
  world.RunFrame(0.001);
  EXPECT_EQ(Take(), (std::vector<std::string>{"w.Update", "s.Awake", "s.OnEnable", "w.LateUpdate"}));
  world.RunFrame(0.001);
  // Only the first entry matters: Start must come before any Update of that frame, although the
  // sleeper was created before the waker.
  EXPECT_EQ(Take().front(), "s.Start");
}

TEST_F(LifecycleTest, DisabledComponentWakesButWaitsToStart) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* p = o->AddComponent<Probe>("p");
  p->SetEnabled(false);
  Take();
  auto* q = o->AddComponent<Probe>("q");
  // The component was added to an active object and has already woken, so disabling it now cannot
  // hold back Awake or OnEnable. What it does hold back is Start, which comes only once q is
  // enabled again and a frame runs.
  q->SetEnabled(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"q.Awake", "q.OnEnable", "q.OnDisable"}));
  world.RunFrame(0.001);
  EXPECT_TRUE(Take().empty());
  q->SetEnabled(true);
  world.RunFrame(0.001);
  EXPECT_EQ(Take(), (std::vector<std::string>{"q.OnEnable", "q.Start", "q.Update", "q.LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderDecidesWhoWakesFirstInABatch) {
  struct Early : Probe {
    SEABED_COMPONENT(Early)
    Early() : Probe("early") {}
  };
  // A lower number goes first, so -100 puts Early ahead of the plain Probe, which has no order
  // registered here.
  engine::TypeRegistry::Global().Register<Early>(-100);
  World world;
  GameObject* parent = world.CreateObject("scene");
  // The inactive parent gathers both components into one batch. Under an active parent each would
  // wake as it was added, and "late" would come first whatever its order.
  parent->SetActive(false);
  world.CreateObject("first", parent)->AddComponent<Probe>("late");
  world.CreateObject("second", parent)->AddComponent<Early>();
  parent->SetActive(true);
  // A component gets Awake and OnEnable together before the next one wakes; the batch is not split
  // into a round of Awakes and a round of OnEnables.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable"}));
}

// Each step calls only the components that have it, in execution order then waking order,
// however the components woke (frames apart, in the middle of a step) or left.
TEST_F(LifecycleTest, StepsKeepExecutionOrderAcrossWakesAndDestruction) {
  struct Early : Probe {
    SEABED_COMPONENT(Early)
    Early() : Probe("early") {}
  };
  struct OnlyUpdate : Component {  // no FixedUpdate or LateUpdate of its own
    void Update() override { gLog->push_back("only.Update"); }
  };
  engine::TypeRegistry::Global().Register<Early>(-100);
  World world;
  world.clock.fixedDeltaTime = 0.02f;
  world.CreateObject("late")->AddComponent<Probe>("late");
  world.CreateObject("only")->AddComponent<OnlyUpdate>();
  // Runs a frame before Early exists, so Early has to be placed ahead of components that are
  // already being stepped.
  world.RunFrame(0.02);
  GameObject* early = world.CreateObject("early");
  early->AddComponent<Early>();
  Probe* gone = world.CreateObject("gone")->AddComponent<Probe>("gone");
  world.RunFrame(0.02);
  Take();
  // One woken in the middle of a step, one destroyed.
  auto* spawner = world.CreateObject("spawner")->AddComponent<Probe>("spawner");
  // Creates the child while the Update step is being walked, which is the case where a list could
  // lose its order or skip an entry.
  spawner->onUpdate = [](Probe& p) {
    if (p.onUpdate && p.tag == "spawner") {
      p.onUpdate = nullptr;
      p.world().CreateObject("child")->AddComponent<Probe>("child");
    }
  };
  world.Destroy(gone->gameObject);
  // This frame destroys "gone" at its end and creates the child during Update.
  world.RunFrame(0.02);
  world.RunFrame(0.02);  // the child starts
  Take();
  for (int frame = 0; frame < 2; ++frame) {
    world.RunFrame(0.02);
    // Early leads by its order of -100, and the others follow in the order they woke. OnlyUpdate
    // appears in the Update group alone, which gives 4 + 5 + 4 entries.
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "early.FixedUpdate", "late.FixedUpdate", "spawner.FixedUpdate", "child.FixedUpdate",
                          "early.Update", "late.Update", "only.Update", "spawner.Update", "child.Update",
                          "early.LateUpdate", "late.LateUpdate", "spawner.LateUpdate", "child.LateUpdate"}))
        << "frame " << frame;
  }
}

TEST_F(LifecycleTest, DestroyedObjectsReadNullAndAreNotCalled) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* p = o->AddComponent<Probe>("p");
  engine::Ref<Probe> ref = p;
  engine::Ref<GameObject> objRef = o;
  engine::Event<int> event;
  int calls = 0;
  // The component is passed as the listener's owner. Once it is destroyed, the second Invoke no
  // longer reaches the lambda, so calls stays at 1 and Count reports 0.
  event.Add(p, [&](int) { ++calls; });
  event.Invoke(1);
  world.Destroy(o);
  // Destroy only marks the object, so a frame has to end before the references read null.
  world.RunFrame(0.001);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  event.Invoke(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.Count(), 0u);
}

TEST_F(LifecycleTest, PathsFindDescendantsIncludingInactiveOnes) {
  World world;
  GameObject* hud = world.CreateObject("HUD");
  GameObject* panel = world.CreateObject("InfoPanel", hud);
  GameObject* bar = world.CreateObject("Bar", panel);
  panel->SetActive(false);
  EXPECT_EQ(hud->Find("InfoPanel/Bar"), bar);
  // Each ".." climbs one parent: from Bar to InfoPanel, then to HUD.
  EXPECT_EQ(bar->Find("../.."), hud);
  EXPECT_EQ(hud->Find("InfoPanel/Missing"), nullptr);
  // The leading slash starts the path at the root objects. Path gives the same names without that
  // slash.
  EXPECT_EQ(world.FindObject("/HUD/InfoPanel/Bar"), bar);
  EXPECT_EQ(bar->Path(), "HUD/InfoPanel/Bar");
  EXPECT_FALSE(bar->activeInHierarchy());
  // The object's own flag is untouched by its parent; only activeInHierarchy takes the inactive
  // panel into account.
  EXPECT_TRUE(bar->activeSelf());
}

// Components whose class has no step of its own leave that step's list in batches, however many
// there are and whenever they wake; those with steps keep their order, and quitting still goes in
// execution order.
TEST_F(LifecycleTest, ComponentsWithoutAStepLeaveItAndTheOrderStays) {
  struct Quiet : Component {
    void OnApplicationQuit() override { gLog->push_back("quiet.Quit"); }
  };
  struct First : Probe {
    SEABED_COMPONENT(First)
    First() : Probe("first") {}
    void OnApplicationQuit() override { Note("Quit"); }
  };
  engine::TypeRegistry::Global().Register<First>(-50);
  World world;
  world.clock.fixedDeltaTime = 0.02f;
  for (int i = 0; i < 40; ++i)
    world.CreateObject("quiet")->AddComponent<Quiet>();
  world.CreateObject("a")->AddComponent<Probe>("a");
  world.RunFrame(0.02);
  world.RunFrame(0.02);
  // More components without steps arrive after frames have run, followed by First, which must
  // still end up ahead of "a" in the three steps.
  for (int i = 0; i < 10; ++i)
    world.CreateObject("quiet")->AddComponent<Quiet>();
  world.CreateObject("first")->AddComponent<First>();
  world.RunFrame(0.02);
  world.RunFrame(0.02);
  Take();
  for (int frame = 0; frame < 2; ++frame) {
    world.RunFrame(0.02);
    EXPECT_EQ(Take(), (std::vector<std::string>{"first.FixedUpdate", "a.FixedUpdate", "first.Update",
                                                "a.Update", "first.LateUpdate", "a.LateUpdate"}))
        << "frame " << frame;
  }
  world.Quit();
  const std::vector<std::string> quits = Take();
  // The 40 and 10 Quiet components and First make 51. The Probe "a" also lives, but it writes
  // nothing on quitting.
  ASSERT_EQ(quits.size(), 51u);
  EXPECT_EQ(quits.front(), "first.Quit") << "the lowest execution order first, though it woke last";
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryLiveComponent) {
  struct Listener : Component {
    std::vector<std::string>* out = nullptr;
    void OnApplicationPause(bool paused) override { out->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { out->push_back("quit"); }
  };
  World world;
  auto* l = world.CreateObject("o")->AddComponent<Listener>();
  // Both handlers write through this pointer, so it has to be set before the world sends a pause
  // or a quit.
  l->out = &log;
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(false);
  world.Quit();
  EXPECT_EQ(Take(), (std::vector<std::string>{"pause", "resume", "quit"}));
  EXPECT_TRUE(world.quitRequested);
}

// Notes where its object stands when it wakes.
class WakePlace : public Component {
 public:
  SEABED_COMPONENT(WakePlace)
  engine::Vector3 position{};
  engine::Quaternion rotation{};
  void Awake() override {
    position = transform().position();
    rotation = transform().rotation();
  }
};

TEST(TemplateTest, AnInstancePlacedInTheWorldWakesThereAndLeavesItsTemplateAsItWas) {
  // The template names this component by text, so the type has to be registered before
  // Instantiate.
  engine::TypeRegistry::Global().Register<WakePlace>();
  World world;
  auto node = std::make_shared<engine::TemplateNode>();
  node->name = "House";
  node->position = {1, 2, 3};
  node->components.push_back({"WakePlace", engine::json::object()});
  engine::TemplateNode door;
  door.name = "Door";
  door.position = {0, 0, 1};
  node->children.push_back(door);
  // The test keeps its own shared pointer to the node, which lets it check afterwards that placing
  // an instance did not write into the template.
  world.AddTemplate("House", node);
  GameObject* parent = world.CreateObject("Registry");
  // The parent is moved and turned so that world and local values differ. Taken as a local
  // position, (4, 0, -2) would end up at (8, 0, -4) in the world and the distance check would
  // fail.
  parent->transform.localPosition = {10, 0, 0};
  parent->transform.localRotation = engine::Quaternion::Euler(0, 90, 0);

  const engine::Vector3 at{4, 0, -2};
  const engine::Quaternion turned = engine::Quaternion::Euler(0, 180, 0);
  GameObject* house = world.Instantiate("House", at, turned, parent);
  ASSERT_NE(house, nullptr);
  const auto* seen = house->GetComponent<WakePlace>();
  EXPECT_LT(engine::Vector3::Distance(seen->position, at), 1e-4f) << "Awake already sees the final place";
  EXPECT_LT(engine::Quaternion::Angle(seen->rotation, turned), 0.1f) << "degrees";
  // Only the root takes the given place; the children keep the local positions the template gave
  // them.
  EXPECT_LT(engine::Vector3::Distance(house->Find("Door")->transform.localPosition, {0, 0, 1}), 1e-6f);
  EXPECT_EQ(node->position, (engine::Vector3{1, 2, 3})) << "the template keeps its own place";
  EXPECT_EQ(node->rotation, engine::Quaternion{});

  std::string error;
  // An unknown name gives null and fills the error with the quoted name.
  EXPECT_EQ(world.Instantiate("Barn", at, turned, parent, &error), nullptr);
  EXPECT_EQ(error, "unknown template \"Barn\"");
}

TEST(TransformTest, WorldAndLocalValuesCompose) {
  World world;
  GameObject* rig = world.CreateObject("rig");
  rig->transform.localPosition = {10, 0, 0};
  rig->transform.localRotation = engine::Quaternion::Euler(0, 90, 0);
  rig->transform.localScale = {2, 2, 2};
  GameObject* cam = world.CreateObject("cam", rig);
  cam->transform.localPosition = {0, 0, 1};
  // Scale, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), the quarter turn makes it
  // (2, 0, 0), and adding the rig's 10 gives x = 12.
  const engine::Vector3 p = cam->transform.position();
  EXPECT_NEAR(p.x, 12, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  // SetPosition takes a world position and stores a local one, so a height of 5 under a scale of 2
  // becomes 2.5.
  cam->transform.SetPosition({10, 5, 0});
  EXPECT_NEAR(cam->transform.localPosition.y, 2.5f, 1e-4);
  const engine::Vector3 fwd = rig->transform.forward();
  EXPECT_NEAR(fwd.x, 1, 1e-4);
  const engine::Vector3 local =
      rig->transform.InverseTransformPoint(rig->transform.TransformPoint({1, 2, 3}));
  EXPECT_NEAR(local.x, 1, 1e-4);
  EXPECT_NEAR(local.y, 2, 1e-4);
  EXPECT_NEAR(local.z, 3, 1e-4);
  // Leaving the parent must rewrite the local values: y goes from 2.5 back to 5, because no scale
  // is applied any more.
  cam->SetParent(nullptr);
  EXPECT_NEAR(cam->transform.position().y, 5, 1e-4) << "world position stays";
}

// The classes the frame's walks look for are told by a bit rather than a cast: asking for them
// answers as a cast would, for the class itself and what derives from it, with removed ones left
// out, and the walk of active objects visits what FindObjectsOfType finds, in its order.
TEST(ComponentKinds, AskingForAKindAnswersAsACastWould) {
  World world;
  GameObject* widget = world.CreateObject("Widget");
  auto* image = widget->AddComponent<engine::Image>();
  auto* button = widget->AddComponent<engine::Button>();
  auto* text = widget->AddComponent<engine::Text>();
  // Both Image and Text answer as a Graphic, and the one added first is returned. The Button
  // between them is not a Graphic and is passed over.
  EXPECT_EQ(widget->GetComponent<engine::Graphic>(), image);
  EXPECT_EQ(widget->GetComponent<engine::Button>(), button);
  EXPECT_EQ(widget->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(widget->GetComponent<engine::Text>(), text);
  EXPECT_EQ(widget->GetComponents<engine::Graphic>(), (std::vector<engine::Graphic*>{image, text}));
  // The button goes in as a plain Component pointer, so the answer has to come from the object
  // itself.
  EXPECT_EQ(GameObject::As<engine::Graphic>(static_cast<Component*>(button)), nullptr);

  GameObject* camera = world.CreateObject("Camera");
  camera->AddComponent<engine::Camera>();
  GameObject* hidden = world.CreateObject("Hidden", camera);
  hidden->AddComponent<engine::SpriteRenderer>();
  hidden->SetActive(false);
  world.CreateObject("Shown", camera)->AddComponent<engine::SpriteRenderer>();
  // No frame runs after this, so the lookups below must leave the image out from the moment it is
  // marked for destruction.
  world.Destroy(image);
  EXPECT_EQ(widget->GetComponent<engine::Graphic>(), text) << "a removed component is not found";

  std::vector<Component*> walked;
  for (GameObject* root : world.RootObjects())
    root->ForEachActiveComponent([&](Component* c) { walked.push_back(c); });
  // Compares order as well as content. The destroyed image and the sprite on the inactive object
  // must be absent from both lists.
  EXPECT_EQ(walked, world.FindObjectsOfType<Component>());
}

}  // namespace
