/*
 * Runs the records command inside the test process and checks its exit code and what it prints to
 * each stream. The reference is a folder of record files in which a binary .data file and a .json
 * file share a stem: dump must turn the first into the second, and write must turn the second back
 * into the first, byte for byte. The other tests feed it wrong arguments, broken input and special
 * files, and check that a refused write leaves nothing behind. Files the tests make go to a
 * temporary folder that is removed after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/records_tool.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(SEABED_TEST_DATA_DIR) / "nrbf";

// Binary mode keeps the bytes as they are, which the comparisons of .data files need. A file that
// cannot be opened reads as an empty string, so a missing output shows up as a difference and not
// as an exception.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

// Takes the words that would follow "records" on the command line. Both streams are captured
// apart, so a test can tell a result on stdout from a complaint on stderr.
ToolRun Records(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunRecordsCommand(args, out, err);
  return {code, out.str(), err.str()};
}

class RecordsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps two runs of the tests at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("seabed-tool-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(RecordsTool, DumpPrintsThePeersJson) {
  for (const char* stem :
       {"ProcessData-typical", "OrderData-edge", "InventoryData-nulls", "CreatureTokenData-edge"}) {
    const ToolRun run = Records({"dump", (kCorpus / (std::string(stem) + ".data")).string()});
    EXPECT_EQ(run.code, 0) << run.err;
    // The whole text is compared, so spacing, key order and the final newline count as well as the
    // values.
    EXPECT_EQ(run.out, ReadText(kCorpus / (std::string(stem) + ".json"))) << stem;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(RecordsTool, ReadableDumpShowsFloatsDatesAndKindsAsWords) {
  // Whole floats keep their ".0", so a reader can tell them from integers, and the position stays
  // on one line.
  EXPECT_EQ(Records({"dump", "--readable", (kCorpus / "PlacementData-typical.data").string()}).out,
            "{\n"
            "  \"$type\": \"DataStructures+PlacementData\",\n"
            "  \"Id\": \"house_01\",\n"
            "  \"Position\": [12.5, 0.0, -3.25],\n"
            "  \"IsFlip\": false\n"
            "}\n");
  // Edge values the readable form must not blur: all seven digits of a 100 ns tick, the three
  // kinds of time (UTC, local, none), the sign of a negative zero, and NaN, which stands in quotes
  // because JSON has no number for it.
  struct Case {
    const char* stem;
    const char* line;
  } cases[] = {
      {"ProcessData-typical", "\"Time\": \"2024-03-15T12:34:56.1234567Z\""},
      {"ProcessData-time-local", "\"Time\": \"2024-07-01T09:30:00.0000001 local time\""},
      {"ProcessData-time-min", "\"Time\": \"0001-01-01T00:00:00 (no time zone)\""},
      {"ProcessData-time-max", "\"Time\": \"9999-12-31T23:59:59.9999999 (no time zone)\""},
      {"CreatureTokenData-float-negzero", "\"EXP\": -0.0"},
      {"PlacementData-float-nanbits", "\"Position\": [\"NaN\", \"NaN\", \"NaN\"]"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Records({"dump", "--readable", (kCorpus / (std::string(c.stem) + ".data")).string()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.stem << ":\n" << run.out;
  }
}

TEST_F(RecordsTool, WriteMakesTheRecordTheJsonDescribes) {
  // Built by Add in .NET, so the bytes are BinaryFormatter's own.
  for (const char* stem : {"InventoryData-typical", "OrderData-many", "PlacementData-float-nanbits"}) {
    const fs::path out = dir / (std::string(stem) + ".data");
    const ToolRun run = Records({"write", (kCorpus / (std::string(stem) + ".json")).string(), out.string()});
    // Stops the test here on failure, as the lines below read the file this run should have
    // written.
    ASSERT_EQ(run.code, 0) << run.err;
    // The nanbits stem is the hard one: its bytes come back only if the plain JSON carries the
    // exact bits of each NaN, which the word "NaN" of the readable dump could not do.
    EXPECT_EQ(ReadText(out), ReadText(kCorpus / (std::string(stem) + ".data"))) << stem;
    EXPECT_EQ(Records({"dump", out.string()}).out, ReadText(kCorpus / (std::string(stem) + ".json")));
  }
}

TEST_F(RecordsTool, ErrorsGoToStderrWithANonZeroCode) {
  std::ofstream(dir / "garbage.data") << "\x00\x01\x00\x00\x00zzzz";
  std::ofstream(dir / "bad.json") << R"({"$type": "DataStructures+PlayerData", "Level": "high"})";
  // Code 2 means the command line itself was wrong and usage is printed; code 1 means the command
  // was understood but a file could not be read, parsed or created. A value of the wrong type is
  // named by its JSON path, here $.Level.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{}, 2, "usage"},
      {{"dump"}, 2, "usage"},
      {{"dump", "--pretty", (kCorpus / "ProcessData-typical.data").string()}, 2, "usage"},
      {{"frobnicate", "x"}, 2, "usage"},
      {{"dump", (dir / "missing.data").string()}, 1, "cannot open"},
      {{"dump", (dir / "garbage.data").string()}, 1, "at offset"},
      {{"write", (dir / "bad.json").string(), (dir / "out.data").string()}, 1, "$.Level"},
      {{"write", (dir / "missing.json").string(), (dir / "out.data").string()}, 1, "cannot open"},
      {{"write", (kCorpus / "PlayerData-typical.json").string(), (dir / "no/such/dir/out.data").string()},
       1,
       "cannot create"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Records(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // Two of the cases name this output but fail on their input, so the output must not have been
  // created, not even empty.
  EXPECT_FALSE(fs::exists(dir / "out.data"));
}

// A FIFO or a folder where a file belongs fails at once with one line: opening a FIFO for
// reading would wait for a writer for ever, and a folder is no record.
TEST_F(RecordsTool, SpecialFilesAreRefusedWithoutBlocking) {
  const fs::path fifo = dir / "pipe";
  // Without a real FIFO the cases below would fail for another reason, so the test stops here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = dir / "folder.data";
  fs::create_directories(folder);
  const std::string json = (kCorpus / "PlayerData-typical.json").string();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"dump", fifo.string()}, "is a FIFO, not a regular file"},
      {{"dump", folder.string()}, "is a directory, not a regular file"},
      {{"write", fifo.string(), (dir / "out.data").string()}, "is a FIFO, not a regular file"},
      {{"write", json, fifo.string()}, "is a FIFO, not a regular file"},
      {{"write", json, folder.string()}, "is a directory, not a regular file"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Records(c.args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Writing a new file and renaming it over the target would replace the FIFO, so the target's
  // type has to be checked before that.
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO is not replaced";
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(dir / "out.data"));
}

}  // namespace
