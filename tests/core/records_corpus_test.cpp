// The corpus under tests/data/nrbf was written by .NET's BinaryFormatter (the peer in
// tests/peer), each X.data with the canonical JSON of its object in X.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
