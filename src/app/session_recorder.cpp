/*
 * Turns a game's set-up and the steps played in it into lines of scenario text. Begin comes first
 * and also changes the caller's options, so it has to run before a game starts on them. Played
 * then drops a step, adds its frames to pendingFrames_, or hands its text to Line. Line puts out
 * the held frames before its own text, which keeps the order of play, and the destructor puts out
 * the last ones.
 */
#include "app/session_recorder.h"

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/game_host.h"
#include "app/headless.h"
#include "app/record_source.h"
#include "app/scenario.h"
#include "platform/data_dir.h"

namespace {
// A word of the language: bare when it holds nothing the tokenizer splits on, quoted otherwise.
std::string Word(const std::string& text) {
  const bool bare = !text.empty() && text.find_first_of(" \t\"#.") == std::string::npos;
  return bare ? text : nlohmann::json(text).dump();
}

// "+2h", "-5h30m": a zone offset as `timezone` reads it.
std::string OffsetText(engine::TimeSpan offset) {
  // The division cuts toward zero and the sign is written apart from the digits: -5h30m gives -330
  // and then "-330m", while -30s gives 0 and "+0m".
  const int64_t minutes = offset.Ticks() / engine::TimeSpan::TicksPerMinute;
  return (minutes < 0 ? "-" : "+") + std::to_string(std::llabs(minutes)) + "m";
}
}  // namespace

namespace {
// The recording's folder is made first, as a data directory is.
const std::filesystem::path& WithFolder(const std::filesystem::path& file) {
  std::error_code ec;
  // A bare file name has no folder to make. An error stays in ec, and a stream that cannot open
  // then shows it through ok().
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return file;
}
}  // namespace

SessionRecorder::SessionRecorder(const std::filesystem::path& file)
    : file_(file), out_(WithFolder(file), std::ios::trunc) {}

void SessionRecorder::Begin(HostOptions& options) {
  const int64_t second = engine::TimeSpan::TicksPerSecond;
  options.utcStart = engine::DateTime(options.utcStart.Ticks() / second * second, engine::DateTimeKind::Utc);
  Line("# A Seabed session recorded with --record. Play it again on a fresh folder:");
  Line("#   seabed --headless --scenario THIS_FILE --data-dir DIR --fresh");
  if (options.contentDir != DefaultContentDir())
    Line("content " + Word(std::filesystem::absolute(options.contentDir).lexically_normal().string()));
  Line("seed " + std::to_string(options.seed));
  if (options.screen) {
    std::string screen =
        "screen " + std::to_string(options.screen->first) + " " + std::to_string(options.screen->second);
    if (options.safeArea) {
      const engine::Rect& a = *options.safeArea;
      // JSON's number form reads back to the same value, so the replay gets the same rectangle.
      screen += " safe " + nlohmann::json(a.x).dump() + " " + nlohmann::json(a.y).dump() + " " +
                nlohmann::json(a.width).dump() + " " + nlohmann::json(a.height).dump();
    }
    Line(screen);
  }
  Line("timezone " + OffsetText(options.localOffset));
  // A fresh start empties the folder, so records lying there now are not part of the session.
  Line("clock set " + options.utcStart.ToString());
  // The saves the game starts on, so the recording plays the same on a fresh folder.
  if (options.fresh) return;
  const engine::DataDirectory data(options.dataDir);
  const std::optional<nlohmann::json> keys = RecordValue(data, "keys");
  if (!keys) return;
  for (const auto& key : *keys) {
    if (std::optional<std::string> canonical = RecordCanonicalJson(data, key.get<std::string>()))
      Line("record write " + Word(key.get<std::string>()) + " " + *canonical);
  }
}

void SessionRecorder::Played(const Step& step, const std::filesystem::path& contentDir) {
  using K = Step::Kind;
  // These return without reaching Line, so held frames stay held: "frames 10", an expectation and
  // "frames 5" become "frames 15".
  switch (step.kind) {
    case K::Expect:
    case K::ExpectStartFails:
    case K::Echo:
    case K::Shot:
    case K::LogClear:
      return;
    case K::Content:  // the folder as the game found it, wherever the recording is played from
      Line("content " + Word(std::filesystem::absolute(contentDir).lexically_normal().string()));
      return;
    default:
      break;
  }
  const size_t first = step.text.find_first_not_of(" \t");
  // Only steps spelled "frames" are summed; a step of this kind with other wording keeps its own
  // text.
  if (step.kind == K::Frames && first != std::string::npos && step.text.compare(first, 6, "frames") == 0) {
    pendingFrames_ += step.frames;
    return;
  }
  Line(first == std::string::npos ? step.text : step.text.substr(first));
}

void SessionRecorder::Line(const std::string& text) {
  // The count is zeroed as it is taken, so neither the next line nor the destructor writes it
  // again.
  if (pendingFrames_ > 0) Write("frames " + std::to_string(std::exchange(pendingFrames_, 0)));
  Write(text);
}

SessionRecorder::~SessionRecorder() {
  if (pendingFrames_ > 0) Write("frames " + std::to_string(pendingFrames_));
}

void SessionRecorder::Write(const std::string& text) {
  out_ << text << '\n' << std::flush;
  ++lines_;
}
