// libFuzzer target for the save-file reader. Any input must be refused with a message or read;
// what is read must survive our writer, our reader and the JSON form unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/records/record_schema.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "nrbf_reader_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::nrbf::AnyObject record;
  engine::nrbf::Error error;
  if (!records::Deserialize(std::span<const uint8_t>(data, size), nullptr, record, error)) {
    if (error.message.empty()) Broken("refused without a message");
    if (error.offset > size) Broken("error offset past the end of the input");
    return 0;
  }
  const std::string json = engine::nrbf::ToCanonicalJson(*record.type(), record.get());

  // Whatever the one-pass reader accepted, the general reader must read alike.
  static engine::nrbf::Reader general(records::Schema(), [] {
    engine::nrbf::ReadLimits limits;
    limits.direct = false;
    return limits;
  }());
  engine::nrbf::AnyObject generalRecord;
  if (!general.Read(std::span<const uint8_t>(data, size), generalRecord, error))
    Broken("the general reader refuses");
  if (engine::nrbf::ToCanonicalJson(*generalRecord.type(), generalRecord.get()) != json) {
    Broken("the two readers disagree");
  }

  std::vector<uint8_t> bytes;
  if (!records::Serialize(*record.type(), record.get(), bytes, error))
    Broken("a record we read cannot be written");
  if (bytes.size() > engine::nrbf::ReadLimits{}.maxInputBytes)
    return 0;  // shared references expanded past the limit
  engine::nrbf::AnyObject again;
  if (!records::Deserialize(bytes, nullptr, again, error)) Broken("our own output cannot be read back");
  if (engine::nrbf::ToCanonicalJson(*again.type(), again.get()) != json)
    Broken("the record changed on a round trip");
  std::vector<uint8_t> twice;
  if (!records::Serialize(*again.type(), again.get(), twice, error) || twice != bytes) {
    Broken("writing the same record twice gave different bytes");
  }

  engine::nrbf::AnyObject parsed;
  std::string problem;
  if (!engine::nrbf::FromCanonicalJson(json, records::Schema(), parsed, problem))
    Broken("our JSON cannot be parsed");
  if (engine::nrbf::ToCanonicalJson(*parsed.type(), parsed.get()) != json)
    Broken("the JSON changed on a round trip");
  return 0;
}
