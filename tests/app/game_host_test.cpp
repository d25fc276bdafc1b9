/*
 * Runs the whole game host against small throwaway content folders: directly through GameHost,
 * through scenario text, and through the headless command line. The fixture writes a one-object
 * scene holding a probe component, which counts its callbacks and input and can save, log and
 * schedule on request. Scenarios reach the probe by field and method name; what must outlive a
 * world is counted in a global that SetUp clears. Exit codes and printed messages are compared
 * closely, so their wording and line numbers are part of what is tested.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/game_host.h"
#include "app/headless.h"
#include "app/scenario_runner.h"
#include "game_registry.h"
#include "platform/clock.h"
#include "platform/content/content.h"
#include "platform/data_dir.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

// Kept outside the component because the tests read these totals after the world and its probes
// are gone, for example after Stop.
struct Counts {
  int awakes = 0, quits = 0, destroys = 0;
};
Counts gCounts;

// Counts its lifecycle and the touches and keys it sees, as game code reads them.
class HostProbe : public engine::Component {
 public:
  SEABED_COMPONENT(HostProbe)
  static void Describe(engine::Fields<HostProbe>& f) {
    f.add("label", &HostProbe::label);
    f.add("began", &HostProbe::began);
    f.add("ended", &HostProbe::ended);
    f.add("heldFrames", &HostProbe::heldFrames);
    f.add("lastTouch", &HostProbe::lastTouch);
    f.add("spaces", &HostProbe::spaces);
    f.add("saves", &HostProbe::saves);
    f.method("Announce", &HostProbe::Announce);
    f.method("SaveTwice", &HostProbe::SaveTwice);
    f.method("Poll", &HostProbe::Poll);
  }
  // The label from the scene is already set here: the log tests rely on the line "probe one
  // awake".
  void Awake() override {
    ++gCounts.awakes;
    engine::Log::Line("probe " + label + " awake");
  }
  void Update() override {
    auto& input = world().Get<engine::Input>();
    for (const engine::Touch& t : input.touches()) {
      if (t.phase == engine::TouchPhase::Began) ++began;
      if (t.phase == engine::TouchPhase::Ended) ++ended;
      // Counts one for each held touch in a frame, so two fingers held for one frame would add
      // two.
      if (t.phase == engine::TouchPhase::Stationary || t.phase == engine::TouchPhase::Moved) ++heldFrames;
      lastTouch = t.position;
    }
    if (input.GetKeyDown(engine::Key::Space)) ++spaces;
    // One save a frame, with the number counting down: saves = 3 writes frame3.dat, then
    // frame2.dat, then frame1.dat, and then stops.
    if (saves > 0) Save("frame" + std::to_string(saves--) + ".dat");
  }
  // Each save is two changes on disk: the temporary file and its rename.
  void Save(const std::string& name) {
    // The outcome is dropped here; the test of failing saves learns of it from what RunHeadless
    // prints and returns.
    std::string error;
    const uint8_t bytes[] = {'n', 'e', 'w'};
    if (auto* data = world().Find<engine::DataDirectory>()) data->Write(name, bytes, error);
  }
  // Makes four changes on disk within one call, which lets a kill land between the two files or
  // inside the second.
  void SaveTwice() {
    Save("a.dat");
    Save("b.dat");
  }
  // The callback does nothing, since only the number of schedules is tested. Calling this twice
  // leaves two schedules named Tick, not one.
  void Poll() {
    InvokeRepeating(
        "Tick", [] {}, 1, 1);
  }
  void OnApplicationQuit() override { ++gCounts.quits; }
  void OnDestroy() override { ++gCounts.destroys; }
  void Announce() { engine::Log::Line("announced " + label); }

  std::string label;
  int began = 0, ended = 0, heldFrames = 0, spaces = 0, saves = 0;
  engine::Vector2 lastTouch{};
};

// Gives each test its own folder, named after the test, with a scene of one "Probe" labelled
// "one". Tests that need another scene call WriteContent again before they start the game.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TypeRegistry::Global().Register<HostProbe>();
    engine::Log::SetSink([](const std::string&) {});
    // The counts are global, so without this a test would see the callbacks of the one before it.
    gCounts = {};
    base = fs::path(::testing::TempDir()) /
           ("host-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that never reached TearDown may have left.
    fs::remove_all(base);
    content = base / "content";
    data = base / "data";
    WriteContent(R"({"name": "Probe", "components": {"HostProbe": {"label": "one"}}})");
  }
  void TearDown() override {
    engine::Log::SetSink(nullptr);
    fs::remove_all(base);
  }

  // Takes the text of the scene's object list without its brackets. Opening an ofstream truncates
  // the file, so a later call replaces the scene, and each temporary stream is closed by the end
  // of its statement, so the files are complete on return.
  void WriteContent(const std::string& objects) {
    fs::create_directories(content / "scenes");
    std::ofstream(content / "settings.json") << R"({"scenes": ["scenes/main.json"]})";
    std::ofstream(content / "scenes/main.json") << R"({"objects": [)" + objects + "]}";
  }
  // Only names the data folder and does not create it, so a test can check whether the host did.
  HostOptions Options() {
    HostOptions o;
    o.contentDir = content;
    o.dataDir = data;
    return o;
  }
  // Plays a scenario text; returns the exit code, with what it printed in `out` and `err`.
  int Play(const std::string& text, ScenarioWindow* window = nullptr) {
    const fs::path file = base / "t.scn";
    std::ofstream(file) << text;
    std::ostringstream o, e;
    // Each play gets new options but names the same data folder, so files saved by one play are
    // there for the next one in the same test unless the test removes them.
    const int code = RunScenarioFile(file, Options(), o, e, window);
    out = o.str();
    err = e.str();
    return code;
  }
  // The start of a failure message for line n of the scenario, counted from 1. Faults found in the
  // text itself are printed without "FAILED" and are not built with this.
  std::string Line(int n) const { return (base / "t.scn").string() + ":" + std::to_string(n) + ": FAILED: "; }

  fs::path base, content, data;
  std::string out, err;
};

// Start has to leave a usable world, the marker file in the data folder and a clock that moves
// only by the frame times it is given.
TEST_F(HostTest, StartsSceneZeroOnTheDataDirectoryWithTheSimulatedClock) {
  GameHost host(Options());
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  engine::World& world = *host.world();
  ASSERT_NE(world.FindObject("Probe"), nullptr);
  EXPECT_EQ(world.clock.mode(), engine::Clock::Mode::Simulated);
  EXPECT_EQ(world.clock.UtcNow(), HostOptions::DefaultUtcStart());
  EXPECT_EQ(world.Get<engine::DataDirectory>().root(), data);
  EXPECT_TRUE(fs::exists(data / ".seabed-data"));
  host.RunFrame(0.5);
  // Exact equality is possible because the clock is simulated; the machine's time would not land
  // on exactly half a second.
  EXPECT_EQ(world.clock.UtcNow(), HostOptions::DefaultUtcStart() + engine::TimeSpan::FromSeconds(0.5));
}

// The key "lable" is not a registered field. The fault has to be found before a world exists, so
// no Awake may run.
TEST_F(HostTest, FaultyContentStartsNothing) {
  WriteContent(R"({"name": "Probe", "components": {"HostProbe": {"lable": "one"}}})");
  GameHost host(Options());
  std::string error;
  EXPECT_FALSE(host.Start(error));
  EXPECT_EQ(error, R"(scenes/main.json: object "Probe", HostProbe.lable: unknown field)");
  EXPECT_EQ(host.world(), nullptr);
  EXPECT_EQ(gCounts.awakes, 0);
}

TEST_F(HostTest, RestartQuitsTheOldWorldAndKeepsTheClockGoing) {
  GameHost host(Options());
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  // 90 frames of 1/60 s and then five hours put the clock well away from its start value, so a
  // restart that reset it would be noticed.
  for (int i = 0; i < 90; ++i)
    host.RunFrame(1.0 / 60);
  host.world()->clock.AdvanceUtc(engine::TimeSpan::FromHours(5));
  const engine::DateTime before = host.world()->clock.UtcNow();
  host.Restart();
  EXPECT_EQ(gCounts.quits, 1);
  EXPECT_EQ(gCounts.destroys, 1);
  // One Awake from the first start and one from the restart; the quit and the destroy belong to
  // the old world alone.
  EXPECT_EQ(gCounts.awakes, 2);
  EXPECT_EQ(host.restarts(), 1);
  // Restarting takes no game time, so the two times must be equal, not merely close.
  EXPECT_EQ(host.world()->clock.UtcNow(), before);
  EXPECT_EQ(host.world()->clock.frameCount, 0) << "the game clock starts again";
  EXPECT_EQ(host.world()->Get<engine::DataDirectory>().root(), data);
  host.Stop();
  EXPECT_EQ(gCounts.quits, 2);
  EXPECT_EQ(host.world(), nullptr);
}

// The marker file ".seabed-data" decides: a folder that has it may be emptied, while one with
// other files and no marker is refused.
TEST_F(HostTest, OnlyAnEmptyOrSeabedDataDirectoryIsEverEmptied) {
  std::string error;
  const fs::path fresh = base / "fresh";
  ASSERT_TRUE(PrepareDataDirectory(fresh, true, error)) << error;
  std::ofstream(fresh / "Player") << "x";
  fs::create_directories(fresh / "Processes");
  // The second call finds the marker left by the first, so it may delete both the file and the
  // folder, and the marker has to be there afterwards as well.
  ASSERT_TRUE(PrepareDataDirectory(fresh, true, error)) << error;
  EXPECT_FALSE(fs::exists(fresh / "Player"));
  EXPECT_FALSE(fs::exists(fresh / "Processes"));
  EXPECT_TRUE(fs::exists(fresh / ".seabed-data"));

  const fs::path someoneElses = base / "documents";
  fs::create_directories(someoneElses);
  std::ofstream(someoneElses / "thesis.txt") << "precious";
  EXPECT_FALSE(PrepareDataDirectory(someoneElses, true, error));
  EXPECT_EQ(error, "will not empty \"" + someoneElses.string() + "\": it is not a Seabed data directory");
  EXPECT_TRUE(fs::exists(someoneElses / "thesis.txt"));
  // The flag asks for emptying; with false nothing is deleted, so a foreign folder is accepted.
  EXPECT_TRUE(PrepareDataDirectory(someoneElses, false, error)) << "using it without --fresh is fine";
  EXPECT_TRUE(fs::exists(someoneElses / "thesis.txt"));
}

// Reads the repository's own content instead of the fixture's, and therefore needs the game's
// types registered as well as the probe.
TEST_F(HostTest, RepositoryContentChecksCleanWithTheGamesTypes) {
  RegisterGameTypes(engine::TypeRegistry::Global());
  engine::ContentSet set;
  std::string error;
  EXPECT_TRUE(engine::LoadAndCheckContent(SEABED_CONTENT_DIR, set, error)) << error;
  EXPECT_GE(set.scenes.size(), 2u) << "the loader and the game scene";
}

TEST_F(HostTest, ScenarioFeedsTouchesKeysAndFramesLikeAPlayer) {
  // Tap, press and drag each begin one touch, which makes the 3 checked after the drag. A press of
  // 0.5 s at 60 frames a second is held for about 30 frames.
  ASSERT_EQ(Play("tap 100 200\n"
                 "expect Probe.began == 1\n"
                 "expect Probe.ended == 1\n"
                 "press 10 20 for 0.5\n"
                 "expect Probe.heldFrames >= 30\n"
                 "expect Probe.lastTouch == [10, 20]\n"
                 "drag 0 0 to 300 600 over 0.25\n"
                 "expect Probe.lastTouch ~= [300, 600]\n"
                 "expect Probe.began == 3\n"
                 "key Space\n"
                 "expect Probe.spaces == 1\n"
                 "wait 1\n"
                 "expect clock frame >= 60\n"),
            0)
      << err;
  // The expect lines count as steps too: five actions and eight expectations make 13.
  EXPECT_NE(out.find("passed (13 steps"), std::string::npos) << out;
}

// Stands in for the desktop window: what the runner asks of it, in order.
class WindowProbe : public ScenarioWindow {
 public:
  bool Open(HostOptions& options, std::string& /*error*/) override {
    calls.push_back("open");
    // The options are passed by reference, so the window can set the screen size before the game
    // uses them.
    options.screen = std::pair{360, 640};
    return true;
  }
  void Show(engine::World& /*world*/) override { ++frames; }
  bool Shot(engine::World& /*world*/, const fs::path& file, std::string& error) override {
    calls.push_back("shot " + file.string() + " after " + std::to_string(frames));
    // The error is filled even when the shot succeeds, so the runner has to go by the return value
    // and not by whether the text is empty.
    error = "the disk is full";
    return file != "full.png";
  }
  std::vector<std::string> calls;
  int frames = 0;
};

TEST_F(HostTest, AScenarioInAWindowShowsEveryFrameAndTakesItsShotsThere) {
  WindowProbe window;
  // Three frames before the restart and two after make five shown in the window, while the game's
  // own frame count starts again and reads 2.
  ASSERT_EQ(Play("screen 100 100\nframes 3\nshot a.png\nrestart\nframes 2\nshot \"b c.png\"\n"
                 "expect clock frame == 2\n",
                 &window),
            0)
      << err;
  EXPECT_EQ(window.calls, (std::vector<std::string>{"open", "shot a.png after 3", "shot b c.png after 5"}))
      << "opened once; the restarted game keeps the window";
  EXPECT_NE(out.find("shot a.png\n"), std::string::npos) << out;

  // Only "full.png" is refused by the probe, and a shot that fails must end the scenario with 1.
  EXPECT_EQ(Play("frames 1\nshot full.png\n", &window), 1);
  EXPECT_EQ(err, Line(2) + "shot full.png\n  the picture was not saved: the disk is full\n");
  // Without a window the shots are skipped and the scenario plays on.
  EXPECT_EQ(Play("frames 1\nshot a.png\nexpect clock frame == 1\n"), 0) << err;
}

TEST_F(HostTest, FailedExpectationPrintsLineExpectedAndActual) {
  EXPECT_EQ(Play("frames 2\n# a comment\nexpect Probe.label == \"two\"\nexpect Probe exists\n"), 1);
  EXPECT_EQ(err, Line(3) + "expect Probe.label == \"two\"\n  expected: \"two\"\n  actual:   \"one\"\n");
  EXPECT_EQ(Play("expect Probe.began > 2"), 1);
  // An operator other than == is repeated before the expected value; for == the value stands
  // alone, as above.
  EXPECT_EQ(err, Line(1) + "expect Probe.began > 2\n  expected: > 2\n  actual:   0\n");
  // No touch has happened, so x is 0. It is 1 away from the expected value, and only 0.5 is
  // allowed.
  EXPECT_EQ(Play("expect Probe.HostProbe.lastTouch.x ~= 1 within 0.5"), 1);
  EXPECT_EQ(err, Line(1) +
                     "expect Probe.HostProbe.lastTouch.x ~= 1 within 0.5\n  expected: ~= 1 (within 0.5)\n"
                     "  actual:   0\n");
}

TEST_F(HostTest, MissingThingsFailWithAClearMessage) {
  EXPECT_EQ(Play("tap object Nowhere"), 1);
  EXPECT_EQ(err, Line(1) + "tap object Nowhere\n  no object \"Nowhere\"\n");
  EXPECT_EQ(Play("expect Nowhere.label == 1"), 1);
  EXPECT_EQ(err, Line(1) + "expect Nowhere.label == 1\n  expected: 1\n  actual:   no object \"Nowhere\"\n");
  EXPECT_EQ(Play("expect Probe.colour == 1"), 1);
  EXPECT_EQ(err,
            Line(1) +
                "expect Probe.colour == 1\n  expected: 1\n  actual:   Probe.colour: no field \"colour\" on "
                "object \"Probe\" (its components: HostProbe)\n");
  // The object exists, but turning its place into a screen point needs a camera, and this scene
  // has none.
  EXPECT_EQ(Play("tap object Probe"), 1);
  EXPECT_EQ(err, Line(1) + "tap object Probe\n  there is no main camera to see \"Probe\" through\n");
  EXPECT_EQ(Play("frames 1\nfly away"), 1);
  // An unknown command is a fault in the scenario text, so the message has the file and line but
  // not the "FAILED" that Line() adds.
  EXPECT_EQ(err, (base / "t.scn").string() + ":2: unknown command \"fly\"\n  fly away\n");
}

TEST_F(HostTest, BadContentFailsTheScenarioAtItsFirstAction) {
  // A number where the label needs a string: the scene is valid JSON but does not fit the
  // component.
  WriteContent(R"({"name": "Probe", "components": {"HostProbe": {"label": 3}}})");
  EXPECT_EQ(Play("frames 1"), 1);
  EXPECT_EQ(err,
            Line(1) +
                "frames 1\n  the game did not start: scenes/main.json: object \"Probe\", HostProbe.label: "
                "expected a string, found 3\n");
}

TEST_F(HostTest, LogExpectationsCallsAndSets) {
  // Without "contains" the whole line must match: "probe one" finds "probe one awake" only because
  // of that word. After "log clear" the earlier "announced one" must no longer be found.
  ASSERT_EQ(Play("call Probe.Announce\n"
                 "expect log \"announced one\"\n"
                 "expect log contains \"probe one\"\n"
                 "expect no log \"announced two\"\n"
                 "set Probe.label = \"two\"\n"
                 "log clear\n"
                 "call Probe.Announce\n"
                 "expect log \"announced two\"\n"
                 "expect no log \"announced one\"\n"),
            0)
      << err;
  // The line was logged in the play before; a new play starts with its own log, which holds only
  // the Awake line.
  EXPECT_EQ(Play("expect log \"announced one\""), 1);
  EXPECT_EQ(err, Line(1) +
                     "expect log \"announced one\"\n  expected: the line \"announced one\"\n"
                     "  actual:   not logged; the last lines:\n    probe one awake\n");
}

TEST_F(HostTest, RestartInAScenarioKeepsTheUtcClockAndTheData) {
  // The date is set apart from the UTC clock, and both move on: two seconds and a day take the
  // clock from 1 January 10:00:00 to 2 January 10:00:02, and the date from the 5th to the 6th. The
  // restart keeps both but sets the frame count to 0.
  ASSERT_EQ(Play("clock set 2027-01-01T10:00Z\n"
                 "date 2027-01-05\n"
                 "expect clock utc == \"2027-01-01T10:00:00Z\"\n"
                 "expect clock date == \"2027-01-05\"\n"
                 "wait 2\n"
                 "clock +1d\n"
                 "restart\n"
                 "expect clock utc == \"2027-01-02T10:00:02Z\"\n"
                 "expect clock date == \"2027-01-06\"\n"
                 "expect clock frame == 0\n"),
            0)
      << err;
  EXPECT_EQ(gCounts.quits, 2) << "the restart and the end of the scenario";
}

TEST_F(HostTest, HeadlessRunStopsOnAContentFaultWithItsOneMessage) {
  // The faulty component sits on a child, so the message must give the path "Probe/Arm" and not
  // just the object's own name.
  WriteContent(
      R"({"name": "Probe", "children": [{"name": "Arm", "components": {"HostProbe": {"began": "x"}}}]})");
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(
      {"--headless", "--frames", "10", "--data-dir", data.string(), "--content", content.string()}, options,
      error));
  std::ostringstream o, e;
  EXPECT_EQ(RunHeadless(options, o, e), 1);
  EXPECT_EQ(
      e.str(),
      "seabed: scenes/main.json: object \"Probe/Arm\", HostProbe.began: expected an integer, found \"x\"\n");
  EXPECT_EQ(gCounts.awakes, 0);

  WriteContent(R"({"name": "Probe", "components": {"HostProbe": {}}})");
  // The same options now meet repaired content, so only the content can have made the first run
  // fail.
  EXPECT_EQ(RunHeadless(options, o, e), 0);
  EXPECT_EQ(gCounts.quits, 1) << "a clean run ends with the app quitting";
}

TEST_F(HostTest, ASaveThatCannotBeReadStopsTheStartBeforeAnythingRuns) {
  std::string error;
  ASSERT_TRUE(PrepareDataDirectory(data, false, error)) << error;
  // A folder with the name of a record's file makes the record unreadable whatever the file
  // permissions are.
  fs::create_directories(data / "Player.data");
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(data))
      names.push_back(fs::relative(entry.path(), data).string());
    // Directory iteration has no fixed order, so the names are sorted before two listings are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  // Taken after the folder was prepared, so it already holds the marker; anything the failed start
  // adds would show as a difference.
  const std::vector<std::string> before = entries();
  GameHost host(Options());
  EXPECT_FALSE(host.Start(error));
  EXPECT_EQ(host.world(), nullptr);
  EXPECT_NE(error.find("record \"Player\" cannot be read: "), std::string::npos) << error;
  EXPECT_NE(error.find("Player.data is a directory, not a regular file"), std::string::npos) << error;
  EXPECT_EQ(gCounts.awakes, 0);
  EXPECT_EQ(entries(), before) << "not even the record folders are made";

  AppOptions options;
  ASSERT_TRUE(ParseCommandLine(
      {"--headless", "--frames", "10", "--data-dir", data.string(), "--content", content.string()}, options,
      error));
  std::ostringstream o, e;
  EXPECT_EQ(RunHeadless(options, o, e), 1);
  const std::string printed = e.str();
  // rfind with position 0 matches only at the very start, so this checks that the text is a
  // prefix.
  EXPECT_EQ(
      printed.rfind("seabed: the saves cannot be read, so the game does not start and changes nothing: ", 0),
      0u)
      << printed;
  // Exactly one newline means the whole fault is told in a single line.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// A scenario of binary bytes (or one with a very long line) prints its faults escaped and cut:
// nothing of it reaches the terminal as control codes.
// A run that cannot begin (its scenario or its content cannot be read) leaves no folder behind,
// and --fresh empties nothing before the content has been read.
TEST_F(HostTest, ARunThatCannotReadItsScenarioOrContentCreatesNothing) {
  // Runs with new options each time and gives back only the exit code; what it prints is thrown
  // away.
  const auto run = [&](std::vector<std::string> args) {
    AppOptions options;
    std::string error;
    EXPECT_TRUE(ParseCommandLine(args, options, error)) << error;
    std::ostringstream o, e;
    return RunHeadless(options, o, e);
  };
  const std::string missing = (base / "no-such.scn").string();
  EXPECT_EQ(run({"--headless", "--scenario", missing, "--data-dir", data.string(), "--fresh"}), 1);
  EXPECT_FALSE(fs::exists(data));
  const std::string noContent = (base / "no-content").string();
  EXPECT_EQ(run({"--headless", "--frames", "5", "--data-dir", data.string(), "--content", noContent}), 1);
  EXPECT_FALSE(fs::exists(data));
  // This scenario can be read, so the run gets as far as the content, which is missing. With
  // --fresh the data folder must still not appear.
  std::ofstream(base / "short.scn") << "wait 1\n";
  EXPECT_EQ(run({"--headless", "--scenario", (base / "short.scn").string(), "--data-dir", data.string(),
                 "--content", noContent, "--fresh"}),
            1);
  EXPECT_FALSE(fs::exists(data));

  // A folder of saves and a run with --fresh whose content is broken: the saves stay.
  ASSERT_EQ(run({"--headless", "--frames", "1", "--data-dir", data.string(), "--content", content.string()}),
            0);
  // The run above left a marked data folder, which --fresh is allowed to empty. In the next run
  // only the order of steps, content first and emptying second, keeps this file.
  std::ofstream(data / "Player.data") << "kept";
  EXPECT_EQ(
      run({"--headless", "--frames", "5", "--data-dir", data.string(), "--content", noContent, "--fresh"}),
      1);
  EXPECT_TRUE(fs::exists(data / "Player.data"));
  EXPECT_EQ(run({"--headless", "--frames", "1", "--data-dir", data.string(), "--content", content.string(),
                 "--fresh"}),
            0);
  EXPECT_FALSE(fs::exists(data / "Player.data")) << "emptied once the content was read";
}

// A run of frames whose every save failed (here every file may hold no byte, as on a full disk)
// is no success: it says so and exits with 1. A run with one save that went through is fine.
TEST_F(HostTest, AHeadlessRunWhoseEverySaveFailedExitsNonZero) {
  // Three saves in ten frames, one in each of the first three.
  WriteContent(R"({"name": "Probe", "components": {"HostProbe": {"saves": 3}}})");
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(
      {"--headless", "--frames", "10", "--data-dir", data.string(), "--content", content.string()}, options,
      error));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit none = saved;
  // Lowers only the soft limit. The hard limit stays, so the process can raise the soft one again
  // without special rights.
  none.rlim_cur = 0;
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with EFBIG instead, the "File too large" checked below.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  std::ostringstream o, e;
  const int code = RunHeadless(options, o, e);
  // The limit holds for the whole process, including files the test framework may write, so it is
  // lifted before any result is checked.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(code, 1);
  // Three saves give three changes here, not six: each fails while writing its temporary file and
  // never gets to the rename.
  EXPECT_NE(
      e.str().find("seabed: every save of the run failed (3 changes to the data directory); the last: "),
      std::string::npos)
      << e.str();
  EXPECT_NE(e.str().find("File too large"), std::string::npos) << e.str();

  std::ostringstream o2, e2;
  // The same run without the limit succeeds, so it was the failed saves that gave the 1.
  EXPECT_EQ(RunHeadless(options, o2, e2), 0) << e2.str();
}

TEST_F(HostTest, AScenarioOfControlBytesIsPrintedEscaped) {
  // Real terminal sequences: the first clears the screen and the second sets the window title,
  // ending with the bell character.
  EXPECT_EQ(Play("\x1b[2J\x1b]0;owned\x07 5\n"), 1);
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_EQ(err.find('\x07'), std::string::npos) << err;
  // The escape byte has to appear as the four visible characters \x1b.
  EXPECT_NE(err.find("\\x1b[2J"), std::string::npos) << err;
  // This scenario passes, so what was echoed goes to the normal output, and that must be cut and
  // escaped just like the error text.
  EXPECT_EQ(Play("wait 1\necho " + std::string(100000, 'x') + "\x1b\n"), 0);
  EXPECT_LT(out.size(), 2000u);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(Play("wait 1\nexpect Nothing exists # \x1b[31m" + std::string(100000, 'y') + "\n"), 1);
  EXPECT_LT(err.size(), 2000u) << "the failing line is cut";
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
}

TEST_F(HostTest, AScenarioThatIsNoRegularFileFailsAtOnceWithOneLine) {
  WriteContent(R"({"name": "Probe", "components": {"HostProbe": {}}})");
  const fs::path fifo = base / "pipe.scn";
  // Opening a FIFO for reading waits until someone writes to it. Nobody does here, so a runner
  // that opened the file before looking at its type would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = base / "folder.scn";
  fs::create_directories(folder);
  for (const auto& [file, says] : {std::pair{fifo, "is a FIFO"}, std::pair{folder, "is a directory"}}) {
    AppOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--scenario", file.string(), "--data-dir", data.string(),
                                  "--content", content.string()},
                                 options, error));
    std::ostringstream o, e;
    EXPECT_EQ(RunHeadless(options, o, e), 1);
    EXPECT_EQ(o.str(), "") << "nothing passes";
    const std::string printed = e.str();
    EXPECT_NE(printed.find(says), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  }
  EXPECT_EQ(gCounts.awakes, 0);
}

}  // namespace

namespace {

TEST_F(HostTest, ThePlayersOwnSavesSeeTheMachinesTimeAndATestFolderTheFixedStart) {
  // Points XDG_DATA_HOME at the test's folder for the length of this test, so the player's real
  // saves are not used. The destructor puts the old value back on each way out, including a failed
  // ASSERT.
  struct XdgDataHome {
    // Stays empty if the variable was not set, which is different from being set to an empty
    // string; the destructor then unsets it.
    std::optional<std::string> saved;
    explicit XdgDataHome(const fs::path& to) {
      if (const char* old = std::getenv("XDG_DATA_HOME")) saved = old;
      ::setenv("XDG_DATA_HOME", to.c_str(), 1);
    }
    ~XdgDataHome() {
      if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
      else
        ::unsetenv("XDG_DATA_HOME");
    }
  } xdg(base / "xdg");

  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--headless", "--frames", "1"}, options, error)) << error;
  HostOptions own;
  // No --data-dir was given, so the options must lead to the player's own folder under
  // XDG_DATA_HOME.
  HostOptionsFrom(options, own);
  EXPECT_EQ(own.dataDir, base / "xdg" / "seabed");
  const engine::Clock machine;
  // The two clocks are read at slightly different moments, so they are compared within a minute
  // and not for equality.
  EXPECT_LT(std::abs((machine.UtcNow() - own.utcStart).TotalSeconds()), 60.0)
      << "a run on the player's saves must not stamp them with a test date";
  EXPECT_EQ(own.localOffset, machine.localOffset());

  ASSERT_TRUE(ParseCommandLine({"--headless", "--frames", "1", "--data-dir", data.string()}, options, error));
  HostOptions test;
  HostOptionsFrom(options, test);
  EXPECT_EQ(test.utcStart, HostOptions::DefaultUtcStart()) << "runs on a chosen folder stay repeatable";
}

}  // namespace

// The game closed and opened again from a scenario: kills, records written while it is closed,
// time zones for the next start, starts that must fail.
namespace {

// Has to stay free of line breaks, because a scenario puts it on one line after "record write".
// The record test reads back Gold 750 and HC 3.
const char* const kPlayerJson =
    R"({"$type": "DataStructures+PlayerData", "Level": 2, "XP": 0, "Gold": 750, "HC": 3, "Waste": 0,)"
    R"( "Energy": 0, "Population": 0, "PopulationCapacity": 0, "CurrentReward": 0, "TempPopulation": 0})";

TEST_F(HostTest, AKillEndsTheGameWithNoCallbackUntilARestart) {
  EXPECT_EQ(Play("frames 2\nkill\nexpect Probe exists\n"), 1);
  EXPECT_EQ(err, Line(3) + "expect Probe exists\n  the game was killed (line 2); restart opens it again\n");
  EXPECT_EQ(gCounts.quits, 0) << "no quit callback";
  // Cleared so that the next counts come from the second scenario alone.
  gCounts = {};
  // The start is 09:00 UTC, so an hour's step while the game is closed gives 10:00:00. The
  // fraction of a second played by the two frames does not show in this text.
  ASSERT_EQ(Play("frames 2\nkill\nclock +1h\nrestart\nexpect Probe exists\nexpect clock utc == "
                 "\"2026-03-02T10:00:00Z\"\n"),
            0)
      << err;
  EXPECT_EQ(gCounts.quits, 1) << "only the world the scenario ended";
  EXPECT_EQ(gCounts.awakes, 2);
  // Nothing has started the game yet, so there is nothing to kill.
  EXPECT_EQ(Play("kill\n"), 1);
  EXPECT_EQ(err, Line(1) + "kill\n  the game is not running\n");
}

// Each save is two changes (the temporary file, the rename): a kill before the third leaves the
// first file saved and the second not begun; before the fourth, the second's temporary file.
TEST_F(HostTest, AKillAfterWritesCutsTheGameJustBeforeThatWrite) {
  for (int n : {3, 4}) {
    // Files from the first round would otherwise satisfy or spoil the checks of the second.
    fs::remove_all(data);
    ASSERT_EQ(Play("kill after " + std::to_string(n) + " writes\ncall Probe.SaveTwice\nrestart\nframes 1\n"),
              0)
        << err;
    EXPECT_TRUE(fs::exists(data / "a.dat")) << n;
    EXPECT_FALSE(fs::exists(data / "b.dat")) << n;
    EXPECT_EQ(fs::exists(data / "b.dat.tmp"), n == 4) << n;
  }
  // In a frame: the step ends with the frame the kill came in.
  fs::remove_all(data);
  // The first frame saves frame3.dat with changes 1 and 2. The second writes the temporary file of
  // frame2.dat as change 3 and is cut before the rename, change 4. So "wait 1" ends after 2
  // frames, and the restarted probe reads saves = 0 from the scene.
  ASSERT_EQ(Play("set Probe.saves = 3\nkill after 4 writes\nwait 1\nexpect record keys == []\nrestart\n"
                 "expect Probe.saves == 0\n"),
            0)
      << err;
  EXPECT_NE(out.find("2 frames"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(data / "frame3.dat"));
  EXPECT_FALSE(fs::exists(data / "frame2.dat"));
  // Armed while closed, the kill counts the next start's writes too; one that never comes fails
  // its own line.
  EXPECT_EQ(Play("kill after 5 writes\ncall Probe.SaveTwice\nrestart\n"), 1);
  // SaveTwice makes only four changes, so the fifth never comes. That is known only at the end,
  // yet the line that asked for the kill is blamed.
  EXPECT_EQ(err, Line(1) +
                     "kill after 5 writes\n  no kill came: the game made fewer than 5 changes to its data "
                     "directory after this line\n");
  EXPECT_EQ(Play("frames 1\nkill after 1 writes\nframes 1\n"), 1);
  EXPECT_NE(err.find(Line(2) + "kill after 1 writes\n  no kill came"), std::string::npos) << err;
  EXPECT_EQ(Play("frames 1\nkill\nkill after 1 writes\nrestart\n"), 1) << "an earlier kill is not this one";
  EXPECT_NE(err.find(Line(3) + "kill after 1 writes\n  no kill came"), std::string::npos) << err;
}

TEST_F(HostTest, RecordsAreWrittenAndDeletedWhileTheGameIsClosed) {
  // A restart leaves the game closed until the next action, so the deletes are allowed right after
  // it. The second one finds no record and still passes.
  ASSERT_EQ(Play(std::string("record write Player ") + kPlayerJson +
                 "\nexpect record Player.Gold == 750\nframes 1\nexpect record Player.HC == 3\nrestart\n"
                 "record delete Player\nrecord delete Player\nexpect record keys == []\nframes 1\n"),
            0)
      << err;
  EXPECT_FALSE(fs::exists(data / "Player.data"));
  // While it runs they are refused: known when the file is read, or when the line runs.
  EXPECT_EQ(Play("frames 1\nrecord delete Player\n"), 1);
  EXPECT_NE(err.find("t.scn:2: record delete Player needs the game closed"), std::string::npos) << err;
  EXPECT_EQ(Play("kill after 9 writes\nframes 1\nrecord delete Player\n"), 1);
  EXPECT_EQ(err, Line(3) +
                     "record delete Player\n  the game is running: this needs it closed (before the first "
                     "action, or after kill or restart)\n");
}

TEST_F(HostTest, ATimeZoneChangesTheLocalClockFromTheNextStart) {
  // With a start of 09:00 UTC, +2h shows 11:00, -5h shows 04:00 and +9h shows 18:00. The last
  // restart sets no zone and must keep the one before it.
  ASSERT_EQ(Play("timezone +2h\n"
                 "expect clock local == \"2026-03-02T11:00:00\"\n"
                 "timezone -5h\n"
                 "expect clock local == \"2026-03-02T11:00:00\"\n"  // the running game keeps its zone
                 "restart\n"
                 "expect clock local == \"2026-03-02T04:00:00\"\n"
                 "kill\n"
                 "timezone +9h\n"
                 "restart\n"
                 "expect clock local == \"2026-03-02T18:00:00\"\n"
                 "restart\n"
                 "expect clock local == \"2026-03-02T18:00:00\"\n"),
            0)
      << err;
}

TEST_F(HostTest, AStartExpectedToFailPassesOnlyWhenItFails) {
  WriteContent(R"({"name": "Probe", "components": {"HostProbe": {"label": 3}}})");
  // A failed start leaves the game closed, so the second line can try it again.
  ASSERT_EQ(Play("expect start fails\nexpect start fails contains \"HostProbe.label: expected a string\"\n"),
            0)
      << err;
  EXPECT_EQ(Play("expect start fails contains \"no such text\"\n"), 1);
  EXPECT_EQ(err,
            Line(1) +
                "expect start fails contains \"no such text\"\n  expected: the start fails with a message "
                "containing \"no such text\"\n  actual:   it failed with: scenes/main.json: object "
                "\"Probe\", HostProbe.label: expected a string, found 3\n");
  WriteContent(R"({"name": "Probe", "components": {"HostProbe": {}}})");
  // The restart only closes the game; it is the expect line that starts it, and the start
  // succeeds, so the line fails.
  EXPECT_EQ(Play("frames 1\nrestart\nexpect start fails\n"), 1);
  EXPECT_EQ(err, Line(3) + "expect start fails\n  expected: the start fails\n  actual:   the game started\n");
}

TEST_F(HostTest, SchedulesCountAnObjectsRepeatingCalls) {
  // Both calls use the name Tick and both must count. The two seconds let them fire, and a
  // repeating call stays scheduled after it has.
  ASSERT_EQ(Play("expect Probe schedules Tick == 0\ncall Probe.Poll\ncall Probe.Poll\nwait 2\n"
                 "expect Probe schedules Tick == 2\n"),
            0)
      << err;
  // Each play has its own world, so the count is 2 again and not 4.
  EXPECT_EQ(Play("call Probe.Poll\ncall Probe.Poll\nexpect Probe schedules Tick <= 1\n"), 1);
  EXPECT_EQ(err, Line(3) + "expect Probe schedules Tick <= 1\n  expected: <= 1\n  actual:   2\n");
  // A missing object is a failure even where 0 is expected; otherwise a misspelt name would pass
  // unnoticed.
  EXPECT_EQ(Play("expect Nowhere schedules Tick == 0\n"), 1);
  EXPECT_EQ(
      err,
      Line(1) + "expect Nowhere schedules Tick == 0\n  expected: 0\n  actual:   no object \"Nowhere\"\n");
}

// Nothing is bought in these scenarios: "complete" needs a purchase that is waiting and "repeat"
// one that has already completed, so each fails with its own message.
TEST_F(HostTest, TheLocalStoreAnswersOnlyAPurchaseThatWaits) {
  EXPECT_EQ(Play("purchase complete\n"), 1);
  EXPECT_EQ(err, Line(1) + "purchase complete\n  no purchase is waiting for the store's answer\n");
  EXPECT_EQ(Play("purchase repeat\n"), 1);
  EXPECT_EQ(err, Line(1) + "purchase repeat\n  no purchase has completed in this run of the game\n");
}

}  // namespace
