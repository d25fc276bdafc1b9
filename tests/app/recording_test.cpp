// --record and --monkey: the command line, what a recording holds, and that a recording made on
// saves of the player's own plays the same on a fresh folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/options.h"

namespace {
namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file under a folder with its bytes, by its path inside it.
// The folder's files but the temporary ones: a save keeps the file it replaced as the next save's
// temporary file, and a start removes them, so they tell how often the game started.
std::vector<std::pair<std::string, std::string>> Files(const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() != ".tmp")
      files.emplace_back(fs::relative(entry.path(), root).string(), ReadText(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("seabed-recording-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    SetDefaultContentDir(SEABED_CONTENT_DIR);
  }
  void TearDown() override { fs::remove_all(base); }

  int Run(const std::vector<std::string>& args) {
    AppOptions options;
    std::string error;
    EXPECT_TRUE(ParseCommandLine(args, options, error)) << error;
    std::ostringstream o, e;
    const int code = RunHeadless(options, o, e);
    printed = o.str() + e.str();
    return code;
  }

  fs::path base;
  std::string printed;
};

TEST(RecordingOptions, TheMonkeyAndTheRecordingRefuseWhatTheyCannotDo) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--headless", "--monkey", "1"}, "--monkey needs --data-dir"},
      {{"--monkey", "1", "--data-dir", "d"}, "--monkey goes with --headless"},
      {{"--headless", "--monkey", "1", "--frames", "5", "--data-dir", "d"}, "--monkey goes with --headless"},
      {{"--headless", "--monkey", "x", "--data-dir", "d"}, "--monkey needs a whole number"},
      {{"--headless", "--monkey", "1", "--days", "0", "--data-dir", "d"}, "--days needs a number of days"},
      {{"--record", "r.scn", "--screenshot", "s.png"}, "--record does not go with --screenshot"},
  };
  for (const auto& [args, message] : refused) {
    AppOptions options;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, options, error)) << args[0];
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  AppOptions options;
  std::string error;
  ASSERT_TRUE(
      ParseCommandLine({"--headless", "--monkey", "7", "--days", "2.5", "--data-dir", "d"}, options, error));
  EXPECT_EQ(options.mode, AppOptions::Mode::Monkey);
  EXPECT_EQ(*options.monkeySeed, 7u);
  EXPECT_EQ(options.days, 2.5);
}

// The recording keeps what the player did and leaves out what only looks: expectations and
// echoes go, a run of frames is one line, and a content folder is named where it lies.
TEST_F(RecordingTest, ARecordingHoldsWhatWasPlayedAndNothingThatOnlyLooks) {
  const fs::path scenario = base / "s.scn";
  std::ofstream(scenario) << "seed 9\nframes 2\nframes 3\nexpect clock frame == 5\necho hello\nclock +1h\n"
                             "wait 0.5\nrestart\nframes 1\n";
  ASSERT_EQ(Run({"--headless", "--scenario", scenario.string(), "--data-dir", (base / "d").string(),
                 "--fresh", "--record", (base / "r.scn").string()}),
            0)
      << printed;
  const std::string recording = ReadText(base / "r.scn");
  EXPECT_NE(
      recording.find("seed 1\ntimezone +0m\nclock set 2026-03-02T09:00:00Z\nseed 9\nframes 5\nclock +1h\n"
                     "wait 0.5\nrestart\nframes 1\n"),
      std::string::npos)
      << recording;
  EXPECT_EQ(recording.find("expect"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("echo"), std::string::npos) << recording;
}

// A session played on saves that were there before starts its recording with them, so the
// recording played on a fresh folder ends with the very same files.
TEST_F(RecordingTest, ARecordingOfAnOldSaveCarriesItsRecords) {
  const fs::path scenario = base / "s.scn";
  std::ofstream(scenario) << "wait 4\nclock +1h\nwait 1\n";
  const std::string before = (base / "before").string();
  ASSERT_EQ(Run({"--headless", "--scenario", scenario.string(), "--data-dir", before, "--fresh"}), 0)
      << printed;
  ASSERT_EQ(Run({"--headless", "--scenario", scenario.string(), "--data-dir", before, "--record",
                 (base / "r.scn").string()}),
            0)
      << printed;
  EXPECT_NE(ReadText(base / "r.scn").find("record write Player {\"$type\""), std::string::npos);
  ASSERT_EQ(Run({"--headless", "--scenario", (base / "r.scn").string(), "--data-dir",
                 (base / "replay").string(), "--fresh"}),
            0)
      << printed;
  EXPECT_EQ(Files(base / "replay"), Files(before));
}

// A broken rule is found, printed with the seed and the step, and the recording ends with the
// line that fails on it: a save whose building does not exist.
TEST_F(RecordingTest, AFaultLeavesARecordingThatFailsWhereItShows) {
  const fs::path data = base / "d";
  const fs::path scenario = base / "old.scn";
  std::ofstream(scenario) << "record write Placements/Nobody_3 {\"$type\": \"DataStructures+PlacementData\", "
                             "\"Id\": \"Nobody_3\", \"Position\": [{\"f32\": \"0x00000000\"}, "
                             "{\"f32\": \"0x00000000\"}, {\"f32\": \"0x00000000\"}], \"IsFlip\": false}\n";
  ASSERT_EQ(Run({"--headless", "--scenario", scenario.string(), "--data-dir", data.string(), "--fresh"}), 0)
      << printed;
  const fs::path recording = base / "m.scn";
  EXPECT_EQ(Run({"--headless", "--monkey", "3", "--days", "1", "--data-dir", data.string(), "--record",
                 recording.string()}),
            1);
  EXPECT_NE(printed.find("monkey 3: FAULT at step"), std::string::npos) << printed;
  EXPECT_NE(printed.find("the record \"Placements/Nobody_3\" has no owner \"Nobody_3\""), std::string::npos)
      << printed;
  const std::string text = ReadText(recording);
  EXPECT_NE(text.find("record write Placements/Nobody_3 "), std::string::npos);
  EXPECT_TRUE(text.ends_with("expect invariants all == []\n")) << text;
  EXPECT_EQ(Run({"--headless", "--scenario", recording.string(), "--data-dir", (base / "replay").string(),
                 "--fresh"}),
            1);
  EXPECT_NE(printed.find("FAILED: expect invariants all == []"), std::string::npos) << printed;
}

}  // namespace
