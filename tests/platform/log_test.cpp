#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

namespace {

TEST(Log, DebugLinesAreKeptButShownOnlyWhenVerbose) {
  std::vector<std::string> shown;
  engine::Log::SetSink([&](const std::string& line) { shown.push_back(line); });
  engine::Log::ClearRecent();

  engine::Log::Debug("quiet detail");
  engine::Log::Line("a warning");
  engine::Log::SetVerbose(true);
  engine::Log::Debug("loud detail");
  engine::Log::SetVerbose(false);

  engine::Log::SetSink(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"a warning", "loud detail"}));
  // The runner's `expect log` reads what was kept, shown or not.
  EXPECT_EQ(engine::Log::Recent(), (std::vector<std::string>{"quiet detail", "a warning", "loud detail"}));
  engine::Log::ClearRecent();
}

}  // namespace
