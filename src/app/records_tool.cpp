#include "app/records_tool.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/record_schema.h"
#include "platform/data_dir.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"

namespace {

constexpr size_t kMaxFileBytes = engine::nrbf::ReadLimits{}.maxInputBytes;

int Usage(std::ostream& err) {
  err << "usage: seabed records dump FILE\n"
         "       seabed records write JSON FILE\n";
  return 2;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!engine::ReadFileBytes(path, kMaxFileBytes, bytes, problem)) {
    err << "seabed records: " << problem << "\n";
    return 1;
  }
  engine::nrbf::AnyObject record;
  engine::nrbf::Error error;
  if (!records::Deserialize(bytes, nullptr, record, error)) {
    err << "seabed records: " << path << ": " << error.ToString() << "\n";
    return 1;
  }
  out << engine::nrbf::ToCanonicalJson(*record.type(), record.get());
  return out ? 0 : 1;
}

int Write(const std::string& jsonPath, const std::string& path, std::ostream& err) {
  std::vector<uint8_t> text;
  std::string problem;
  if (!engine::ReadFileBytes(jsonPath, kMaxFileBytes, text, problem)) {
    err << "seabed records: " << problem << "\n";
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (!RecordBytesFromJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), bytes,
                           problem)) {
    err << "seabed records: " << jsonPath << ": " << problem << "\n";
    return 1;
  }
  if (!engine::WriteFileAtomic(path, bytes, problem)) {
    err << "seabed records: " << problem << "\n";
    return 1;
  }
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
