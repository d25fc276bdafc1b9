#pragma once
// Scenario files: a small line-based language for playing the game headless, described in
// tests/scenarios/README.md. Parsing turns the whole file into steps before anything runs, so
// a typo on the last line is reported before the first frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/expectations.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/time.h"

// Where a touch lands: a screen point, the centre of a widget, a world object seen through the
// main camera, or a point of the ground (world x and z at height 0) seen through it.
struct Target {
  enum class Kind { Point, Widget, Object, Ground };
  Kind kind = Kind::Point;
  engine::Vector2 point{};  // Point: pixels; Ground: world x and z
  std::string path;
};

struct Expectation {
  enum class Kind { Value, Exists, Missing, Active, Inactive, Log, Source, Schedules };
  Kind kind = Kind::Value;
  std::string objectPath;  // Value, Schedules and the object checks
  std::string fieldPath;   // Value; Schedules: the method
  std::string source;      // Source: its registered name
  std::string sourcePath;  // Source: what to ask it for
  CompareOp op = CompareOp::Equal;
  nlohmann::json expected;
  double tolerance = 0.001;
  // Log: a line equal to `text` (or containing it) has (or, negated, has not) been logged.
  // A step's ExpectStartFails: the start's message contains `text` (when `contains`).
  std::string text;
  bool contains = false;
  bool negated = false;
};

struct Step {
  // Content, Seed and Screen set the game up before it starts.
  enum class Kind {
    Content,
    Seed,
    Screen,
    Timezone,
    RecordWrite,
    RecordDelete,
    Kill,
    ExpectStartFails,
    Ads,
    Purchase,
    Start,
    Frames,
    Tap,
    Press,
    Drag,
    Key,
    Wheel,
    TouchDown,
    TouchMove,
    TouchUp,
    Tween,
    ClockAdd,
    ClockSet,
    Date,
    Restart,
    Pause,
    Resume,
    Expect,
    Call,
    Set,
    Echo,
    LogClear,
    Shot,
  };
  Kind kind = Kind::Frames;
  int line = 0;
  std::string text;  // the line as written, for messages

  int frames = 0;   // Frames; Press, Drag, TouchMove: frames held or moving
  Target from, to;  // Tap/Press/Wheel/TouchDown/TouchMove: from; Drag: both
  engine::Key key = engine::Key::None;
  float notches = 0;
  engine::TimeSpan span{};               // ClockAdd, Timezone
  engine::DateTime when{};               // ClockSet
  engine::LocalDate date{};              // Date
  std::string path;                      // Content: folder; Call/Set/Tween: object; Echo: text; Shot: file;
                                         // RecordWrite/RecordDelete: the record key
  std::string member;                    // Call: method; Set/Tween: field; Ads: load or display;
                                         // Purchase: complete, fail or repeat
  std::optional<nlohmann::json> value;   // Call argument, Set value, Tween target
  std::string ease;                      // Tween: an easing name (empty: linear)
  double seconds = 0;                    // Tween: its duration
  int width = 0, height = 0;             // Screen
  std::optional<engine::Rect> safeArea;  // Screen: the part no notch covers, when given
  uint64_t seed = 0;
  int64_t count = 0;           // Kill: after that many writes (0: at once); Ads: how many
  std::string reason;          // Purchase fail: the failure reason's name
  std::vector<uint8_t> bytes;  // RecordWrite: the record file
  Expectation expect;
};

struct Scenario {
  std::string file;
  std::vector<Step> steps;
};

// Set-up steps (content, seed, screen) come before the game first starts. Record writes and
// deletes and an expected failing start need the game closed: before it starts, or after a kill
// or a restart. Timezone, clock, date, kill and restart lines work either side; every other step
// starts the game first if it is closed.
bool IsSetUp(Step::Kind kind);
bool NeedsGameClosed(Step::Kind kind);
bool StartsGame(Step::Kind kind);
// The same for a step: an expectation of a source that reads only the data directory ("record")
// reads it where it is and starts nothing.
bool StartsGame(const Step& step);

// Frames are 1/60 s; a number of seconds becomes the frames that cover it.
constexpr double kScenarioFrameSeconds = 1.0 / 60.0;
int FramesFor(double seconds);

// Parses the whole text; on the first fault returns false with "file:line: message".
bool ParseScenario(const std::string& text, const std::string& file, Scenario& out, std::string& error);

// "+1d2h30m", "-90s", "1.5h": a signed sum of numbers with units d, h, m, s, ms.
bool ParseTimeSpan(const std::string& text, engine::TimeSpan& out);
