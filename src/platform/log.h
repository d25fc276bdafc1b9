#pragma once
// The engine's log: plain text lines, no timestamps. Tests and the runner can capture the
// lines; by default they go to standard error. Debug lines (what the game is doing, for the
// one who looks into it) are kept like the others but shown only when the log is verbose.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  static void Line(const std::string& text);
  static void Debug(const std::string& text);
  // Debug lines reach the sink or standard error only while verbose (off by default).
  static void SetVerbose(bool verbose);
  static bool verbose();
  // A sink replaces standard error until it is removed (nullptr).
  static void SetSink(std::function<void(const std::string&)> sink);
  // Keeps the last lines (debug ones too) in memory, for tests and the runner's expectations.
  static const std::vector<std::string>& Recent();
  static void ClearRecent();
};

// A fatal misuse of the engine (a null reference followed, an impossible state): logs and aborts,
// so the fault shows at its cause instead of as memory corruption later.
[[noreturn]] void Fatal(const std::string& what);

}  // namespace engine
