#pragma once
// The repository's content folder, read and checked once per test program, with every game
// type registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/content/content.h"
#include "platform/reflect.h"
#include "platform/template.h"

namespace coretest {

inline std::shared_ptr<const engine::ContentSet> GameContent() {
  static std::shared_ptr<const engine::ContentSet> content = [] {
    RegisterGameTypes(engine::TypeRegistry::Global());
    auto set = std::make_shared<engine::ContentSet>();
    std::string error;
    EXPECT_TRUE(engine::LoadAndCheckContent(SEABED_CONTENT_DIR, *set, error)) << error;
    return set;
  }();
  return content;
}

// The fields of a node's component of that type, or null.
inline const nlohmann::json* Fields(const engine::TemplateNode& node, const std::string& type) {
  for (const auto& c : node.components) {
    if (c.type == type) return &c.fields;
  }
  return nullptr;
}

// The first object of the game scene with a component of that type, and its fields.
inline const nlohmann::json* SceneFields(const std::string& type) {
  const engine::SceneAsset* scene = GameContent()->FindScene(1);
  std::vector<const engine::TemplateNode*> todo;
  for (const auto& r : scene->roots)
    todo.push_back(&r);
  while (!todo.empty()) {
    const engine::TemplateNode* n = todo.back();
    todo.pop_back();
    if (const nlohmann::json* f = Fields(*n, type)) return f;
    for (const auto& c : n->children)
      todo.push_back(&c);
  }
  return nullptr;
}

}  // namespace coretest
