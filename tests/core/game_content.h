#pragma once
// The repository's content folder, read and checked once per test program, with every game
// type registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_registry.h"
#include "platform/content/content.h"
#include "platform/reflect.h"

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

}  // namespace coretest
