/*
 * Turns the text of a scenario into a list of steps without running any of them. Each line is cut
 * into tokens that remember their place in the line, the first word picks the command, and the
 * rest is checked and stored in a Step. The step is then classed by whether it sets up, starts or
 * needs a closed game, and a small state machine rejects lines that come in an impossible order.
 * The first fault ends the parse with the file, the line number and the line itself. Values such
 * as record JSON, key names and eases are checked here, so mistakes in them show before play
 * begins.
 */
#include "app/scenario.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "app/record_source.h"
#include "app/records_tool.h"
#include "platform/log.h"
#include "platform/purchases/purchase_service.h"
#include "platform/tween.h"

using nlohmann::json;

// These steps are refused from the first step that starts the game to the end of the file, even
// after a kill or restart closes it again.
bool IsSetUp(Step::Kind kind) {
  using K = Step::Kind;
  return kind == K::Content || kind == K::Seed || kind == K::Screen;
}

// Unlike the set-up steps, these may come back later in a scenario, once a kill or restart has
// closed the game.
bool NeedsGameClosed(Step::Kind kind) {
  using K = Step::Kind;
  return kind == K::RecordWrite || kind == K::RecordDelete || kind == K::ExpectStartFails;
}

bool StartsGame(Step::Kind kind) {
  using K = Step::Kind;
  // Written as a list of exceptions: a new Step::Kind counts as starting the game unless it is
  // added here or to one of the two functions above.
  return !IsSetUp(kind) && !NeedsGameClosed(kind) && kind != K::Timezone && kind != K::Kill &&
         kind != K::Restart && kind != K::ClockSet && kind != K::Date && kind != K::ClockAdd &&
         kind != K::Echo && kind != K::LogClear;
}

bool StartsGame(const Step& step) {
  // An expectation on a data source is answered without the game, so it leaves a closed game
  // closed. Other expectations fall through to the kind's rule and start it.
  if (step.kind == Step::Kind::Expect && step.expect.kind == Expectation::Kind::Source &&
      FindDataExpectationSource(step.expect.source)) {
    return false;
  }
  return StartsGame(step.kind);
}

int FramesFor(double seconds) {
  // Written as a negated comparison so that NaN also gives no frames.
  if (!(seconds > 0)) return 0;
  // Rounds up to whole frames, but first takes off a sliver for floating-point error: a quotient
  // of 30.0000001 stays 30 frames, while 30.01 becomes 31.
  return static_cast<int>(std::ceil(seconds / kScenarioFrameSeconds - 1e-6));
}

// Reads a run of number and unit pairs and adds them up in ticks, with one optional sign in front
// for the whole sum: "-5h30m" is minus five and a half hours, and "+1d2h" is 26 hours. Units may
// come in any order and may repeat. out is written only on success.
bool ParseTimeSpan(const std::string& text, engine::TimeSpan& out) {
  size_t i = 0;
  double sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
  // Without this, an empty text or a lone sign would skip the loop and pass as a span of zero.
  if (i == text.size()) return false;
  double ticks = 0;
  while (i < text.size()) {
    double number = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), number);
    // from_chars reads a minus sign itself, so "1h-30m" arrives here as -30 and is refused; a sign
    // belongs at the front only.
    if (ec != std::errc() || number < 0) return false;
    i = static_cast<size_t>(ptr - text.data());
    double unit = 0;
    // Tried before the single letters, or "250ms" would be taken as 250 minutes followed by a
    // stray "s". When the number ends the text, i equals the size, which compare accepts and finds
    // unequal; the last branch then refuses the missing unit.
    if (text.compare(i, 2, "ms") == 0) {
      unit = static_cast<double>(engine::TimeSpan::TicksPerMillisecond);
      i += 2;
    } else if (i < text.size()) {
      switch (text[i]) {
        case 'd':
          unit = static_cast<double>(engine::TimeSpan::TicksPerDay);
          break;
        case 'h':
          unit = static_cast<double>(engine::TimeSpan::TicksPerHour);
          break;
        case 'm':
          unit = static_cast<double>(engine::TimeSpan::TicksPerMinute);
          break;
        case 's':
          unit = static_cast<double>(engine::TimeSpan::TicksPerSecond);
          break;
        default:
          return false;
      }
      ++i;
    } else {
      return false;
    }
    ticks += number * unit;
  }
  out = engine::TimeSpan(static_cast<int64_t>(std::llround(sign * ticks)));
  return true;
}

namespace {

// What a message quotes of a scenario line at most: enough to find it, never a screenful.
constexpr size_t kQuotedBytes = 200;

// raw keeps the quotes, and begin and end are offsets into the line, end exclusive. They let a
// value of several words be cut from the line with its own spacing.
struct Token {
  std::string raw;
  size_t begin = 0;
  size_t end = 0;
};

// Splits on spaces outside double quotes; a '#' that starts a word outside quotes starts a comment.
std::vector<Token> Tokenize(const std::string& line, size_t& contentEnd, std::string& error) {
  std::vector<Token> tokens;
  size_t i = 0;
  contentEnd = line.size();
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    if (i >= line.size()) break;
    // Looked for only where a word begins, so "a#b" stays one word.
    if (line[i] == '#') {
      contentEnd = i;
      break;
    }
    Token t;
    t.begin = i;
    bool inQuote = false;
    while (i < line.size() && (inQuote || !std::isspace(static_cast<unsigned char>(line[i])))) {
      // A backslash inside quotes takes the next character with it, so \" does not close the
      // quote. Outside quotes it is an ordinary character.
      if (line[i] == '\\' && inQuote && i + 1 < line.size()) {
        i += 2;
        continue;
      }
      if (line[i] == '"') inQuote = !inQuote;
      ++i;
    }
    if (inQuote) {
      error = "a quote is not closed";
      return {};
    }
    t.end = i;
    t.raw = line.substr(t.begin, t.end - t.begin);
    tokens.push_back(std::move(t));
  }
  // Drops the blanks before a comment or the line's end: for "wait 2  # note" contentEnd goes from
  // 8 back to 6.
  while (contentEnd > 0 && std::isspace(static_cast<unsigned char>(line[contentEnd - 1])))
    --contentEnd;
  return tokens;
}

// The text of a token with its quotes taken away ("Main Camera" -> Main Camera).
std::string Unquote(const std::string& raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return raw;
  // A quoted token is read as a JSON string, which also resolves its escapes. One that is not
  // valid JSON is returned as written, quotes included.
  json parsed = json::parse(raw, nullptr, false);
  return parsed.is_string() ? parsed.get<std::string>() : raw;
}

// "HUD/GoldPanel.amount" -> object "HUD/GoldPanel", field "amount": the object's path ends at the
// first dot after its last slash; a quoted object path ("v1.2".amount) may hold dots.
bool SplitReference(const std::string& raw, std::string& object, std::string& field) {
  if (!raw.empty() && raw.front() == '"') {
    size_t close = 1;
    // Steps over escaped characters in the same way as Tokenize, so an escaped quote does not end
    // the object path.
    while (close < raw.size() && raw[close] != '"')
      close += raw[close] == '\\' ? 2 : 1;
    if (close >= raw.size() || close + 1 >= raw.size() || raw[close + 1] != '.') return false;
    object = Unquote(raw.substr(0, close + 1));
    field = raw.substr(close + 2);
    return !object.empty() && !field.empty();
  }
  // Dots in folder names before the last slash are left alone, and the field keeps any further
  // dots: "v1.2/HUD.pos.x" gives object "v1.2/HUD" and field "pos.x".
  const size_t slash = raw.rfind('/');
  const size_t dot = raw.find('.', slash == std::string::npos ? 0 : slash);
  if (dot == std::string::npos || dot == 0 || dot + 1 >= raw.size()) return false;
  object = raw.substr(0, dot);
  field = raw.substr(dot + 1);
  return true;
}

bool ParseNumber(const std::string& text, double& out) {
  std::string t = text;
  // One trailing "s" is allowed, so "2" and "2s" are the same number. Every caller gets this,
  // coordinates and tolerances included.
  if (!t.empty() && t.back() == 's') t.pop_back();
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // The whole text must be used up, which refuses "2x". The finite test is needed because
  // from_chars also accepts words such as "inf".
  return ec == std::errc() && ptr == t.data() + t.size() && !t.empty() && std::isfinite(out);
}

bool IsBareWord(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// A JSON value, or a bare word as a string (enumeration values read best unquoted: IDLE).
bool ParseValue(const std::string& text, json& out) {
  // JSON goes first so that true, null and 12 keep their own types; only text that JSON refuses is
  // tried as a bare word, and IDLE becomes the string "IDLE".
  out = json::parse(text, nullptr, false);
  if (!out.is_discarded()) return true;
  if (IsBareWord(text)) {
    out = text;
    return true;
  }
  return false;
}

// Parses a single line into its public step. The helpers return false with a message, or true, so
// a command reads as a chain of && that stops at the first fault. Several of them share an index,
// at, which moves past each part they accept.
class LineParser {
 public:
  LineParser(const std::string& line, int number) : line_(line) { step.line = number; }

  bool Parse(std::string& error) {
    size_t contentEnd = 0;
    tokens_ = Tokenize(line_, contentEnd, error);
    // Tokenize reports a fault only through the message, so error has to be empty when Parse is
    // called.
    if (!error.empty()) return false;
    contentEnd_ = contentEnd;
    step.text = line_.substr(tokens_.empty() ? 0 : tokens_[0].begin,
                             contentEnd_ - (tokens_.empty() ? 0 : tokens_[0].begin));
    // A blank line or a pure comment succeeds with an empty step.text, which is how ParseScenario
    // knows to skip it.
    if (tokens_.empty()) return true;
    const std::string& command = tokens_[0].raw;
    using K = Step::Kind;
    if (command == "content") {
      if (!Words(2, error)) return false;
      step.path = Unquote(tokens_[1].raw);
      return Kind(K::Content);
    }
    // The order matters here and in the commands below: Words proves the token exists before Whole
    // indexes it, and Kind comes last so the kind is set once all else has passed.
    if (command == "seed") return Words(2, error) && Whole(1, step.seed, error) && Kind(K::Seed);
    if (command == "screen") {
      // screen W H [safe X Y W H]: a safe area as a phone with a notch reports it.
      uint64_t w = 0, h = 0;
      const bool safe = tokens_.size() == 8 && tokens_[3].raw == "safe";
      if (!Words(safe ? 8 : 3, error) || !Whole(1, w, error) || !Whole(2, h, error)) return false;
      // The upper limit also keeps both sizes within int for the casts below.
      if (w == 0 || h == 0 || w > 100000 || h > 100000)
        return Fail("screen needs a width and a height in pixels", error);
      step.width = static_cast<int>(w);
      step.height = static_cast<int>(h);
      if (safe) {
        uint64_t area[4] = {};
        for (size_t i = 0; i < 4; ++i) {
          if (!Whole(4 + i, area[i], error)) return false;
        }
        // Edges may touch: on a screen 1000 wide, a safe area with X 50 and W 950 just fits, and W
        // 951 is refused.
        if (area[2] == 0 || area[3] == 0 || area[0] + area[2] > w || area[1] + area[3] > h)
          return Fail("the safe area X Y W H must lie inside the screen", error);
        step.safeArea = engine::Rect{static_cast<float>(area[0]), static_cast<float>(area[1]),
                                     static_cast<float>(area[2]), static_cast<float>(area[3])};
      }
      return Kind(K::Screen);
    }
    if (command == "timezone") {
      if (!Words(2, error)) return false;
      if (!ParseTimeSpan(tokens_[1].raw, step.span))
        return Fail("timezone needs an offset like +2h or -5h30m", error);
      return Kind(K::Timezone);
    }
    if (command == "record") {
      // record write KEY JSON | record delete KEY: a record file as the next start finds it.
      const std::string what = tokens_.size() > 1 ? tokens_[1].raw : std::string();
      // write takes four words or more because its JSON may contain spaces; delete takes exactly
      // three.
      if ((what != "write" || tokens_.size() < 4) && (what != "delete" || tokens_.size() != 3))
        return Fail("record needs write KEY JSON or delete KEY", error);
      step.path = Unquote(tokens_[2].raw);
      std::string problem;
      if (!CheckRecordKey(step.path, problem)) return Fail(problem, error);
      if (what == "delete") return Kind(K::RecordDelete);
      // The JSON becomes the file's bytes during parsing, so a fault in it is reported with this
      // line and the step carries bytes ready to be written.
      if (!RecordBytesFromJson(Rest(3), step.bytes, problem)) return Fail("record write: " + problem, error);
      return Kind(K::RecordWrite);
    }
    if (command == "kill") {
      // kill | kill after N writes
      if (tokens_.size() == 1) return Kind(K::Kill);
      uint64_t n = 0;
      // N starts at 1 because ParseScenario takes a count of 0 to mean a kill that happens at
      // once.
      if (tokens_.size() != 4 || tokens_[1].raw != "after" || !Whole(2, n, error) ||
          (tokens_[3].raw != "writes" && tokens_[3].raw != "write") || n == 0) {
        return Fail("kill needs nothing or after N writes (N from 1)", error);
      }
      step.count = static_cast<int64_t>(n);
      return Kind(K::Kill);
    }
    if (command == "ads") {
      // ads fail next [N] load(s) | display(s)
      uint64_t n = 1;
      // Five words mean a count is given; with four, n keeps its default of 1. The word count is
      // tested first in the condition below, which keeps the fixed indexes in range.
      const bool counted = tokens_.size() == 5;
      const std::string what = tokens_.back().raw;
      const bool load = what == "load" || what == "loads";
      const bool display = what == "display" || what == "displays";
      if ((tokens_.size() != 4 && !counted) || tokens_[1].raw != "fail" || tokens_[2].raw != "next" ||
          !(load || display) || (counted && (!Whole(3, n, error) || n == 0 || n > 1000))) {
        return Fail("ads needs fail next [N] load or fail next [N] display", error);
      }
      step.member = load ? "load" : "display";
      step.count = static_cast<int64_t>(n);
      return Kind(K::Ads);
    }
    if (command == "purchase") {
      // purchase complete | purchase fail [REASON] | purchase repeat
      const std::string what = tokens_.size() > 1 ? tokens_[1].raw : std::string();
      if ((what == "complete" || what == "repeat") && tokens_.size() == 2) {
        step.member = what;
        return Kind(K::Purchase);
      }
      if (what == "fail" && tokens_.size() <= 3) {
        step.member = what;
        step.reason = tokens_.size() == 3 ? tokens_[2].raw : "UserCancelled";
        engine::PurchaseFailureReason reason;
        // The parsed reason is used only to check the name; the step keeps the text.
        if (!engine::ParsePurchaseFailureReason(step.reason, reason))
          return Fail("unknown purchase failure reason \"" + step.reason + "\"", error);
        return Kind(K::Purchase);
      }
      return Fail("purchase needs complete, fail [REASON] or repeat", error);
    }
    if (command == "start") return Words(1, error) && Kind(K::Start);
    if (command == "restart") return Words(1, error) && Kind(K::Restart);
    // The application going to the background and coming back (OnApplicationPause).
    if (command == "pause") return Words(1, error) && Kind(K::Pause);
    if (command == "resume") return Words(1, error) && Kind(K::Resume);
    if (command == "frames") {
      uint64_t n = 0;
      if (!Words(2, error) || !Whole(1, n, error)) return false;
      // Keeps the count within int for the cast below.
      if (n > 10'000'000) return Fail("too many frames", error);
      step.frames = static_cast<int>(n);
      return Kind(K::Frames);
    }
    if (command == "wait") {
      double seconds = 0;
      if (!Words(2, error) || !Seconds(1, seconds, error)) return false;
      // Waiting is stored as a plain Frames step, so wait and frames do not differ after parsing.
      step.frames = FramesFor(seconds);
      return Kind(K::Frames);
    }
    if (command == "tap") {
      size_t at = 1;
      return ReadTarget(at, step.from, error) && End(at, error) && Kind(K::Tap);
    }
    if (command == "press") {
      size_t at = 1;
      double seconds = 0;
      if (!ReadTarget(at, step.from, error)) return false;
      if (!Keyword(at, "for", error) || !Seconds(at++, seconds, error) || !End(at, error)) return false;
      // At least one frame, so "for 0" still gives the press some length; drag and touch move do
      // the same.
      step.frames = std::max(1, FramesFor(seconds));
      return Kind(K::Press);
    }
    if (command == "drag") {
      size_t at = 1;
      // The length of a drag that has no "over".
      double seconds = 0.25;
      if (!ReadTarget(at, step.from, error) || !Keyword(at, "to", error) || !ReadTarget(at, step.to, error))
        return false;
      if (at < tokens_.size()) {
        if (!Keyword(at, "over", error) || !Seconds(at++, seconds, error)) return false;
      }
      if (!End(at, error)) return false;
      step.frames = std::max(1, FramesFor(seconds));
      return Kind(K::Drag);
    }
    if (command == "touch") {
      // Starts after "touch" and its second word. A move without "over" keeps zero seconds and so
      // takes one frame.
      size_t at = 2;
      const std::string what = tokens_.size() > 1 ? tokens_[1].raw : std::string();
      if (what == "down") {
        return ReadTarget(at, step.from, error) && End(at, error) && Kind(K::TouchDown);
      }
      if (what == "move") {
        double seconds = 0;
        if (!ReadTarget(at, step.from, error)) return false;
        if (at < tokens_.size()) {
          if (!Keyword(at, "over", error) || !Seconds(at++, seconds, error)) return false;
        }
        step.frames = std::max(1, FramesFor(seconds));
        return End(at, error) && Kind(K::TouchMove);
      }
      if (what == "up") return End(at, error) && Kind(K::TouchUp);
      return Fail("touch needs down TARGET, move TARGET [over SECONDS] or up", error);
    }
    if (command == "tween") {
      // tween OBJECT.position to [x, y, z] over SECONDS [ease NAME]
      size_t to = 0;
      // Takes the last "over" on the line as the end of the value. It must stand at index 4 or
      // later, which leaves at least one token, index 3, for the value.
      for (size_t i = 2; i < tokens_.size(); ++i) {
        if (tokens_[i].raw == "over") to = i;
      }
      if (tokens_.size() < 6 || tokens_[2].raw != "to" || to < 4 ||
          !SplitReference(tokens_[1].raw, step.path, step.member)) {
        return Fail("tween needs OBJECT.field to VALUE over SECONDS [ease NAME]", error);
      }
      // Cut from the line rather than taken from one token, since "[1, 2, 3]" is split into three
      // of them.
      const std::string value = line_.substr(tokens_[3].begin, tokens_[to - 1].end - tokens_[3].begin);
      json v;
      if (!ParseValue(value, v)) return Fail("cannot read the value " + value, error);
      step.value = v;
      double seconds = 0;
      size_t at = to + 1;
      if (!Seconds(at++, seconds, error)) return false;
      step.seconds = seconds;
      if (at < tokens_.size()) {
        if (!Keyword(at, "ease", error)) return false;
        if (at >= tokens_.size()) return Fail("ease needs a name", error);
        step.ease = tokens_[at++].raw;
        engine::Ease ease;
        // As with purchase reasons, the ease is parsed only to check it, and the step keeps its
        // name.
        if (!engine::ParseEase(step.ease, ease)) return Fail("unknown ease \"" + step.ease + "\"", error);
      }
      return End(at, error) && Kind(K::Tween);
    }
    if (command == "key") {
      if (!Words(2, error)) return false;
      step.key = engine::KeyFromName(tokens_[1].raw);
      if (step.key == engine::Key::None) return Fail("unknown key \"" + tokens_[1].raw + "\"", error);
      return Kind(K::Key);
    }
    if (command == "wheel") {
      double notches = 0;
      if (tokens_.size() < 2 || !ParseNumber(tokens_[1].raw, notches))
        return Fail("wheel needs a number of notches", error);
      // The sign is kept, so a negative number of notches is accepted.
      step.notches = static_cast<float>(notches);
      size_t at = 2;
      step.from.kind = Target::Kind::Point;
      step.from.point = {-1, -1};  // the screen's centre
      if (at < tokens_.size()) {
        if (!Keyword(at, "at", error) || !ReadTarget(at, step.from, error)) return false;
      }
      return End(at, error) && Kind(K::Wheel);
    }
    if (command == "clock") {
      if (tokens_.size() == 3 && tokens_[1].raw == "set") {
        if (!engine::DateTime::Parse(tokens_[2].raw, step.when)) {
          return Fail("clock set needs a UTC time like 2027-01-01T10:00Z", error);
        }
        // Marks the time as UTC without moving it: the ticks that were read are used as they are.
        step.when = engine::DateTime(step.when.Ticks(), engine::DateTimeKind::Utc);
        return Kind(K::ClockSet);
      }
      // The sign is required here although ParseTimeSpan can do without it, so "clock 1d" is
      // refused.
      if (tokens_.size() == 2 && (tokens_[1].raw[0] == '+' || tokens_[1].raw[0] == '-') &&
          ParseTimeSpan(tokens_[1].raw, step.span)) {
        return Kind(K::ClockAdd);
      }
      return Fail("clock needs +SPAN, -SPAN (like +1d2h) or set YYYY-MM-DDTHH:MMZ", error);
    }
    if (command == "date") {
      if (!Words(2, error)) return false;
      if (!engine::LocalDate::Parse(tokens_[1].raw, step.date)) return Fail("date needs YYYY-MM-DD", error);
      return Kind(K::Date);
    }
    if (command == "call") {
      if (tokens_.size() < 2 || !SplitReference(tokens_[1].raw, step.path, step.member)) {
        return Fail("call needs OBJECT.Method", error);
      }
      // The argument is optional. All that follows the method is read as one value, so a JSON list
      // or object may contain spaces.
      if (tokens_.size() > 2) {
        json v;
        if (!ParseValue(Rest(2), v)) return Fail("cannot read the argument " + Rest(2), error);
        step.value = v;
      }
      return Kind(K::Call);
    }
    if (command == "set") {
      // The "=" must be a word of its own, with a space on both sides.
      if (tokens_.size() < 4 || tokens_[2].raw != "=" ||
          !SplitReference(tokens_[1].raw, step.path, step.member)) {
        return Fail("set needs OBJECT.field = VALUE", error);
      }
      json v;
      if (!ParseValue(Rest(3), v)) return Fail("cannot read the value " + Rest(3), error);
      step.value = v;
      return Kind(K::Set);
    }
    if (command == "echo") {
      // The quotes go only if the rest of the line is one quoted string. For "a" "b" the JSON
      // parse in Unquote fails, and the text is echoed with its quotes.
      step.path = tokens_.size() > 1 ? Unquote(Rest(1)) : std::string();
      return Kind(K::Echo);
    }
    if (command == "shot") {
      if (tokens_.size() != 2) return Fail("shot needs one FILE (a PNG to write)", error);
      step.path = Unquote(tokens_[1].raw);
      return Kind(K::Shot);
    }
    if (command == "log") {
      if (tokens_.size() == 2 && tokens_[1].raw == "clear") return Kind(K::LogClear);
      return Fail("log clear is the only log command (expect log \"...\" checks the log)", error);
    }
    // Has to come before the general expect, which would take "start" for the first word of an
    // ordinary check.
    if (command == "expect" && tokens_.size() > 2 && tokens_[1].raw == "start" && tokens_[2].raw == "fails") {
      // expect start fails [contains "text"]
      if (tokens_.size() == 5 && tokens_[3].raw == "contains" && tokens_[4].raw.front() == '"') {
        step.expect.contains = true;
        step.expect.text = Unquote(tokens_[4].raw);
      } else if (tokens_.size() != 3) {
        return Fail("expect start fails takes nothing more than contains \"text\"", error);
      }
      return Kind(K::ExpectStartFails);
    }
    if (command == "expect") return ParseExpect(error) && Kind(K::Expect);
    return Fail("unknown command \"" + command + "\"", error);
  }

  Step step;

 private:
  bool Fail(const std::string& message, std::string& error) {
    error = message;
    return false;
  }
  // Returns true in all cases so that it can close a chain of checks.
  bool Kind(Step::Kind k) {
    step.kind = k;
    return true;
  }
  // n counts the command word too, so a command with one argument asks for 2.
  bool Words(size_t n, std::string& error) {
    if (tokens_.size() == n) return true;
    return Fail(tokens_[0].raw + (tokens_.size() < n ? ": missing a value" : ": too many words"), error);
  }
  bool End(size_t at, std::string& error) {
    if (at >= tokens_.size()) return true;
    return Fail("unexpected \"" + tokens_[at].raw + "\"", error);
  }
  // Moves at forward only when the word matches. On a mismatch at still names the token quoted in
  // the message.
  bool Keyword(size_t& at, const char* word, std::string& error) {
    if (at < tokens_.size() && tokens_[at].raw == word) {
      ++at;
      return true;
    }
    return Fail(std::string("expected \"") + word + "\"" +
                    (at < tokens_.size() ? " at \"" + tokens_[at].raw + "\"" : ""),
                error);
  }
  // Does not check the index, so the caller must already know that the token exists. A sign, a
  // fraction, trailing text or a number beyond 64 bits is refused.
  bool Whole(size_t at, uint64_t& out, std::string& error) {
    const std::string& t = tokens_[at].raw;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    if (ec == std::errc() && ptr == t.data() + t.size()) return true;
    return Fail("expected a whole number, found \"" + t + "\"", error);
  }
  // Unlike Whole, this checks the index itself, so it can be called right after a keyword that may
  // end the line.
  bool Seconds(size_t at, double& out, std::string& error) {
    if (at < tokens_.size() && ParseNumber(tokens_[at].raw, out) && out >= 0) return true;
    return Fail(
        "expected seconds" + (at < tokens_.size() ? ", found \"" + tokens_[at].raw + "\"" : std::string()),
        error);
  }
  // The line from that token to the end of its content, with quotes and inner spacing as written
  // and without the comment.
  std::string Rest(size_t from) const {
    if (from >= tokens_.size()) return {};
    return line_.substr(tokens_[from].begin, contentEnd_ - tokens_[from].begin);
  }
  // Reads one target starting at token at and leaves at behind it. A widget takes one token, an
  // object or a point two, and a ground point three. The leading word decides the form, and what
  // matches none of the words must be two numbers.
  bool ReadTarget(size_t& at, Target& target, std::string& error) {
    if (at >= tokens_.size())
      return Fail("expected a point X Y, @Widget/Path, object Path or ground X Z", error);
    const std::string& t = tokens_[at].raw;
    if (t.size() > 1 && t[0] == '@') {
      target.kind = Target::Kind::Widget;
      // The quotes may follow the @, as in @"Main Panel/Ok": the tokenizer keeps that as one word,
      // and what remains after the @ is unquoted.
      target.path = Unquote(t.substr(1));
      ++at;
      return true;
    }
    if (t == "object") {
      if (at + 1 >= tokens_.size()) return Fail("object needs a path", error);
      target.kind = Target::Kind::Object;
      target.path = Unquote(tokens_[at + 1].raw);
      at += 2;
      return true;
    }
    const bool ground = t == "ground";
    if (ground) ++at;
    double x = 0, y = 0;
    if (at + 1 < tokens_.size() && ParseNumber(tokens_[at].raw, x) && ParseNumber(tokens_[at + 1].raw, y)) {
      target.kind = ground ? Target::Kind::Ground : Target::Kind::Point;
      target.point = {static_cast<float>(x), static_cast<float>(y)};
      at += 2;
      return true;
    }
    if (ground) return Fail("ground needs the world's X and Z", error);
    return Fail("expected a point X Y, @Widget/Path, object Path or ground X Z at \"" + t + "\"", error);
  }

  // opAt is the index of the operator; the value is all that follows it. Schedules, sources and
  // plain fields all end in this form.
  bool ParseComparison(size_t opAt, Expectation& e, std::string& error) {
    if (opAt >= tokens_.size() || !ParseCompareOp(tokens_[opAt].raw, e.op)) {
      return Fail("expected ==, !=, <, <=, >, >= or ~=" +
                      (opAt < tokens_.size() ? " at \"" + tokens_[opAt].raw + "\"" : std::string()),
                  error);
    }
    std::string value = Rest(opAt + 1);
    // "... within 0.5" gives an approximate comparison its tolerance.
    if (tokens_.size() >= opAt + 4 && tokens_[tokens_.size() - 2].raw == "within") {
      double tolerance = 0;
      if (!ParseNumber(tokens_.back().raw, tolerance) || tolerance < 0)
        return Fail("within needs a number", error);
      if (e.op != CompareOp::Approx) return Fail("within goes with ~= only", error);
      e.tolerance = tolerance;
      // The value ends where "within" begins, so the blanks between the two are still on it and
      // are trimmed below.
      value =
          line_.substr(tokens_[opAt + 1].begin, tokens_[tokens_.size() - 2].begin - tokens_[opAt + 1].begin);
      while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.pop_back();
    }
    if (value.empty()) return Fail("expected a value after " + tokens_[opAt].raw, error);
    if (!ParseValue(value, e.expected)) return Fail("cannot read the value " + value, error);
    return true;
  }

  // Tries the forms from the most specific to the most general: log, a named source, schedules, a
  // state of an object, and last a field compared with a value. The order settles double meanings:
  // a first word that names a source is read as one, even where an object has the same name.
  bool ParseExpect(std::string& error) {
    Expectation& e = step.expect;
    size_t at = 1;
    if (at < tokens_.size() && tokens_[at].raw == "no") {
      e.negated = true;
      ++at;
      // Negation exists for log checks only, so the forms after the log branch always begin at
      // token 1.
      if (at >= tokens_.size() || tokens_[at].raw != "log") return Fail("expect no needs log", error);
    }
    if (at >= tokens_.size()) return Fail("expect needs something to check", error);
    const std::string& first = tokens_[at].raw;
    if (first == "log") {
      e.kind = Expectation::Kind::Log;
      ++at;
      if (at < tokens_.size() && tokens_[at].raw == "contains") {
        e.contains = true;
        ++at;
      }
      // The text must be the last token and quoted. The count is tested first, which keeps the
      // index valid when nothing follows "log".
      if (at + 1 != tokens_.size() || tokens_[at].raw.front() != '"') {
        return Fail("expect log needs one quoted text", error);
      }
      e.text = Unquote(tokens_[at].raw);
      return true;
    }
    if (FindExpectationSource(first)) {
      e.kind = Expectation::Kind::Source;
      e.source = first;
      if (at + 1 >= tokens_.size()) return Fail("expect " + first + " needs a path", error);
      e.sourcePath = Unquote(tokens_[at + 1].raw);
      return ParseComparison(at + 2, e, error);
    }
    if (tokens_.size() > at + 2 && tokens_[at + 1].raw == "schedules") {
      // expect PATH schedules METHOD OP N: the object's repeating calls of that method.
      e.kind = Expectation::Kind::Schedules;
      e.objectPath = Unquote(first);
      e.fieldPath = tokens_[at + 2].raw;
      return ParseComparison(at + 3, e, error);
    }
    // Two words that match no state fall through to the field form, which then reports what is
    // missing.
    if (tokens_.size() == at + 2) {
      static const std::pair<const char*, Expectation::Kind> checks[] = {
          {"exists", Expectation::Kind::Exists},
          {"missing", Expectation::Kind::Missing},
          {"active", Expectation::Kind::Active},
          {"inactive", Expectation::Kind::Inactive}};
      for (const auto& [word, kind] : checks) {
        if (tokens_[at + 1].raw == word) {
          e.kind = kind;
          e.objectPath = Unquote(first);
          return true;
        }
      }
    }
    e.kind = Expectation::Kind::Value;
    if (!SplitReference(first, e.objectPath, e.fieldPath)) {
      return Fail("expect needs OBJECT.field OP VALUE, OBJECT exists|missing|active|inactive, or log \"...\"",
                  error);
    }
    return ParseComparison(at + 1, e, error);
  }

  // A copy, because the offsets in tokens_ and contentEnd_ refer to exactly this text.
  std::string line_;
  std::vector<Token> tokens_;
  size_t contentEnd_ = 0;
};

}  // namespace

bool ParseScenario(const std::string& text, const std::string& file, Scenario& out, std::string& error) {
  // Cleared first, so nothing of an earlier scenario is left. After a failure, out holds the steps
  // read before the faulty line.
  out = Scenario{};
  out.file = file;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Never goes back to false, unlike game, which closes again after a kill or restart.
  bool started = false;
  // Whether the game is closed at this line: it is before the first start and after a kill or a
  // restart. After `kill after N writes` the kill may come at any later step, so whether a line
  // finds the game closed is known only when it runs, and left to the runner until the next
  // kill or restart.
  enum class Game { Closed, Open, Unknown } game = Game::Closed;
  int killWaits = 0;  // the line of a kill after N writes still to come
  while (std::getline(in, line)) {
    ++number;
    // getline removes only the line feed, so a file with Windows line ends would keep a carriage
    // return on each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    LineParser parser(line, number);
    std::string why;
    if (!parser.Parse(why)) {
      // The line and what the parser quotes of it are the file's own bytes: printed escaped and cut.
      error = file + ":" + std::to_string(number) + ": " + engine::Printable(why, kQuotedBytes) + "\n  " +
              engine::Printable(line, kQuotedBytes);
      return false;
    }
    if (parser.step.text.empty()) continue;
    const Step::Kind kind = parser.step.kind;
    if (IsSetUp(kind) && started) {
      error = file + ":" + std::to_string(number) + ": " + engine::Printable(parser.step.text, kQuotedBytes) +
              " belongs before the game starts (before the first action)\n  " +
              engine::Printable(line, kQuotedBytes);
      return false;
    }
    // Only a game known to be open is refused; Unknown passes because the awaited kill may already
    // have happened by then.
    if (NeedsGameClosed(kind) && game == Game::Open) {
      error = file + ":" + std::to_string(number) + ": " + engine::Printable(parser.step.text, kQuotedBytes) +
              " needs the game closed (before the first action, or after kill or restart)\n  " +
              engine::Printable(line, kQuotedBytes);
      return false;
    }
    // The order checks above look at the state before this step, and the step's own effect is
    // applied from here on.
    if (StartsGame(parser.step)) {
      started = true;
      game = killWaits ? Game::Unknown : Game::Open;
    }
    // One counted kill may wait at a time. A plain kill is still allowed meanwhile and takes the
    // branch below.
    if (kind == Step::Kind::Kill && parser.step.count > 0 && killWaits) {
      error = file + ":" + std::to_string(number) + ": a kill after writes already waits (line " +
              std::to_string(killWaits) + ")\n  " + engine::Printable(line, kQuotedBytes);
      return false;
    }
    // Both close the game for certain and end the wait for a counted kill, so the state is known
    // again.
    if (kind == Step::Kind::Restart || (kind == Step::Kind::Kill && parser.step.count == 0)) {
      game = Game::Closed;
      killWaits = 0;
    } else if (kind == Step::Kind::Kill) {
      killWaits = number;
      // A closed game stays closed until something starts it, and then killWaits makes it Unknown.
      // With "kill after 3 writes", "start", "record write ...", the state goes Closed, Unknown,
      // Unknown, and the write is let through.
      if (game == Game::Open) game = Game::Unknown;
    }
    // Moved out last, since the checks above still read parser.step.
    out.steps.push_back(std::move(parser.step));
  }
  return true;
}
