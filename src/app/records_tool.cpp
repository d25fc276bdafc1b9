#include "app/records_tool.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/record_schema.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"

namespace {

constexpr size_t kMaxFileBytes = engine::nrbf::ReadLimits{}.maxInputBytes;
constexpr size_t kMaxMessageBytes = 1000;

int Usage(std::ostream& err) {
  err << "usage: seabed records dump FILE\n"
         "       seabed records write JSON FILE\n";
  return 2;
}

// One line of an error: what a file or its path holds is escaped (a hostile record may name a
// class with a terminal's control codes) and cut.
int Fail(std::ostream& err, const std::string& problem) {
  err << "seabed records: " << engine::Printable(problem, kMaxMessageBytes) << "\n";
  return 1;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!engine::ReadFileBytes(path, kMaxFileBytes, bytes, problem)) return Fail(err, problem);
  engine::nrbf::AnyObject record;
  engine::nrbf::Error error;
  if (!records::Deserialize(bytes, nullptr, record, error)) return Fail(err, path + ": " + error.ToString());
  out << engine::nrbf::ToCanonicalJson(*record.type(), record.get());
  return out ? 0 : 1;
}

int Write(const std::string& jsonPath, const std::string& path, std::ostream& err) {
  std::vector<uint8_t> text;
  std::string problem;
  if (!engine::ReadFileBytes(jsonPath, kMaxFileBytes, text, problem)) return Fail(err, problem);
  std::vector<uint8_t> bytes;
  if (!RecordBytesFromJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), bytes,
                           problem))
    return Fail(err, jsonPath + ": " + problem);
  if (!engine::WriteFileAtomic(path, bytes, problem)) return Fail(err, problem);
  return 0;
}

}  // namespace

bool RecordBytesFromJson(std::string_view json, std::vector<uint8_t>& bytes, std::string& error) {
  engine::nrbf::AnyObject record;
  if (!engine::nrbf::FromCanonicalJson(json, records::Schema(), record, error)) return false;
  engine::nrbf::Error problem;
  if (records::Serialize(*record.type(), record.get(), bytes, problem)) return true;
  error = problem.message;
  return false;
}

int RunRecordsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out, err);
  if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2], err);
  return Usage(err);
}
