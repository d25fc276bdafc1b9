#include "platform/log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::function<void(const std::string&)>& SinkSlot() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
std::vector<std::string>& RecentLines() {
  static std::vector<std::string> lines;
  return lines;
}
constexpr size_t kRecentLimit = 512;
bool verboseLog = false;

void Keep(const std::string& text) {
  auto& recent = RecentLines();
  if (recent.size() >= kRecentLimit) recent.erase(recent.begin(), recent.begin() + kRecentLimit / 2);
  recent.push_back(text);
}

void Show(const std::string& text) {
  if (SinkSlot()) {
    SinkSlot()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}
}  // namespace

void Log::Line(const std::string& text) {
  Keep(text);
  Show(text);
}

void Log::Debug(const std::string& text) {
  Keep(text);
  if (verboseLog) Show(text);
}

void Log::SetVerbose(bool verbose) {
  verboseLog = verbose;
}
bool Log::verbose() {
  return verboseLog;
}

void Log::SetSink(std::function<void(const std::string&)> sink) {
  SinkSlot() = std::move(sink);
}
const std::vector<std::string>& Log::Recent() {
  return RecentLines();
}
void Log::ClearRecent() {
  RecentLines().clear();
}

void Fatal(const std::string& what) {
  std::fprintf(stderr, "fatal: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
