#pragma once
// The engine's log: plain text lines, no timestamps. Tests and the runner can capture the
// lines; by default they go to standard error. Debug lines (what the game is doing, for the
// one who looks into it) are kept like the others but shown only when the log is verbose.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text from outside (a saved id, a record key, a line of a scenario file) made safe to print
// inside a line: control characters and bytes that are no UTF-8 are written as escapes ("\n",
// "\x1b"), a backslash as "\\", and text longer than `maxBytes` is cut there with "..." and
// its whole length. Nothing in it can end the line it is printed in or steer a terminal.
std::string Printable(std::string_view text, size_t maxBytes = 160);

class Log {
 public:
  // Writes one line. Whatever the text holds, it stays one line: control characters are escaped
  // as Printable escapes them (a backslash is left as it is) and a line of many kilobytes is cut.
  static void Line(const std::string& text);
  // The same rules, for a debug line.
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
