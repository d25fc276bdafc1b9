/*
 * Pins down how scenario expectations compare, print, read, write and call things on a game
 * object. The first two tests work on plain JSON values, one table row for each rule. The others
 * share a fixture that hangs one panel under a HUD and gives it two purses and a camera, then
 * address it by text paths such as "Purse[1].gold". Error texts are compared whole, so rewording a
 * message means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/expectations.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/world.h"

namespace {

using nlohmann::json;

// One row of the table: whether `actual op expected` holds with a tolerance of 0.001.
struct CompareCase {
  json actual;
  CompareOp op;
  json expected;
  bool holds;
};

TEST(CompareValues, NumbersStringsListsAndNull) {
  // Held in JSON as a double, 0.1f is about 0.1000000015. Equal must still accept it against 0.1,
  // yet refuse 0.1000001, which is a different float.
  const float tenth = 0.1f;
  for (const CompareCase& c : std::vector<CompareCase>{
           {3000, CompareOp::Equal, json::parse("3000"), true},  // signed field against an unsigned literal
           {-3, CompareOp::Equal, json::parse("3"), false},
           {3000, CompareOp::Equal, 3000.0, true},
           {json(tenth), CompareOp::Equal, 0.1, true},  // a float field set to 0.1 reads as 0.1
           {json(tenth), CompareOp::Equal, 0.1000001, false},
           {2.5, CompareOp::NotEqual, 2.5, false},
           {"Gold", CompareOp::Equal, "Gold", true},
           {"Gold", CompareOp::Equal, "gold", false},
           {"3", CompareOp::Equal, 3, false},
           {nullptr, CompareOp::Equal, nullptr, true},
           {"/HUD", CompareOp::NotEqual, nullptr, true},
           {true, CompareOp::Equal, 1, false},
           {json::array({1, 2, 0}), CompareOp::Equal, json::array({1.0, 2.0, 0.0}), true},
           {json::array({1, 2}), CompareOp::Equal, json::array({1, 2, 0}), false},
           {json{{"a", 1}}, CompareOp::Equal, json{{"a", 1.0}}, true},
           {5, CompareOp::Less, 6, true},
           {6, CompareOp::LessEqual, 6, true},
           {6.5, CompareOp::Greater, 6, true},
           {6, CompareOp::GreaterEqual, 6.5, false},
           {"b", CompareOp::Greater, "a", false},  // ordering needs numbers
           {1.0004, CompareOp::Approx, 1, true},
           {1.01, CompareOp::Approx, 1, false},
           {json::array({1.0004, 2}), CompareOp::Approx, json::array({1, 2}), true},
           {json::array({1.1, 2}), CompareOp::Approx, json::array({1, 2}), false},
       }) {
    // The tolerance goes in with each operator, but Equal must not use it: 0.1 and 0.1000001 are
    // far closer than 0.001 and still count as different.
    EXPECT_EQ(CompareValues(c.actual, c.op, c.expected, 0.001), c.holds)
        << c.actual.dump() << " " << CompareOpText(c.op) << " " << c.expected.dump();
  }
  // 1.4 is 0.4 away from 1, so it passes with 0.5 and would fail with the 0.001 used above.
  EXPECT_TRUE(CompareValues(1.4, CompareOp::Approx, 1, 0.5));
}

TEST(FormatValue, ShowsFloatsShortAndStringsQuoted) {
  EXPECT_EQ(FormatValue(json(0.1f)), "0.1");
  EXPECT_EQ(FormatValue(json(0.1)), "0.1");
  // The spaces after commas and colons differ from what json::dump() gives by default, so the two
  // cannot be swapped.
  EXPECT_EQ(FormatValue(json::array({1.5f, 2, "x"})), "[1.5, 2, \"x\"]");
  EXPECT_EQ(FormatValue(json{{"k", nullptr}}), "{\"k\": null}");
}

// Two of these sit on one object, with 10 and 20 gold, so a read shows which of them a path
// reached.
class Purse : public engine::Component {
 public:
  SEABED_COMPONENT(Purse)
  static void Describe(engine::Fields<Purse>& f) {
    f.add("gold", &Purse::gold);
    f.add("names", &Purse::names);
    // Paths use the registered name, not the member's: `friend` is a C++ keyword and could not
    // name the member.
    f.add("friend", &Purse::friendObject);
    f.method("Spend", &Purse::Spend);
    f.method("Clear", &Purse::Clear);
  }
  void Spend(int amount) { gold -= amount; }
  void Clear() { gold = 0; }
  int gold = 10;
  std::vector<std::string> names{"a", "b"};
  engine::Ref<engine::GameObject> friendObject;
};

class ObjectValues : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test while the registry is global, so registering the same type again
    // has to be harmless.
    engine::TypeRegistry::Global().Register<engine::Camera>();
    engine::TypeRegistry::Global().Register<Purse>();
    hud = world.CreateObject("HUD");
    panel = world.CreateObject("Panel", hud);
    panel->transform.localPosition = {1, 2, 3};
    panel->AddComponent<Purse>();
    // The second purse gets 20 so that it differs from the default 10 of the first.
    panel->AddComponent<Purse>()->gold = 20;
    camera = panel->AddComponent<engine::Camera>();
  }
  json Read(const std::string& path) {
    std::string error;
    auto v = ReadObjectValue(*panel, path, error);
    EXPECT_TRUE(v) << error;
    return v.value_or(json("<none>"));
  }
  std::string ReadError(const std::string& path) {
    std::string error;
    EXPECT_FALSE(ReadObjectValue(*panel, path, error)) << path;
    return error;
  }
  engine::World world;
  engine::GameObject* hud = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(ObjectValues, FieldsByNameByTypeAndTheObjectsOwn) {
  // Both purses have this field; without a type name the first one added answers, which gives 10
  // and not 20.
  EXPECT_EQ(Read("gold"), 10) << "the first component with the field";
  EXPECT_EQ(Read("Purse.gold"), 10);
  EXPECT_EQ(Read("Purse[1].gold"), 20);
  EXPECT_EQ(Read("names[1]"), "b");
  // "count" is no registered field: on a list it gives the number of elements.
  EXPECT_EQ(Read("names.count"), 2);
  EXPECT_EQ(Read("Camera.orthographicSize"), 5.0);
  EXPECT_EQ(Read("backgroundColor.a"), 1.0);
  EXPECT_EQ(Read("Camera.enabled"), true);
  EXPECT_EQ(Read("position"), (json{1.0, 2.0, 3.0}));
  EXPECT_EQ(Read("position.y"), 2.0);
  EXPECT_EQ(Read("name"), "Panel");
  EXPECT_EQ(Read("active"), true);
  EXPECT_EQ(Read("components"), (json{"Purse", "Purse", "Camera"}));
  EXPECT_EQ(Read("friend"), nullptr);
}

TEST_F(ObjectValues, MissingThingsAreNamed) {
  EXPECT_EQ(ReadError("silver"),
            "HUD/Panel.silver: no field \"silver\" on object \"HUD/Panel\" (its components: Purse, "
            "Purse, Camera)");
  // With the type named, the message blames that type alone; the bare name above lists the
  // object's components instead.
  EXPECT_EQ(ReadError("Purse.silver"), "HUD/Panel.Purse.silver: Purse has no field \"silver\"");
  EXPECT_EQ(ReadError("Purse[2].gold"), "object \"HUD/Panel\" has no Purse[2]");
  EXPECT_EQ(ReadError("names[5]"), "HUD/Panel.names[5]: no element [5] in [\"a\", \"b\"]");
  EXPECT_EQ(ReadError("gold.x"), "HUD/Panel.gold.x: no \"x\" in 10");
  EXPECT_EQ(ReadError("Purse"), "HUD/Panel.Purse: name a field of Purse");
}

TEST_F(ObjectValues, SetAndCall) {
  std::string error;
  ASSERT_TRUE(WriteObjectValue(*panel, "gold", 42, error)) << error;
  EXPECT_EQ(Read("gold"), 42);
  ASSERT_TRUE(WriteObjectValue(*panel, "Purse[1].gold", 7, error)) << error;
  EXPECT_EQ(Read("Purse[1].gold"), 7);
  ASSERT_TRUE(WriteObjectValue(*panel, "friend", "/HUD", error)) << error;
  // Written with a leading slash, the reference reads back as the object's path without it.
  EXPECT_EQ(Read("friend"), "HUD");
  ASSERT_TRUE(WriteObjectValue(*panel, "localPosition", json{0, 0, 0}, error)) << error;
  EXPECT_EQ(Read("position.x"), 0.0);
  ASSERT_TRUE(WriteObjectValue(*panel, "Camera.enabled", false, error)) << error;
  EXPECT_FALSE(camera->enabled());
  EXPECT_FALSE(WriteObjectValue(*panel, "gold", "many", error));
  EXPECT_EQ(error, "HUD/Panel.gold: expected an integer, found \"many\"");
  EXPECT_FALSE(WriteObjectValue(*panel, "friend", "Nowhere", error));
  EXPECT_EQ(error, "HUD/Panel.friend: dangling reference \"Nowhere\"");

  const json five = 5;
  ASSERT_TRUE(CallObjectMethod(*panel, "Spend", &five, error)) << error;
  // 42 - 5 = 37, which also shows that the refused write of "many" left the gold as it was.
  EXPECT_EQ(Read("gold"), 37);
  ASSERT_TRUE(CallObjectMethod(*panel, "Purse.Clear", nullptr, error)) << error;
  EXPECT_EQ(Read("gold"), 0);
  // A null pointer means no argument was given, which is right for Clear but an error for Spend.
  EXPECT_FALSE(CallObjectMethod(*panel, "Spend", nullptr, error));
  EXPECT_EQ(error, "HUD/Panel.Spend takes an argument");
  // Purse has a Clear, but naming Camera limits the search to that type.
  EXPECT_FALSE(CallObjectMethod(*panel, "Camera.Clear", nullptr, error));
  EXPECT_EQ(error,
            "HUD/Panel.Camera.Clear: no such method on object \"HUD/Panel\" (its components: Purse, Purse, "
            "Camera)");
}

}  // namespace
