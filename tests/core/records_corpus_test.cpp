// The corpus under tests/data/nrbf was written by .NET's BinaryFormatter (the peer in
// tests/peer), each X.data with the canonical JSON of its object in X.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/records/record_schema.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(SEABED_TEST_DATA_DIR) / "nrbf")) {
    if (entry.path().extension() == ".data") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// We keep no instance identity: equal strings are written once and referred to after, and an
// object reachable twice is written twice. So our bytes differ where .NET wrote equal strings
// as distinct instances or one object in several places; everything else must match.
bool HasSharedInstances(const std::string& stem) {
  static const char* kShared[] = {"-string-copy", "DailyTasksData-many", "-shared", "-edge"};
  for (const char* s : kShared) {
    if (stem.find(s) != std::string::npos) return true;
  }
  return false;
}

TEST(RecordsCorpus, EveryPeerFileReadsToThePeersJson) {
  const auto files = CorpusFiles();
  ASSERT_GE(files.size(), 50u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const auto bytes = ReadBytes(path);
    engine::nrbf::AnyObject record;
    engine::nrbf::Error error;
    ASSERT_TRUE(records::Deserialize(bytes, nullptr, record, error)) << error.ToString();
    fs::path json = path;
    json.replace_extension(".json");
    EXPECT_EQ(engine::nrbf::ToCanonicalJson(*record.type(), record.get()), ReadText(json));
  }
}

// The one-pass reader takes every file BinaryFormatter lays out plainly and gives what the
// general reader gives; only an object reachable twice sends it to the general reader.
TEST(RecordsCorpus, TheOnePassReaderAgreesWithTheGeneralOne) {
  engine::nrbf::Reader direct(records::Schema());
  engine::nrbf::ReadLimits generalOnly;
  generalOnly.direct = false;
  engine::nrbf::Reader general(records::Schema(), generalOnly);
  std::vector<std::string> indirect;
  for (const auto& path : CorpusFiles()) {
    SCOPED_TRACE(path.filename().string());
    const auto bytes = ReadBytes(path);
    engine::nrbf::AnyObject a, b;
    engine::nrbf::Error error;
    ASSERT_TRUE(direct.Read(bytes, a, error)) << error.ToString();
    ASSERT_TRUE(general.Read(bytes, b, error)) << error.ToString();
    EXPECT_FALSE(general.lastReadDirect());
    EXPECT_EQ(engine::nrbf::ToCanonicalJson(*a.type(), a.get()),
              engine::nrbf::ToCanonicalJson(*b.type(), b.get()));
    if (!direct.lastReadDirect()) indirect.push_back(path.stem().string());
  }
  EXPECT_EQ(indirect,
            (std::vector<std::string>{"BakeryData-shared", "BuildData-edge", "CreatureCenterData-shared"}));
}

// The one-pass reader reads most list elements in a tight loop, which hands any element of
// another form (a null name, a name met before, a long or non-ASCII one) to the element-by-element
// path and takes up the rest again; and it recognises the start of a stream it has read before.
// Whatever the mix, it reads what the general reader reads, and a start it knows followed by
// bytes it does not is still refused.
TEST(RecordsCorpus, TheOnePassReaderHandsUnusualElementsOnAndKnowsStartsApart) {
  DataStructures::InventoryData inventory;
  const std::vector<std::optional<std::string>> names = {
      "wheat", "corn", std::nullopt, "wheat", std::string(200, 'k'), "\xc3\xa9pice", "kelp", "", "salt"};
  for (size_t i = 0; i < names.size(); ++i) {
    auto item = std::make_unique<DataStructures::InventoryData::Item>();
    item->Name = names[i];
    item->Amount = static_cast<int32_t>(i) - 2;
    inventory.Items.Add(std::move(item));
  }
  DataStructures::ProcessData process("field_01", true);
  std::vector<uint8_t> inventoryBytes, processBytes;
  engine::nrbf::Error error;
  ASSERT_TRUE(records::Serialize(inventory, inventoryBytes, error)) << error.ToString();
  ASSERT_TRUE(records::Serialize(process, processBytes, error)) << error.ToString();

  engine::nrbf::Reader direct(records::Schema());
  engine::nrbf::ReadLimits generalOnly;
  generalOnly.direct = false;
  engine::nrbf::Reader general(records::Schema(), generalOnly);
  // Each class twice, in turns: the second read of each starts from what the first one knew.
  for (const auto* bytes : {&inventoryBytes, &processBytes, &inventoryBytes, &processBytes}) {
    engine::nrbf::AnyObject a, b;
    ASSERT_TRUE(direct.Read(*bytes, a, error)) << error.ToString();
    EXPECT_TRUE(direct.lastReadDirect());
    ASSERT_TRUE(general.Read(*bytes, b, error)) << error.ToString();
    EXPECT_EQ(engine::nrbf::ToCanonicalJson(*a.type(), a.get()),
              engine::nrbf::ToCanonicalJson(*b.type(), b.get()));
  }
  engine::nrbf::AnyObject again;
  ASSERT_TRUE(direct.Read(inventoryBytes, again, error));
  EXPECT_EQ(engine::nrbf::ToCanonicalJson(*again.type(), again.get()),
            engine::nrbf::ToCanonicalJson(records::ClassOf<DataStructures::InventoryData>(), &inventory));

  // A known start, then every cut of what follows; and a known start with a flipped byte after.
  for (size_t cut = 1; cut < processBytes.size(); ++cut) {
    const std::vector<uint8_t> shorter(processBytes.begin(),
                                       processBytes.end() - static_cast<std::ptrdiff_t>(cut));
    engine::nrbf::AnyObject out;
    EXPECT_FALSE(direct.Read(shorter, out, error)) << cut;
    EXPECT_FALSE(out);
  }
  std::vector<uint8_t> flipped = processBytes;
  flipped[flipped.size() - 12] ^= 0x40;  // inside the members, past the start
  engine::nrbf::AnyObject a, b;
  const bool directRead = direct.Read(flipped, a, error);
  EXPECT_EQ(directRead, general.Read(flipped, b, error));
  if (directRead) {
    EXPECT_EQ(engine::nrbf::ToCanonicalJson(*a.type(), a.get()),
              engine::nrbf::ToCanonicalJson(*b.type(), b.get()));
  }
}

// A .NET program of another assembly name writes the same classes; the stream names that
// library in its BinaryLibrary record and inside every List`1 type name.
TEST(RecordsCorpus, AnyLibraryNameIsAccepted) {
  const std::string ours = "SeabedRecords, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // Of the same length, so that no length prefix moves.
  const std::string other = "GameSaveFiles, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
  ASSERT_EQ(ours.size(), other.size());
  for (const char* stem : {"InventoryData-typical", "OrderData-edge", "BuildData-typical"}) {
    SCOPED_TRACE(stem);
    const fs::path path = fs::path(SEABED_TEST_DATA_DIR) / "nrbf" / (std::string(stem) + ".data");
    const auto original = ReadBytes(path);
    std::string text(original.begin(), original.end());
    int replaced = 0;
    for (size_t at = text.find(ours); at != std::string::npos; at = text.find(ours, at)) {
      text.replace(at, ours.size(), other);
      ++replaced;
    }
    ASSERT_GE(replaced, 2);
    engine::nrbf::AnyObject record;
    engine::nrbf::Error error;
    ASSERT_TRUE(records::Deserialize(std::vector<uint8_t>(text.begin(), text.end()), nullptr, record, error))
        << error.ToString();
    fs::path json = path;
    json.replace_extension(".json");
    EXPECT_EQ(engine::nrbf::ToCanonicalJson(*record.type(), record.get()), ReadText(json));
  }
}

TEST(RecordsCorpus, WritingWhatWasReadGivesBinaryFormattersBytes) {
  int identical = 0;
  for (const auto& path : CorpusFiles()) {
    SCOPED_TRACE(path.filename().string());
    const auto bytes = ReadBytes(path);
    engine::nrbf::AnyObject record;
    engine::nrbf::Error error;
    ASSERT_TRUE(records::Deserialize(bytes, nullptr, record, error)) << error.ToString();
    std::vector<uint8_t> again;
    ASSERT_TRUE(records::Serialize(*record.type(), record.get(), again, error)) << error.ToString();
    const std::string stem = path.stem().string();
    if (HasSharedInstances(stem)) {
      // Still the same object graph.
      engine::nrbf::AnyObject back;
      ASSERT_TRUE(records::Deserialize(again, nullptr, back, error)) << error.ToString();
      EXPECT_EQ(engine::nrbf::ToCanonicalJson(*back.type(), back.get()),
                engine::nrbf::ToCanonicalJson(*record.type(), record.get()));
    } else {
      const auto diff = std::mismatch(bytes.begin(), bytes.end(), again.begin(), again.end());
      EXPECT_TRUE(bytes == again) << "first difference at offset " << (diff.first - bytes.begin()) << " of "
                                  << bytes.size();
      ++identical;
    }
  }
  EXPECT_GE(identical, 50);
}

}  // namespace
