/*
 * Converts single record files to JSON text and back from the command line. Both directions pass
 * through the canonical JSON form: dump deserializes the file and prints that form, or a readable
 * rendering built by parsing it again, while write turns the JSON into record bytes and stores
 * them. The readable rendering goes one way, since its floats and dates no longer have the shape
 * the parser of the canonical form is given. Each command returns the process result, and problems
 * with input files are reported through one function that escapes and cuts them.
 */
#include "app/records_tool.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/records/record_schema.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"
#include "platform/time.h"

namespace {

constexpr size_t kMaxFileBytes = engine::nrbf::ReadLimits{}.maxInputBytes;
constexpr size_t kMaxMessageBytes = 1000;

int Usage(std::ostream& err) {
  err << "usage: seabed records dump [--readable] FILE\n"
         "       seabed records write JSON FILE\n";
  return 2;
}

// One line of an error: what a file or its path holds is escaped (a hostile record may name a
// class with a terminal's control codes) and cut.
int Fail(std::ostream& err, const std::string& problem) {
  err << "seabed records: " << engine::Printable(problem, kMaxMessageBytes) << "\n";
  return 1;
}

// The readable form, made from the canonical one: a float as the shortest decimal that reads
// back as the same float (NaN and infinities as words), a date as ISO 8601 with its kind, lists
// of plain values on one line. Only for people: it does not keep NaN payloads and is not read back.
using Ordered = nlohmann::ordered_json;

bool IsFloat(const Ordered& j) {
  // The size test keeps a record object that merely has an f32 member among others from being
  // printed as a number.
  return j.is_object() && j.size() == 1 && j.contains("f32") && j["f32"].is_string();
}
bool IsDate(const Ordered& j) {
  return j.is_object() && j.size() == 2 && j.contains("ticks") && j.contains("kind") &&
         j["ticks"].is_number_integer() && j["kind"].is_string();
}

std::string FloatText(const Ordered& j) {
  // The hex text holds the float's bits, so 3dcccccd prints as 0.1. NaN and the infinities leave
  // early with their quotes already on, because JSON has no number for them.
  const float f =
      std::bit_cast<float>(static_cast<uint32_t>(std::stoul(j["f32"].get<std::string>(), nullptr, 16)));
  if (std::isnan(f)) return "\"NaN\"";
  if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
  std::string text(buffer, end);
  // Whole numbers keep a decimal point, so a float never reads as an integer field.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string DateText(const Ordered& j) {
  const int64_t ticks = j["ticks"].get<int64_t>();
  const std::string kind = j["kind"].get<std::string>();
  // Ticks outside the range of DateTime have no calendar date, so the raw ticks and kind are shown
  // instead.
  if (ticks < 0 || ticks > engine::DateTime::MaxTicks) return j.dump();
  const engine::DateTime time(ticks, engine::DateTimeKind::Unspecified);
  const engine::LocalDate date = time.Date();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month, date.day,
                time.Hour(), time.Minute(), time.Second());
  std::string text = buffer;
  // The part below a second is padded to seven digits and loses its trailing zeros: 5000000
  // becomes ".5000000" and then ".5". Since the fraction is not zero, a digit is always left after
  // the point.
  if (const int64_t fraction = ticks % engine::TimeSpan::TicksPerSecond; fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%07lld", static_cast<long long>(fraction));
    std::string digits = buffer;
    digits.erase(digits.find_last_not_of('0') + 1);
    text += digits;
  }
  text += kind == "Utc" ? "Z" : kind == "Local" ? " local time" : " (no time zone)";
  return Ordered(text).dump();
}

bool Inline(const Ordered& j) {
  return IsFloat(j) || IsDate(j) || !j.is_structured() || j.empty();
}

// Appends j at the current end of out. The caller has already written the indentation or key
// before it, so only the lines that follow are indented here, members by depth + 1 and the closing
// bracket by depth. Floats and dates are tested first because they are objects too and would
// otherwise be printed member by member.
void Readable(const Ordered& j, int depth, std::string& out) {
  const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
  if (IsFloat(j)) {
    out += FloatText(j);
  } else if (IsDate(j)) {
    out += DateText(j);
  } else if (j.is_object() && !j.empty()) {
    out += "{\n";
    for (auto it = j.begin(); it != j.end(); ++it) {
      out += indent + Ordered(it.key()).dump() + ": ";
      Readable(it.value(), depth + 1, out);
      out += std::next(it) == j.end() ? "\n" : ",\n";
    }
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + "}";
  } else if (j.is_array() && !j.empty()) {
    // One element that needs several lines puts the whole list on separate lines; [1, 2, 3] stays
    // on one.
    const bool oneLine = std::all_of(j.begin(), j.end(), Inline);
    out += oneLine ? "[" : "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      if (!oneLine) out += indent;
      Readable(j[i], depth + 1, out);
      if (i + 1 < j.size()) out += oneLine ? ", " : ",\n";
    }
    out += oneLine ? "]" : "\n" + std::string(static_cast<size_t>(depth) * 2, ' ') + "]";
  } else {
    // The replace handler puts a substitute character for bytes that are not UTF-8, where the
    // default would throw.
    out += j.dump(-1, ' ', false, Ordered::error_handler_t::replace);
  }
}

std::string ReadableJson(const std::string& canonical) {
  const Ordered tree = Ordered::parse(canonical, nullptr, false);
  if (tree.is_discarded()) return canonical;  // text that is not UTF-8: the exact form shows it
  std::string out;
  Readable(tree, 0, out);
  return out + "\n";
}

int Dump(const std::string& path, bool readable, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!engine::ReadFileBytes(path, kMaxFileBytes, bytes, problem)) return Fail(err, problem);
  engine::nrbf::AnyObject record;
  engine::nrbf::Error error;
  if (!records::Deserialize(bytes, nullptr, record, error)) return Fail(err, path + ": " + error.ToString());
  const std::string canonical = engine::nrbf::ToCanonicalJson(*record.type(), record.get());
  out << (readable ? ReadableJson(canonical) : canonical);
  // A stream that failed while printing, for example on a full disk, gives a non-zero result.
  return out ? 0 : 1;
}

int Write(const std::string& jsonPath, const std::string& path, std::ostream& err) {
  std::vector<uint8_t> text;
  std::string problem;
  if (!engine::ReadFileBytes(jsonPath, kMaxFileBytes, text, problem)) return Fail(err, problem);
  std::vector<uint8_t> bytes;
  // The JSON is converted completely before the target is touched, so a fault in it leaves an
  // existing file at that path as it was.
  if (!RecordBytesFromJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), bytes,
                           problem))
    return Fail(err, jsonPath + ": " + problem);
  if (!engine::WriteFileAtomic(path, bytes, problem)) return Fail(err, problem);
  return 0;
}

}  // namespace

bool RecordBytesFromJson(std::string_view json, std::vector<uint8_t>& bytes, std::string& error) {
  engine::nrbf::AnyObject record;
  // The JSON parser fills error itself; the serializer reports through its own error type, whose
  // message is copied over below.
  if (!engine::nrbf::FromCanonicalJson(json, records::Schema(), record, error)) return false;
  engine::nrbf::Error problem;
  if (records::Serialize(*record.type(), record.get(), bytes, problem)) return true;
  error = problem.message;
  return false;
}

// The forms are told apart by the exact number of words, so a surplus or missing argument ends in
// the usage text and result 2.
int RunRecordsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1], false, out, err);
  if (args.size() == 3 && args[0] == "dump" && args[1] == "--readable") return Dump(args[2], true, out, err);
  if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2], err);
  return Usage(err);
}
