/*
 * Sends log text down one path: Keep escapes a line and stores it in a bounded list in memory,
 * then Show hands the stored copy to the sink, or to standard error when no sink is set. Debug
 * text is stored as well but reaches Show only while the verbose flag is on. The sink, the list
 * and the flag are process-wide state behind the static Log methods. Fatal stays outside this path
 * and writes straight to standard error.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// A function-local static is built on first use, so logging from another file's static initialiser
// finds a constructed sink.
std::function<void(const std::string&)>& SinkSlot() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
std::vector<std::string>& RecentLines() {
  static std::vector<std::string> lines;
  return lines;
}
constexpr size_t kRecentLimit = 512;
constexpr size_t kMaxLineBytes = 4096;

// The length of the UTF-8 sequence at `at` (1 to 4), or 0 when the bytes there are none.
size_t Utf8Length(std::string_view text, size_t at) {
  // Going through unsigned char matters: a plain char may be signed, and the range tests below
  // would then fail for bytes from 0x80 up.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  uint32_t point = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    point = lead & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop reads on, so a sequence cut off by the end of the text counts as
  // invalid.
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  // Smallest code point allowed per length, indexed by length. It rejects overlong forms: C0 AF
  // decodes to 0x2F, below 0x80.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  // The C1 controls (U+0080 to U+009F) steer some terminals as the C0 ones do.
  if (point <= 0x9F) return 0;
  return length;
}

std::string Escaped(std::string_view text, size_t maxBytes, bool escapeBackslash) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  size_t at = 0;
  // The limit counts escaped output, not input, and is tested between characters, so an escape or
  // UTF-8 sequence is never split and the result may pass it by up to three bytes.
  while (at < text.size() && out.size() < maxBytes) {
    const auto c = static_cast<unsigned char>(text[at]);
    const size_t length = Utf8Length(text, at);
    if (length > 1) {
      out.append(text.substr(at, length));
      at += length;
      continue;
    }
    ++at;
    // Must come before the printable test, which would otherwise copy the backslash unescaped.
    if (c == '\\' && escapeBackslash) {
      out += "\\\\";
    } else if (length == 1 && c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

bool verboseLog = false;

// Keeps the line, made one line, and gives it back.
const std::string& Keep(const std::string& text) {
  auto& recent = RecentLines();
  // Drops the older 256 lines in one go, so the costly shift to the front happens once per 256
  // lines rather than on each one.
  if (recent.size() >= kRecentLimit) recent.erase(recent.begin(), recent.begin() + kRecentLimit / 2);
  recent.push_back(Escaped(text, kMaxLineBytes, /*escapeBackslash=*/false));
  return recent.back();
}

void Show(const std::string& line) {
  if (SinkSlot()) {
    SinkSlot()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}
}  // namespace

std::string Printable(std::string_view text, size_t maxBytes) {
  return Escaped(text, maxBytes, /*escapeBackslash=*/true);
}

void Log::Line(const std::string& text) {
  Show(Keep(text));
}

void Log::Debug(const std::string& text) {
  // The reference points into the recent list and holds only until that list next changes.
  const std::string& line = Keep(text);
  if (verboseLog) Show(line);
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
  // abort need not flush streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
