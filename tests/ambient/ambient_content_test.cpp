// The ambient effects as content/ places them: every value a typo would turn into silent
// stillness (a layer that does not exist, an idle variation the animation does not have, a zero
// multiplier) is held to what the components need, in the scene and in every template.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ambient/oscillation.h"
#include "ambient/render_controller.h"
#include "core/game_content.h"
#include "platform/content/content.h"

namespace {

using nlohmann::json;

// Every object of the scenes and templates, with the place it comes from for messages.
void ForEachObject(const std::function<void(const engine::TemplateNode&, const std::string&)>& fn) {
  const auto content = coretest::GameContent();
  std::function<void(const engine::TemplateNode&, const std::string&)> walk =
      [&](const engine::TemplateNode& node, const std::string& path) {
        fn(node, path);
        for (const auto& child : node.children)
          walk(child, path + "/" + child.name);
      };
  for (const auto& scene : content->scenes) {
    for (const auto& root : scene.roots)
      walk(root, scene.name + ": " + root.name);
  }
  for (const auto& [name, node] : content->templates)
    walk(*node, name);
}

const json* Fields(const engine::TemplateNode& node, const std::string& type) {
  for (const auto& c : node.components) {
    if (c.type == type) return &c.fields;
  }
  return nullptr;
}

template <class T>
T Value(const json& fields, const char* key, T fallback) {
  return fields.contains(key) ? fields[key].get<T>() : fallback;
}

TEST(AmbientContent, StabilizersAndBobsHaveUsableNumbers) {
  int stabilizers = 0, bobs = 0;
  ForEachObject([&](const engine::TemplateNode& node, const std::string& path) {
    for (const char* type : {"ScaleStabilizer", "TrailStabilizer"}) {
      const json* f = Fields(node, type);
      if (!f) continue;
      ++stabilizers;
      EXPECT_GT(Value(*f, "multiplier", 1.0f), 0) << path;
      const auto limit = Value(*f, "limit", std::vector<float>{-10, 10});
      EXPECT_LE(limit.at(0), limit.at(1)) << path;
    }
    if (const json* f = Fields(node, "Oscillation")) {
      ++bobs;
      EXPECT_GT(Value(*f, "duration", Oscillation{}.duration), 0) << path;
    }
  });
  EXPECT_GT(stabilizers, 0);
  EXPECT_GT(bobs, 0);
}

TEST(AmbientContent, SortLayersNameALayerOfTheTable) {
  const auto& layers = coretest::GameContent()->sortingLayers;
  int count = 0;
  ForEachObject([&](const engine::TemplateNode& node, const std::string& path) {
    if (const json* f = Fields(node, "SortLayer")) {
      ++count;
      const std::string name = Value(*f, "layerName", std::string());
      EXPECT_NE(std::find(layers.begin(), layers.end(), name), layers.end()) << path << ": " << name;
    }
  });
  EXPECT_GT(count, 0);
}

// The controller's trigger, with its motion, leads out of the resting state into an idle
// animation that ends by calling FinishAnim, so the object goes on idling.
TEST(AmbientContent, EveryIdleVariationIsAnAnimationThatCallsBackAtItsEnd) {
  int count = 0;
  ForEachObject([&](const engine::TemplateNode& node, const std::string& path) {
    const json* f = Fields(node, "RenderController");
    if (!f) return;
    ++count;
    const json* anim = Fields(node, "Animator");
    ASSERT_NE(anim, nullptr) << path << ": the controller drives its own object's animator";
    const RenderController defaults;
    const std::string trigger = "trigger " + Value(*f, "triggerName", defaults.triggerName);
    const std::string motion = "MotionID == " + std::to_string(Value(*f, "motionId", defaults.motionId));
    const bool setMotion = Value(*f, "setMotion", defaults.setMotion);
    std::string idle;
    for (const json& t : anim->value("transitions", json::array())) {
      const auto conditions = t.value("conditions", std::vector<std::string>{});
      const bool fired = std::count(conditions.begin(), conditions.end(), trigger) > 0;
      const bool mine = std::all_of(conditions.begin(), conditions.end(), [&](const std::string& c) {
        return c.rfind("MotionID", 0) != 0 || (setMotion && c == motion);
      });
      if (fired && mine) idle = t.value("to", "");
    }
    ASSERT_FALSE(idle.empty()) << path << ": no transition on \"" << trigger << "\" for \"" << motion << "\"";
    bool callsBack = false;
    for (const json& s : anim->value("states", json::array())) {
      if (s.value("name", "") != idle) continue;
      for (const json& e : s.value("events", json::array()))
        callsBack |= e.value("method", "") == "FinishAnim";
    }
    EXPECT_TRUE(callsBack) << path << ": the state \"" << idle << "\" never calls FinishAnim";
  });
  EXPECT_GT(count, 0);
}

}  // namespace
