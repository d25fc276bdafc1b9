/*
 * Checks how the renderers of a world become a sorted list of things to draw, with their corners
 * in screen pixels, and how sprite sizes and sorting layers are loaded. The fixture sets up a
 * screen, a camera, two sprites and three layers; tests add objects, call Draw and compare the
 * items with pixel positions worked out by hand. Particles and trails depend on time, so those
 * tests step the world with RunFrame before they look. The last tests need no camera: they feed
 * JSON to the sprite library, directly or through InstallContent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/content/content.h"
#include "platform/input.h"
#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/render/text_mesh.h"
#include "platform/render/world_draw_list.h"
#include "platform/world.h"

namespace {

using engine::Color;
using engine::DrawItem;
using engine::DrawKind;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;
using engine::World;

// A camera at the origin looking along +z over a 1000 × 1000 screen, 100 pixels per unit.
class DrawListTest : public ::testing::Test {
 protected:
  // orthographicSize is half the visible height, so 1000 pixels show 10 units, 100 pixels each.
  // Both sprites also have 100 pixels per unit, so at scale 1 a picture pixel is a screen pixel:
  // "dot" covers 50 × 50. The expected numbers in the tests rest on these values.
  void SetUp() override {
    world.Get<engine::Screen>().Resize(1000, 1000);
    camera = world.CreateObject("Camera")->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    auto& library = world.Get<engine::SpriteLibrary>();
    library.Add({"house", "sprites/house.png", 0, 0, 100, 200, 100, {0.25f, 0}});
    library.Add({"dot", "sprites/atlas.png", 32, 64, 50, 50, 100, {0.5f, 0.5f}});
    world.Get<engine::SortingLayers>().Set({"Ground", "Default", "Top"});
  }
  SpriteRenderer* Sprite(const std::string& name, Vector3 at, const std::string& sprite = "dot") {
    GameObject* o = world.CreateObject(name);
    o->transform.localPosition = at;
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = {sprite};
    return r;
  }
  std::vector<DrawItem> Draw() { return engine::BuildWorldDrawList(world, *camera); }
  // Looks among root objects only, so the item of a child object gives "?". The id in an item is
  // that of the game object, not of its renderer.
  std::string NameOf(const DrawItem& item) {
    for (GameObject* root : world.RootObjects()) {
      if (root->GetInstanceID() == item.objectId) return root->name;
    }
    return "?";
  }
  World world;
  engine::Camera* camera = nullptr;
};

// Corner 0 is the bottom left and corner 2 the top right, with y growing upwards. Only these two
// are compared, which is enough for an upright rectangle but not for a turned one.
void ExpectCorners(const DrawItem& item, float left, float bottom, float right, float top) {
  EXPECT_NEAR(item.bounds.xMin(), left, 1e-3f);
  EXPECT_NEAR(item.bounds.yMin(), bottom, 1e-3f);
  EXPECT_NEAR(item.bounds.xMax(), right, 1e-3f);
  EXPECT_NEAR(item.bounds.yMax(), top, 1e-3f);
  EXPECT_NEAR(item.corners[0].x, left, 1e-3f);
  EXPECT_NEAR(item.corners[0].y, bottom, 1e-3f);
  EXPECT_NEAR(item.corners[2].x, right, 1e-3f);
  EXPECT_NEAR(item.corners[2].y, top, 1e-3f);
}

// Each key counts only when those before it are equal: "ground" is drawn first in spite of its
// order of 99 and its nearness, and "top" last in spite of its order of -5. Within one layer and
// order a larger z is farther from the camera and is drawn earlier, so that nearer things cover
// it.
TEST_F(DrawListTest, SortedByLayerThenOrderThenFartherFirst) {
  struct Case {
    const char* name;
    const char* layer;
    int order;
    float z;
  };
  // Made in a jumbled order; the expected drawing order is by the comment numbers.
  const Case cases[] = {
      {"top", "Top", -5, 50},         // 6
      {"order5", "Default", 5, 0},    // 5
      {"near", "Default", 1, -10},    // 4
      {"ground", "Ground", 99, -40},  // 1
      {"far", "Default", 1, 10},      // 2
      {"mid", "Default", 1, 0},       // 3
      {"unknown", "Nowhere", 1, 5},   // sorts as Default: between far and mid
  };
  for (const Case& s : cases) {
    SpriteRenderer* r = Sprite(s.name, {0, 0, s.z});
    r->sortingLayerName = s.layer;
    r->sortingOrder = s.order;
  }
  std::vector<std::string> order;
  for (const DrawItem& item : Draw())
    order.push_back(NameOf(item));
  EXPECT_EQ(order, (std::vector<std::string>{"ground", "far", "unknown", "mid", "near", "order5", "top"}));
}

TEST_F(DrawListTest, SpriteQuadComesFromTheLibrarySizeScaleAndPivot) {
  SpriteRenderer* r = Sprite("House", {1, 0, 0}, "house");
  r->transform().localScale = {2, 0.5f, 1};
  r->color = Color{1, 0.5f, 0.25f, 0.75f};
  r->material = "Outline";
  auto items = Draw();
  ASSERT_EQ(items.size(), 1u);
  // At screen (600, 500); 100 × 200 pixels scaled to 200 × 100; the pivot a quarter in.
  ExpectCorners(items[0], 550, 500, 750, 600);
  EXPECT_EQ(items[0].kind, DrawKind::Sprite);
  EXPECT_EQ(items[0].image, "sprites/house.png");
  EXPECT_EQ(items[0].color, (Color{1, 0.5f, 0.25f, 0.75f}));
  EXPECT_EQ(items[0].material, "Outline");
  EXPECT_FALSE(items[0].flipX);

  // Flipping mirrors about the pivot, and the flag tells the front end to mirror the picture.
  r->flipX = true;
  items = Draw();
  // The pivot at 600 stays put and the long side changes over: 600 - 150 = 450 on the left, 600 +
  // 50 = 650 on the right. Corner 0 is still the left one, so the mirroring of the picture is
  // carried by the flag alone.
  ExpectCorners(items[0], 450, 500, 650, 600);
  EXPECT_TRUE(items[0].flipX);
  // A negative scale flips as well; both together cancel.
  r->transform().localScale = {-2, 0.5f, 1};
  // flipX is still true from the step before, so this is the case of two flips.
  items = Draw();
  EXPECT_FALSE(items[0].flipX);
  ExpectCorners(items[0], 550, 500, 750, 600);
}

TEST_F(DrawListTest, AtlasRegionsAndMissingSpritesAreCarried) {
  Sprite("Dot", {0, 0, 0}, "dot");
  // The name is misspelt on purpose. An unknown sprite is still drawn, as a placeholder marked
  // missing, and its name is noted in the library.
  Sprite("Typo", {-2, 0, 0}, "hosue");
  const auto items = Draw();
  ASSERT_EQ(items.size(), 2u);
  // Both sprites share layer, order and depth, so the test does not count on which of them comes
  // first.
  const DrawItem& dot = NameOf(items[0]) == "Dot" ? items[0] : items[1];
  const DrawItem& typo = NameOf(items[0]) == "Dot" ? items[1] : items[0];
  EXPECT_EQ(dot.imageX, 32);
  EXPECT_EQ(dot.imageY, 64);
  EXPECT_EQ(dot.imageWidth, 50);
  ExpectCorners(dot, 475, 475, 525, 525);
  EXPECT_TRUE(typo.missing);
  EXPECT_TRUE(typo.image.empty());
  ExpectCorners(typo, 250, 450, 350, 550);  // a one-unit placeholder
  EXPECT_EQ(world.Get<engine::SpriteLibrary>().missingNames(), (std::vector<std::string>{"hosue"}));
}

TEST_F(DrawListTest, HiddenCulledAndOffScreenRenderersAreLeftOut) {
  Sprite("Shown", {0, 0, 0});
  Sprite("Inactive", {0, 0, 0})->gameObject->SetActive(false);
  Sprite("Disabled", {0, 0, 0})->SetEnabled(false);
  // An empty name means that there is nothing to draw; unlike an unknown name, it gets no
  // placeholder.
  Sprite("NoSprite", {0, 0, 0})->sprite = {};
  // 20 units to the right is pixel 500 + 2000 = 2500 on a screen 1000 wide.
  Sprite("OffScreen", {20, 0, 0});
  // Being behind the origin is not enough to be left out: the sorting test draws a sprite at z
  // -40.
  Sprite("Behind", {0, 0, -5000});
  SpriteRenderer* culled = Sprite("Culled", {0, 0, 0});
  culled->gameObject->layer = 5;
  // Clears bit 5 and keeps the others. The mask goes by the object's layer number, which has
  // nothing to do with the sorting layer's name.
  camera->cullingMask = ~(1 << 5);
  const auto items = Draw();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(NameOf(items[0]), "Shown");
}

TEST_F(DrawListTest, BillboardsFaceATurnedCameraAndFlatSpritesLieInTheirPlane) {
  GameObject* rig = camera->gameObject;
  rig->transform.localRotation = engine::Quaternion::Euler(30, 45, 0);
  rig->transform.localPosition = {0, 0, 0};
  SpriteRenderer* standing = Sprite("Standing", {3, 0, 2});
  const auto items = Draw();
  ASSERT_EQ(items.size(), 1u);
  const Vector3 at = camera->WorldToScreenPoint({3, 0, 2});
  // However the camera is turned, a billboard keeps its upright 50 × 50 square around the
  // projected point, hence 25 pixels each way.
  ExpectCorners(items[0], at.x - 25, at.y - 25, at.x + 25, at.y + 25);
  EXPECT_NEAR(items[0].depth, at.z, 1e-4f);

  // A marker lying on the ground (turned 90 degrees about x) shows as a parallelogram whose
  // corners are the projected corners of its rectangle.
  standing->billboard = false;
  standing->transform().localRotation = engine::Quaternion::Euler(90, 0, 0);
  const auto flat = Draw();
  ASSERT_EQ(flat.size(), 1u);
  const Vector3 corner =
      camera->WorldToScreenPoint(standing->transform().TransformPoint({-0.25f, -0.25f, 0}));
  EXPECT_NEAR(flat[0].corners[0].x, corner.x, 1e-3f);
  EXPECT_NEAR(flat[0].corners[0].y, corner.y, 1e-3f);
  // Turned 45 degrees, the square lies with its diagonal, about 71 pixels, along the view; from 30
  // degrees above that shrinks by half, to about 35.
  EXPECT_LT(flat[0].bounds.height, 50.0f) << "seen from 30 degrees above, the ground marker is foreshortened";
}

TEST_F(DrawListTest, ParticlesTrailsAndTextsAreListed) {
  GameObject* fx = world.CreateObject("Fx");
  auto* burst = fx->AddComponent<engine::ParticleSystem>();
  burst->burstCount = 5;
  burst->startColor = Color{1, 0, 0, 1};
  burst->sortingLayerName = "Top";
  burst->Play();
  world.RunFrame(0.1);
  ASSERT_TRUE(burst->isPlaying());

  GameObject* pickup = world.CreateObject("Pickup");
  auto* trail = pickup->AddComponent<engine::TrailRenderer>();
  // Longer than the 0.3 s of frames that follow, so no point has faded out before the count below.
  trail->time = 1;
  trail->startWidth = 0.2f;
  for (int i = 1; i <= 3; ++i) {
    pickup->transform.localPosition = {static_cast<float>(i), 0, 0};
    world.RunFrame(0.1);
  }
  auto* text = world.CreateObject("Label")->AddComponent<engine::TextMesh>();
  text->text = "+25";
  text->characterSize = 0.5f;
  text->fontSize = 20;

  int particles = 0, segments = 0, texts = 0;
  for (const DrawItem& item : Draw()) {
    if (item.kind == DrawKind::Particle) {
      ++particles;
      EXPECT_EQ(item.sortingLayerName, "Top");
      // Half-way through its 0.8 s life (0.4 s of frames), half-way from red to clear white.
      EXPECT_NEAR(item.color.g, 0.5f, 1e-4f);
      EXPECT_NEAR(item.color.a, 0.5f, 1e-4f);
    } else if (item.kind == DrawKind::Trail) {
      ++segments;
      EXPECT_GT(item.bounds.height, 0.0f);
    } else if (item.kind == DrawKind::Text) {
      ++texts;
      EXPECT_EQ(item.text, "+25");
      EXPECT_NEAR(item.fontPixels, 100.0f, 1e-3f);  // 0.5 × 20 / 10 = 1 unit
    }
  }
  EXPECT_EQ(particles, 5);
  EXPECT_EQ(segments, 3) << "four points laid (start and three moves) make three segments";
  EXPECT_EQ(texts, 1);
  // Stop also takes away the particles still alive, as the last loop finds only the text.
  burst->Stop();
  trail->gameObject->SetActive(false);
  trail->gameObject->SetActive(true);
  // One point is allowed because the trail may already have laid its new start; a single point
  // makes no segment to draw.
  EXPECT_LE(trail->positionCount(), 1) << "a hidden trail forgets its old points";
  for (const DrawItem& item : Draw())
    EXPECT_EQ(item.kind, DrawKind::Text);
}

// An effect plays until its last particle is gone: 0.5 s of duration and 0.5 s of lifetime make
// 1.0 s. After nine frames of 0.1 s it still runs, and the tenth ends it.
TEST(ParticleSystemTest, PlaysUntilItsParticlesHaveLivedAndLoopsWhenAsked) {
  World world;
  GameObject* fx = world.CreateObject("Fx");
  auto* root = fx->AddComponent<engine::ParticleSystem>();
  auto* sub = world.CreateObject("Sparks", fx)->AddComponent<engine::ParticleSystem>();
  root->duration = 0.5f;
  root->startLifetime = 0.5f;
  sub->loop = true;
  sub->duration = 0.2f;
  root->Play();
  EXPECT_TRUE(root->isPlaying());
  EXPECT_TRUE(sub->isPlaying()) << "playing an effect plays the effects under it";
  for (int i = 0; i < 9; ++i)
    world.RunFrame(0.1);
  EXPECT_TRUE(root->isPlaying());
  world.RunFrame(0.1);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_TRUE(root->Particles().empty());
  // An effect that runs out by itself leaves the looping one under it playing, whereas the Stop
  // below reaches both.
  EXPECT_TRUE(sub->isPlaying());
  EXPECT_FALSE(sub->Particles().empty());
  root->Stop();
  EXPECT_FALSE(sub->isPlaying());
  fx->SetActive(false);
  root->Play();
  EXPECT_FALSE(root->isPlaying()) << "a hidden effect does not start";
}

}  // namespace

namespace {

TEST(SpriteLibraryDocument, ReadsEntriesAndNamesTheFirstFault) {
  // "house" takes the document's 50 pixels per unit, so 100 × 50 pixels are 2 × 1 units. "coin"
  // has its own value of 10, which wins and gives 1 × 1. It also leaves out y and pivot, which are
  // therefore optional.
  const auto doc = nlohmann::json::parse(R"({
    "pixelsPerUnit": 50,
    "sprites": {
      "house": {"file": "sprites/house.png", "pixelWidth": 100, "pixelHeight": 50, "pivot": [0.5, 0]},
      "coin": {"file": "sprites/atlas.png", "x": 8, "pixelWidth": 10, "pixelHeight": 10, "pixelsPerUnit": 10}}
  })");
  engine::SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(doc, error)) << error;
  EXPECT_EQ(library.Find("house").worldSize(), (engine::Vector2{2, 1})) << "the document's pixels per unit";
  EXPECT_EQ(library.Find("coin").worldSize(), (engine::Vector2{1, 1}));
  EXPECT_EQ(library.Find("coin").x, 8);

  struct Bad {
    const char* document;
    const char* mentions;
  };
  // A width of zero, a missing file, a misspelt key inside an entry, a misspelt key at the top,
  // and a list where an object belongs. Unknown keys are faults, so a typing error is reported
  // instead of being dropped without a word.
  const Bad bad[] = {
      {R"({"sprites": {"a": {"file": "a.png", "pixelWidth": 0, "pixelHeight": 4}}})", "a: pixelWidth"},
      {R"({"sprites": {"a": {"pixelWidth": 4, "pixelHeight": 4}}})", "a: file"},
      {R"({"sprites": {"a": {"file": "a.png", "pixelWidth": 4, "pixelHeight": 4, "pivto": [0, 0]}}})",
       "pivto"},
      {R"({"sprits": {}})", "sprits"},
      {R"({"sprites": [1, 2]})", "sprites"},
  };
  for (const Bad& b : bad) {
    std::string message;
    EXPECT_FALSE(engine::SpriteLibrary::Check(nlohmann::json::parse(b.document), message)) << b.document;
    // The message has to name the entry or key at fault, so that whoever edits the document can
    // find it.
    EXPECT_NE(message.find(b.mentions), std::string::npos) << message;
  }
}

}  // namespace

namespace {

TEST(SpriteLibraryDocument, TheWorldsServicesReadTheInstalledContent) {
  auto content = std::make_shared<engine::ContentSet>();
  content->sprites =
      nlohmann::json::parse(R"({"sprites": {"rock": {"file": "r.png", "pixelWidth": 8, "pixelHeight": 8}}})");
  // "Default" is not in this list. It is put in front of the given names, which moves "Buildings"
  // from index 1 to 2.
  content->sortingLayers = {"Ground", "Buildings"};
  World world;
  engine::InstallContent(world, content);
  EXPECT_TRUE(world.Get<engine::SpriteLibrary>().Has("rock"));
  EXPECT_EQ(world.Get<engine::SortingLayers>().names,
            (std::vector<std::string>{"Default", "Ground", "Buildings"}));
  EXPECT_EQ(world.Get<engine::SortingLayers>().IndexOf("Buildings"), 2);
}

}  // namespace
