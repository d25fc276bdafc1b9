/*
 * Checks how a folder of JSON files becomes a running world. The fixture writes files into a
 * temporary folder, and LoadAndCheckContent turns them into a ContentSet or into one error
 * message. Tests of merging and short forms read that set directly; the others hand it to
 * InstallContent and then look at the world's scenes, resources and libraries. The probe
 * components register their fields under the names the JSON uses and record what they could see in
 * Awake, which is how the tests prove that references are set before objects wake.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/audio/audio.h"
#include "platform/content/content.h"
#include "platform/content/resources.h"
#include "platform/content/scene_manager.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
using engine::ContentSet;
using engine::GameObject;
using engine::World;

// Counts across instances, because the engine creates the probes and a test of loading has none to
// ask. SetUp sets it back to zero.
int gAwakeCalls = 0;

// A second component type, so that a typed reference can be pointed at an object that has it or at
// one that lacks it.
class ContentProbeB : public engine::Component {
 public:
  SEABED_COMPONENT(ContentProbeB)
  static void Describe(engine::Fields<ContentProbeB>& f) { f.add("note", &ContentProbeB::note); }
  std::string note;
};

// A component with one field of each kind content gives values to.
class ContentProbe : public engine::Component {
 public:
  SEABED_COMPONENT(ContentProbe)
  static void Describe(engine::Fields<ContentProbe>& f) {
    // The quoted names are the keys that content uses inside "ContentProbe" and the names that
    // error messages print, so renaming one breaks the JSON and the expected messages below.
    f.add("amount", &ContentProbe::amount);
    f.add("speed", &ContentProbe::speed);
    f.add("label", &ContentProbe::label);
    f.add("target", &ContentProbe::target);
    f.add("other", &ContentProbe::other);
    f.add("spawn", &ContentProbe::spawn);
    f.add("mask", &ContentProbe::mask);
    f.add("icon", &ContentProbe::icon);
    f.add("sounds", &ContentProbe::sounds);
    // Registered with a getter and no setter, which is why content that tries to set it is refused
    // as read-only.
    f.property("doubled", [](const ContentProbe& p) { return p.amount * 2; });
  }
  void Awake() override {
    ++gAwakeCalls;
    // Scenes are built whole before anything wakes: references are already set.
    targetSeenInAwake = target.get() != nullptr;
  }
  int amount = 0;
  float speed = 0;
  std::string label;
  // Written in JSON as a path: "/B/Child" starts at the scene's top, ".." is the parent, and a
  // plain "Child" is looked up below the object itself.
  engine::Ref<GameObject> target;
  // Written as a path like target, but the object found there must also carry a ContentProbeB.
  engine::Ref<ContentProbeB> other;
  engine::TemplateRef spawn;
  engine::LayerMask mask;
  engine::SpriteRef icon;
  // A list, so the clip check has to look at its elements: of "splash" and "splsh" only the second
  // is reported.
  std::vector<engine::AudioClipRef> sounds;
  // Kept from Awake, because a check made after loading could not tell a reference set in time
  // from one set later.
  bool targetSeenInAwake = false;
};

// A component with parts: a label its object must have, and a badge it may have.
class PartsProbe : public engine::Component {
 public:
  SEABED_COMPONENT(PartsProbe)
  static void Describe(engine::Fields<PartsProbe>& f) {
    // The path starts at the object that has the PartsProbe. Because the field refers to a
    // component, an object at that path without a ContentProbeB is a fault too.
    f.part("label", &PartsProbe::label, "Panel/Label");
    // Optional means that a missing badge leaves the reference null and is no fault.
    f.part("badge", &PartsProbe::badge, "Badge", engine::Part::Optional);
  }
  void Awake() override { labelSeenInAwake = label.get() != nullptr; }
  engine::Ref<ContentProbeB> label;
  engine::Ref<GameObject> badge;
  bool labelSeenInAwake = false;
};

class ContentTest : public ::testing::Test {
 protected:
  // Component names in content are looked up among registered types, so the probes must be
  // registered before a test loads anything. The registry is global and outlives the fixture, so
  // these calls repeat for each test.
  void SetUp() override {
    engine::TypeRegistry::Global().Register<PartsProbe>();
    engine::TypeRegistry::Global().Register<ContentProbe>();
    engine::TypeRegistry::Global().Register<ContentProbeB>();
    gAwakeCalls = 0;
    // The folder carries the test's name, so tests running side by side do not overwrite each
    // other's files.
    root = fs::path(::testing::TempDir()) /
           ("content-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left, since its TearDown would not have removed it.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Keys are paths relative to the root, such as "templates/ui.json". Files already there stay
  // unless they are named again.
  void Write(const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
      // An ofstream does not create folders, so the parent has to exist first.
      fs::create_directories((root / name).parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before the
      // loader reads it.
      std::ofstream(root / name) << text;
    }
  }
  // The one message a faulty folder gives (empty when it loads and checks clean).
  std::string Fault(const std::map<std::string, std::string>& files) {
    // Only overwrites files of the same name; a caller whose next set has other names must clear
    // the root itself.
    Write(files);
    ContentSet content;
    std::string error;
    if (engine::LoadAndCheckContent(root, content, error)) return "";
    return error;
  }
  ContentSet Load(const std::map<std::string, std::string>& files) {
    Write(files);
    ContentSet content;
    std::string error;
    // Records a failure but does not stop the test, so after a faulty load the caller still goes
    // on with whatever the set holds.
    EXPECT_TRUE(engine::LoadAndCheckContent(root, content, error)) << error;
    return content;
  }

  fs::path root;
};

// The usual settings: one scene, so index 0 is scenes/game.json, and one named layer. Tests rely
// on "Buildings" being 9 and on "Ground" being unknown here.
const char* kSettings = R"({"scenes": ["scenes/game.json"], "layers": {"Buildings": 9}})";

// Takes the objects as JSON text separated by commas; an empty string gives a valid scene without
// objects.
std::string Scene(const std::string& objects) {
  return R"({"name": "Game", "objects": [)" + objects + "]}";
}

// One faulty folder and the exact message it must give. The settings file may be left out of the
// files, in which case the usual one is added.
struct BadCase {
  const char* what;
  std::map<std::string, std::string> files;
  std::string message;
};

// Messages are compared whole, including the lists of known keys and sections. Adding an object
// key, a scene key or a settings section therefore means updating the expected text here.
TEST_F(ContentTest, EachFaultStopsWithOneMessageNamingFileObjectAndField) {
  // A valid template shared by the override cases, so that the fault in them can only come from
  // the scene.
  const std::string panel = R"({"templates": {"Panel": {"components": {"ContentProbe": {"amount": 1}},
                                  "children": [{"name": "Icon", "components": {"ContentProbe": {"label": "i"}}}]}}})";
  // The object path in a message is built from names. A child without a name shows as "Root/?",
  // and an instance without one takes its template's name, as in "Root/Pannel". A fault inside a
  // template is reported in the template's file, one in an override in the scene's file. Several
  // cases have a scene without objects: templates, sprites and clips are checked even when no
  // scene uses them.
  const std::vector<BadCase> cases = {
      {"unknown component",
       {{"scenes/game.json",
         Scene(R"({"name": "Root", "children": [{"name": "Child", "components": {"Nope": {}}}]})")}},
       R"(scenes/game.json: object "Root/Child": unknown component "Nope")"},
      {"unknown field",
       {{"scenes/game.json", Scene(R"({"name": "Root", "components": {"ContentProbe": {"amout": 3}}})")}},
       R"(scenes/game.json: object "Root", ContentProbe.amout: unknown field)"},
      {"read-only field",
       {{"scenes/game.json", Scene(R"({"name": "Root", "components": {"ContentProbe": {"doubled": 3}}})")}},
       R"(scenes/game.json: object "Root", ContentProbe.doubled: read-only)"},
      {"wrong type",
       {{"scenes/game.json",
         Scene(R"({"name": "Root", "components": {"ContentProbe": {"amount": "lots"}}})")}},
       R"(scenes/game.json: object "Root", ContentProbe.amount: expected an integer, found "lots")"},
      {"dangling object reference",
       {{"scenes/game.json",
         Scene(R"({"name": "Root", "components": {"ContentProbe": {"target": "Missing"}}})")}},
       R"(scenes/game.json: object "Root", ContentProbe.target: dangling reference "Missing")"},
      {"dangling absolute reference",
       {{"scenes/game.json",
         Scene(R"({"name": "Root", "components": {"ContentProbe": {"target": "/HUD/Gold"}}})")}},
       R"(scenes/game.json: object "Root", ContentProbe.target: dangling reference "/HUD/Gold")"},
      {"reference to an object without the component",
       {{"scenes/game.json", Scene(R"({"name": "Root", "components": {"ContentProbe": {"other": "Child"}},
                                        "children": [{"name": "Child"}]})")}},
       R"(scenes/game.json: object "Root", ContentProbe.other: "Child" has no ContentProbeB)"},
      {"unknown template in a field",
       {{"scenes/game.json",
         Scene(R"({"name": "Root", "components": {"ContentProbe": {"spawn": "Coin"}}})")}},
       R"(scenes/game.json: object "Root", ContentProbe.spawn: unknown template "Coin")"},
      {"unknown layer in a mask",
       {{"scenes/game.json",
         Scene(R"({"name": "Root", "components": {"ContentProbe": {"mask": ["Ground"]}}})")}},
       R"(scenes/game.json: object "Root", ContentProbe.mask: unknown layer "Ground")"},
      {"unknown object layer",
       {{"scenes/game.json", Scene(R"({"name": "Root", "layer": "Ground"})")}},
       R"(scenes/game.json: object "Root": layer: unknown layer "Ground" (settings.json names the layers))"},
      {"misspelt object key",
       {{"scenes/game.json", Scene(R"({"name": "Root", "possition": [1, 2]})")}},
       R"(scenes/game.json: object "Root": unknown key "possition" (an object has name, template, active, tag, layer, position, rotation, scale, components, children, overrides))"},
      {"object without a name",
       {{"scenes/game.json", Scene(R"({"name": "Root", "children": [{"active": false}]})")}},
       R"(scenes/game.json: object "Root/?": an object needs a "name")"},
      {"unknown template instance",
       {{"scenes/game.json", Scene(R"({"name": "Root", "children": [{"template": "Pannel"}]})")}},
       R"(scenes/game.json: object "Root/Pannel": unknown template "Pannel")"},
      {"fault inside a template is named in the template's file",
       {{"templates/ui.json", R"({"templates": {"Panel": {"children": [{"name": "Icon",
                                  "components": {"ContentProbe": {"amount": 1.5}}}]}}})"},
        {"scenes/game.json", Scene(R"({"template": "Panel"})")}},
       R"(templates/ui.json: object "Panel/Icon", ContentProbe.amount: expected an integer, found 1.5)"},
      {"fault in an override is named in the scene's file",
       {{"templates/ui.json", panel},
        {"scenes/game.json", Scene(R"({"name": "Root", "children": [{"template": "Panel", "overrides": {
                    "Icon": {"components": {"ContentProbe": {"target": "Nowhere"}}}}}]})")}},
       R"(scenes/game.json: object "Root/Panel/Icon", ContentProbe.target: dangling reference "Nowhere")"},
      {"override of a child that is not there",
       {{"templates/ui.json", panel},
        {"scenes/game.json", Scene(R"({"template": "Panel", "overrides": {"Icn": {"active": false}}})")}},
       R"(scenes/game.json: object "Panel": overrides: no child "Icn")"},
      {"overrides on an object that is no instance",
       {{"scenes/game.json", Scene(R"({"name": "Root", "overrides": {}})")}},
       R"(scenes/game.json: object "Root": overrides: only an instance of a template has overrides)"},
      {"template that contains itself",
       {{"templates/loop.json", R"({"templates": {"A": {"children": [{"template": "B"}]},
                                                  "B": {"children": [{"template": "A"}]}}})"}},
       R"(templates/loop.json: object "B/A": template "A" contains itself)"},
      {"template defined twice",
       {{"templates/a.json", R"({"templates": {"Coin": {}}})"},
        {"templates/b.json", R"({"templates": {"Coin": {}}})"}},
       R"(templates/b.json: template "Coin" is already defined in templates/a.json)"},
      {"dangling reference inside a template",
       {{"templates/ui.json",
         R"({"templates": {"Panel": {"components": {"ContentProbe": {"target": "/HUD"}}}}})"},
        {"scenes/game.json", Scene("")}},
       R"(templates/ui.json: object "Panel", ContentProbe.target: dangling reference "/HUD")"},
      {"sprite the library does not have",
       {{"sprites.json", R"({"sprites": {"gold": {"file": "ui.png", "pixelWidth": 8, "pixelHeight": 8}}})"},
        {"scenes/game.json", Scene(R"({"name": "Root", "children": [{"name": "Icon",
                                        "components": {"ContentProbe": {"icon": "gld"}}}]})")}},
       R"(scenes/game.json: object "Root/Icon", ContentProbe.icon: unknown sprite "gld" (not in sprites.json))"},
      {"sprite entry with a wrong value",
       {{"sprites.json", R"({"sprites": {"gold": {"file": "ui.png", "pixelWidth": "wide"}}})"},
        {"scenes/game.json", Scene("")}},
       R"(sprites.json: sprite "gold": pixelWidth: expected an integer, found "wide")"},
      // The library's own rules hold at start too, not only once something draws the entry.
      {"sprite entry without a picture",
       {{"sprites.json", R"({"sprites": {"gold": {"pixelWidth": 8, "pixelHeight": 8}}})"},
        {"scenes/game.json", Scene("")}},
       R"(sprites.json: sprite "gold": file is missing)"},
      {"sprite entry of no size",
       {{"sprites.json", R"({"sprites": {"gold": {"file": "ui.png"}}})"}, {"scenes/game.json", Scene("")}},
       R"(sprites.json: sprite "gold": pixelWidth, pixelHeight and pixelsPerUnit must be above 0)"},
      {"clip without a length",
       {{"audio.json", R"({"clips": {"splash": {"file": "splash.ogg"}}})"}, {"scenes/game.json", Scene("")}},
       R"(audio.json: clip "splash": needs a file and a length in seconds above 0)"},
      {"clip the audio library does not have",
       {{"audio.json", R"({"clips": {"splash": {"file": "splash.ogg", "length": 1}}})"},
        {"templates/fx.json",
         R"({"templates": {"Splash": {"components": {"ContentProbe": {"sounds": ["splash", "splsh"]}}}}})"},
        {"scenes/game.json", Scene("")}},
       R"(templates/fx.json: object "Splash", ContentProbe.sounds: unknown clip "splsh" (not in audio.json))"},
      {"key written twice",
       {{"scenes/game.json", Scene(R"({"name": "Root", "components": {"ContentProbe": {"amount": 1},
                                                                       "ContentProbe": {"label": "x"}}})")}},
       R"(scenes/game.json: "ContentProbe" is written twice in one object)"},
      {"unknown settings section",
       {{"settings.json", R"({"scenes": [], "phsyics": {}})"}},
       R"(settings.json: unknown section "phsyics" (known: ads, layers, physics, purchases, scenes, screen, sortingLayers, sortingLayersOverCanvases))"},
      {"a layer over the canvases that is not a sorting layer",
       {{"settings.json",
         R"({"scenes": [], "sortingLayers": ["Pickups"], "sortingLayersOverCanvases": ["Pickup"]})"}},
       R"(settings.json: sortingLayersOverCanvases: expected names from sortingLayers)"},
      {"bad ad service setting",
       {{"settings.json", R"({"scenes": [], "ads": {"playSeconds": "five"}})"}},
       R"(settings.json: ads.playSeconds: expected a number of seconds, 0 or more)"},
      {"bad purchase service setting",
       {{"settings.json", R"({"scenes": [], "purchases": {"products": [{"id": "a", "payout": "x"}]}})"}},
       R"(settings.json: purchases.products[0].payout: expected a number, 0 or more)"},
      {"layer number taken twice",
       {{"settings.json", R"({"scenes": [], "layers": {"Ground": 9, "Buildings": 9}})"}},
       R"(settings.json: layers.Buildings: layer 9 is already "Ground")"},
      {"missing scene file",
       {{"settings.json", R"({"scenes": ["scenes/game.json", "scenes/extra.json"]})"},
        {"scenes/game.json", Scene("")}},
       R"(cannot open scenes/extra.json: No such file or directory)"},
      {"unknown key in a scene",
       {{"scenes/game.json", R"({"name": "Game", "object": []})"}},
       R"(scenes/game.json: unknown key "object" (a scene has name, objects, include))"},
  };
  for (const BadCase& c : cases) {
    // Adds the case's description to a failure, since the cases share the same two checks.
    SCOPED_TRACE(c.what);
    // Without this, a sprites.json or a broken template of an earlier case would stay in the
    // folder and change the next result.
    fs::remove_all(root);
    fs::create_directories(root);
    std::map<std::string, std::string> files = c.files;
    // emplace adds the usual settings only when the case has no settings.json, so the cases about
    // settings keep their own.
    files.emplace("settings.json", kSettings);
    EXPECT_EQ(Fault(files), c.message);
    // The counter is not reset between cases, so a single Awake in one of them would show up from
    // there on.
    EXPECT_EQ(gAwakeCalls, 0) << "checking content runs nothing";
  }
}

TEST_F(ContentTest, SyntaxErrorNamesFileLineAndColumn) {
  const std::string message = Fault(
      {{"settings.json", kSettings}, {"scenes/game.json", "{\"name\": \"Game\",\n  \"objects\": [,]}"}});
  // rfind with position 0 tests whether the message starts with this text; what the parser writes
  // after it is left open.
  EXPECT_EQ(message.rfind("scenes/game.json: parse error at line 2, column 15", 0), 0u) << message;
}

// Follows three layers: Panel, the variant UI/GoldPanel built on it, and an instance of the
// variant in the scene. Later layers replace single fields and leave the others as they were.
TEST_F(ContentTest, TemplateInstancesMergeFieldsAddChildrenAndOverrideDescendants) {
  ContentSet content = Load({
      {"settings.json", kSettings},
      {"templates/ui.json", R"({"templates": {
          "Panel": {"position": [1, 2], "components": {"ContentProbe": {"amount": 1, "label": "panel"}},
                    "children": [{"name": "Icon", "components": {"ContentProbe": {"label": "icon"}},
                                  "children": [{"name": "Shadow"}]}]},
          "UI/GoldPanel": {"template": "Panel", "components": {"ContentProbe": {"amount": 100}},
                           "overrides": {"Icon": {"components": {"ContentProbe": {"label": "gold"}}}}}}})"},
      {"scenes/game.json", Scene(R"({"name": "HUD", "children": [
          {"template": "UI/GoldPanel", "name": "EnergyPanel", "position": [0, 5],
           "components": {"ContentProbe": {"speed": 2.5}, "ContentProbeB": {"note": "added"}},
           "overrides": {"Icon/Shadow": {"active": false}, "Badge": {"tag": "New"}},
           "children": [{"name": "Badge"}]}]})")},
  });
  ASSERT_EQ(content.scenes.size(), 1u);
  const engine::TemplateNode& panel = content.scenes[0].roots[0].children[0];
  EXPECT_EQ(panel.name, "EnergyPanel");
  // The instance's [0, 5] replaces the [1, 2] that came from Panel; the z left out becomes 0.
  EXPECT_EQ(panel.position, (engine::Vector3{0, 5, 0}));
  ASSERT_EQ(panel.components.size(), 2u);
  // One field from each layer: "panel" from Panel, 100 from the variant in place of Panel's 1, and
  // 2.5 from the scene.
  EXPECT_EQ(panel.components[0].fields,
            (nlohmann::json{{"amount", 100}, {"label", "panel"}, {"speed", 2.5}}));
  EXPECT_EQ(panel.components[1].type, "ContentProbeB");
  // The inherited Icon comes first and the Badge added by the instance after it; the indices below
  // depend on that order.
  ASSERT_EQ(panel.children.size(), 2u);
  // Set by the variant's own override, which still holds although the instance overrides another
  // object further down.
  EXPECT_EQ(panel.children[0].components[0].fields["label"], "gold");
  // The key "Icon/Shadow" is a path, so an override can reach below a direct child.
  EXPECT_FALSE(panel.children[0].children[0].active);
  EXPECT_EQ(panel.children[1].name, "Badge");
  EXPECT_EQ(panel.children[1].tag, "New") << "overrides apply after the children beside them";
  // The variant's root takes the short name; the base template is untouched.
  EXPECT_EQ(content.templates.at("UI/GoldPanel")->name, "GoldPanel");
  // The overrides must change copies, or every other instance of Panel would turn gold as well.
  EXPECT_EQ(content.templates.at("Panel")->children[0].components[0].fields["label"], "icon");
  EXPECT_TRUE(content.templates.at("Panel")->children[0].children[0].active);
}

TEST_F(ContentTest, ComponentsKeepFileOrderAndMayRepeatATypeUnderDistinctKeys) {
  ContentSet content =
      Load({{"settings.json", kSettings}, {"scenes/game.json", Scene(R"({"name": "Root", "components": {
                                 "ContentProbeB": {"note": "first"}, "ContentProbe": {"amount": 1},
                                 "ContentProbe#second": {"amount": 2, "enabled": false}}})")}});
  // Sorted keys would put ContentProbe before ContentProbeB, so finding the latter first shows
  // that the order of the file was kept.
  const auto& components = content.scenes[0].roots[0].components;
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components[0].type, "ContentProbeB");
  EXPECT_EQ(components[1].type, "ContentProbe");
  // The type is the part before the "#". The suffix keeps the keys apart, since writing the same
  // key twice in an object is a fault.
  EXPECT_EQ(components[2].type, "ContentProbe");
  EXPECT_EQ(components[2].fields["amount"], 2);
  EXPECT_FALSE(components[2].enabled);
}

TEST_F(ContentTest, ObjectValuesReadTheirShortForms) {
  ContentSet content =
      Load({{"settings.json", kSettings},
            {"scenes/game.json", Scene(R"({"name": "Root", "layer": "Buildings", "tag": "Player",
                                 "active": false, "position": [1, 2], "rotation": 90, "scale": 2})")}});
  const engine::TemplateNode& node = content.scenes[0].roots[0];
  // The name is already resolved to its number here, by the layers in kSettings.
  EXPECT_EQ(node.layer, 9);
  EXPECT_EQ(node.tag, "Player");
  EXPECT_FALSE(node.active);
  // Two numbers give x and y, and z becomes 0.
  EXPECT_EQ(node.position, (engine::Vector3{1, 2, 0}));
  // A single number is a turn about z. The comparison allows a small error because the angle is
  // worked back out of a quaternion.
  EXPECT_NEAR(node.rotation.eulerAngles().z, 90, 1e-3);
  // A single number scales the three axes alike.
  EXPECT_EQ(node.scale, (engine::Vector3{2, 2, 2}));
}

TEST_F(ContentTest, LoadedSceneResolvesReferencesBeforeAnythingWakes) {
  // A shares its scene with B, which is written after it and which it refers to. This only works
  // if references are resolved after the objects of the scene exist.
  auto content = std::make_shared<ContentSet>(Load({
      {"settings.json", kSettings},
      {"scenes/game.json", Scene(R"(
          {"name": "A", "components": {"ContentProbe": {"target": "/B/Child", "other": "/B/Child", "mask": "Buildings"}}},
          {"name": "B", "children": [{"name": "Child", "components": {"ContentProbeB": {"note": "b"},
                                                                      "ContentProbe": {"target": ".."}}}]})")},
  }));
  World world;
  engine::InstallContent(world, content);
  // The index counts through the "scenes" list of the settings.
  ASSERT_NE(world.Get<engine::SceneManager>().LoadScene(0), nullptr);
  auto* a = world.FindObject("A")->GetComponent<ContentProbe>();
  GameObject* child = world.FindObject("B/Child");
  EXPECT_EQ(a->target.get(), child);
  // The same path gives a different result by field type: target holds the object, other holds the
  // component on it.
  EXPECT_EQ(a->other.get(), child->GetComponent<ContentProbeB>());
  EXPECT_TRUE(a->targetSeenInAwake) << "A woke before B/Child existed";
  // A mask has one bit per layer, so "Buildings", layer 9, gives 1 << 9 = 512. The mask may be a
  // single name as here or a list of names.
  EXPECT_EQ(a->mask.value, 1 << 9);
  EXPECT_EQ(child->GetComponent<ContentProbe>()->target.get(), world.FindObject("B"));
}

// A part is found by its own path as the object is built, or by the one content names; a part
// that is not there is a content fault, unless it is optional.
TEST_F(ContentTest, PartsAreTakenWhenTheObjectIsBuiltAndAMissingOneIsAFault) {
  // A panel whose label has the required component; it becomes the child of Plain below.
  const std::string label =
      R"({"name": "Panel", "children": [{"name": "Label", "components": {"ContentProbeB": {}}}]})";
  // Nothing exists at the path, so the part is reported like a dangling reference, although the
  // content never wrote that path.
  EXPECT_EQ(Fault({{"settings.json", kSettings},
                   {"scenes/game.json", Scene(R"({"name": "Root", "components": {"PartsProbe": {}}})")}}),
            R"(scenes/game.json: object "Root", PartsProbe.label: dangling reference "Panel/Label")");
  // Here the object is found but lacks the component, which gives a message of its own. These
  // calls reuse the same two file names, so each folder replaces the one before.
  EXPECT_EQ(Fault({{"settings.json", kSettings},
                   {"scenes/game.json", Scene(R"({"name": "Root", "components": {"PartsProbe": {}},
                                                  "children": [{"name": "Panel", "children": [{"name": "Label"}]}]})")}}),
            R"(scenes/game.json: object "Root", PartsProbe.label: "Panel/Label" has no ContentProbeB)");

  // Plain leaves both parts to their registered paths. Moved names "Other" for both, which
  // replaces those paths; one child can serve as label and as badge.
  auto content = std::make_shared<ContentSet>(Load({
      {"settings.json", kSettings},
      {"scenes/game.json",
       Scene(R"({"name": "Plain", "components": {"PartsProbe": {}}, "children": [)" + label + R"(]},
          {"name": "Moved", "components": {"PartsProbe": {"label": "Other", "badge": "Other"}},
           "children": [{"name": "Other", "components": {"ContentProbeB": {}}}]})")},
  }));
  World world;
  engine::InstallContent(world, content);
  ASSERT_NE(world.Get<engine::SceneManager>().LoadScene(0), nullptr);
  auto* plain = world.FindObject("Plain")->GetComponent<PartsProbe>();
  EXPECT_EQ(plain->label->gameObject, world.FindObject("Plain/Panel/Label"));
  EXPECT_TRUE(plain->labelSeenInAwake);
  EXPECT_EQ(plain->badge.get(), nullptr) << "an optional part that is not there";
  auto* moved = world.FindObject("Moved")->GetComponent<PartsProbe>();
  EXPECT_EQ(moved->label->gameObject, world.FindObject("Moved/Other"));
  EXPECT_EQ(moved->badge.get(), world.FindObject("Moved/Other"));

  // Made in code, an object takes the parts it has when it wakes.
  GameObject* made = world.CreateObject("Made");
  // Switched off while its parts are added, so that the wake-up under test is the one at
  // SetActive(true), with Panel/Label in place.
  made->SetActive(false);
  // The inner call runs first and makes Panel under Made; its result is then the parent of Label.
  world.CreateObject("Label", world.CreateObject("Panel", made))->AddComponent<ContentProbeB>();
  auto* probe = made->AddComponent<PartsProbe>();
  made->SetActive(true);
  EXPECT_TRUE(probe->labelSeenInAwake);
  EXPECT_EQ(probe->badge.get(), nullptr);
}

TEST_F(ContentTest, AsyncLoadReportsProgressOverFramesThenBuildsTheSceneWhole) {
  // Two scenes, so that the effect of a load on the other scene can be seen: index 0 is Loader,
  // index 1 is Game.
  auto content = std::make_shared<ContentSet>(Load({
      {"settings.json", R"({"scenes": ["scenes/loader.json", "scenes/game.json"]})"},
      {"scenes/loader.json", R"({"name": "Loader", "objects": [{"name": "Curtain"}]})"},
      {"scenes/game.json", Scene(R"({"name": "Manager", "components": {"ContentProbe": {"target": "/Board"}}},
                                    {"name": "Board"})")},
  }));
  World world;
  engine::InstallContent(world, content);
  auto& scenes = world.Get<engine::SceneManager>();
  EXPECT_EQ(scenes.sceneCountInBuildSettings(), 2);
  scenes.LoadScene(0);
  // The second argument makes the load additive, so Loader stays in the world.
  auto op = scenes.LoadSceneAsync(1, true);
  ASSERT_TRUE(op);
  std::vector<float> progress;
  int completions = 0;
  op->completed.Add([&] { ++completions; });
  // The limit of 10 frames ends the loop if the load never finishes; the size check below then
  // fails instead of the test hanging.
  for (int frame = 0; frame < 10 && !op->isDone; ++frame) {
    EXPECT_EQ(world.FindObject("Manager"), nullptr) << "nothing of the scene exists before it is done";
    world.RunFrame(1.0 / 60);
    progress.push_back(op->progress);
  }
  // The load takes three frames, and the progress is read after each. Changing the number of steps
  // or their size changes the values expected here.
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_NEAR(progress[0], 0.3f, 1e-6);
  EXPECT_NEAR(progress[1], 0.6f, 1e-6);
  EXPECT_EQ(progress[2], 1.0f);
  // The callback fires once, when the load is done, and not at each step of progress.
  EXPECT_EQ(completions, 1);
  ASSERT_NE(op->scene, nullptr);
  EXPECT_EQ(op->scene->name, "Game");
  EXPECT_NE(world.FindObject("Curtain"), nullptr) << "an additive load keeps the loader";
  // An additive load does not change the active scene, even though Game was loaded last.
  EXPECT_EQ(world.activeScene()->name, "Loader");
  EXPECT_TRUE(world.FindObject("Manager")->GetComponent<ContentProbe>()->targetSeenInAwake);

  // A single-mode load replaces everything loaded and becomes the active scene.
  scenes.LoadScene(0, false);
  // The result is looked at after a frame has run, when the old scenes have been replaced.
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.FindObject("Manager"), nullptr);
  // This Curtain belongs to the newly loaded Loader scene, since the load replaced the earlier
  // copy as well.
  EXPECT_NE(world.FindObject("Curtain"), nullptr);
  EXPECT_EQ(world.activeScene()->name, "Loader");
  // Only indices 0 and 1 exist, and an index outside the list gives no operation, so callers have
  // to test the result.
  EXPECT_EQ(scenes.LoadSceneAsync(7), nullptr);
}

TEST_F(ContentTest, ResourcesFindTemplatesByNameAndFolder) {
  auto content = std::make_shared<ContentSet>(Load({
      {"settings.json", R"({"scenes": []})"},
      {"templates/creatures.json",
       R"({"templates": {"Creatures/Hopling": {"components": {"ContentProbe": {"amount": 7}}},
                                                     "Creatures/Diver": {}, "Coin": {}}})"},
  }));
  World world;
  engine::InstallContent(world, content);
  auto& resources = world.Get<engine::Resources>();
  // Names come back sorted, Diver before Hopling although the file has them the other way round.
  // Coin is left out because it lies in no folder.
  EXPECT_EQ(resources.Names("Creatures"), (std::vector<std::string>{"Creatures/Diver", "Creatures/Hopling"}));
  EXPECT_EQ(resources.Load("Nope"), nullptr);
  GameObject* hopling = resources.Instantiate("Creatures/Hopling");
  ASSERT_NE(hopling, nullptr);
  // The folder belongs to the template's key and not to the object, which takes the part after the
  // slash.
  EXPECT_EQ(hopling->name, "Hopling");
  EXPECT_EQ(hopling->GetComponent<ContentProbe>()->amount, 7);
  // An unknown name gives null here, as it does for Load, and does not stop the program.
  EXPECT_EQ(resources.Instantiate("Nope"), nullptr);
}

TEST_F(ContentTest, SpriteLibraryAndSortingLayersComeFromContent) {
  // The entry leaves out pixelsPerUnit and still passes the check that it is above 0, so a default
  // fills it in.
  auto content = std::make_shared<ContentSet>(Load({
      {"settings.json", R"({"scenes": [], "sortingLayers": ["Ground", "Default", "UI"]})"},
      {"sprites.json",
       R"({"sprites": {"gold": {"file": "images/ui.png", "x": 64, "pixelWidth": 32, "pixelHeight": 16,
                                                 "pivot": [0.5, 0]}}})"},
  }));
  World world;
  engine::InstallContent(world, content);
  const auto& library = world.Get<engine::SpriteLibrary>();
  ASSERT_TRUE(library.Has("gold"));
  EXPECT_EQ(library.Find("gold").file, "images/ui.png");
  EXPECT_EQ(library.Find("gold").x, 64);
  EXPECT_EQ(library.Find("gold").pivot, (engine::Vector2{0.5f, 0}));
  // The index follows the order of the list in the settings, where Ground stands before UI.
  EXPECT_LT(world.Get<engine::SortingLayers>().IndexOf("Ground"),
            world.Get<engine::SortingLayers>().IndexOf("UI"));
}

TEST_F(ContentTest, AudioLibraryComesFromContent) {
  auto content = std::make_shared<ContentSet>(Load({
      {"settings.json", R"({"scenes": []})"},
      {"audio.json", R"({"clips": {"splash": {"file": "audio/splash.ogg", "length": 1.25}}})"},
  }));
  World world;
  engine::InstallContent(world, content);
  // Read through the world, so this also covers InstallContent passing the clips on and not just
  // the loader parsing them.
  const auto& library = world.Get<engine::AudioLibrary>();
  ASSERT_TRUE(library.Has("splash"));
  EXPECT_EQ(library.Find("splash").file, "audio/splash.ogg");
  EXPECT_FLOAT_EQ(library.Find("splash").length, 1.25f);
}

TEST_F(ContentTest, SettingsGiveLayersTimeStepAndScreen) {
  auto content = std::make_shared<ContentSet>(Load({
      {"settings.json", R"({"scenes": [], "layers": {"Ground": 8}, "sortingLayers": ["Default", "UI"],
                            "physics": {"fixedTimestep": 0.05}, "screen": {"width": 720, "height": 1280}})"},
  }));
  // The content keeps the names in the order they were written; nothing is sorted.
  EXPECT_EQ(content->sortingLayers, (std::vector<std::string>{"Default", "UI"}));
  World world;
  engine::InstallContent(world, content);
  EXPECT_EQ(world.LayerFromName("Ground"), 8);
  // The settings name only Ground as a layer, so UI = 5 comes from the world itself and must
  // survive the installation. The "UI" in sortingLayers belongs to a separate list, where it
  // stands second.
  EXPECT_EQ(world.LayerFromName("UI"), 5);
  // The value from the physics section has to reach the world's clock, which holds the length of a
  // fixed step in seconds.
  EXPECT_FLOAT_EQ(world.clock.fixedDeltaTime, 0.05f);
  EXPECT_EQ(world.Get<engine::Screen>().width, 720);
}

}  // namespace
