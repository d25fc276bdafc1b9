#pragma once
// The `seabed` command line.
//   seabed [--data-dir DIR] [--content DIR] [--seed N] [--fresh]      the game in a window
//   seabed --screenshot FILE [--after S] [--click-widget PATH] [...]   a picture of the window
//   seabed --headless --frames N [...]                                 N frames without a window
//   seabed --headless --scenario FILE [...]                            plays a scenario
//   seabed --scenario FILE [--window WxH] [...]                        plays it in the window
//   seabed --headless --monkey SEED --days N --data-dir D              a random player
//   seabed records ...                                                  the save inspector
//   seabed --help
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  enum class Mode { Desktop, Frames, Scenario, WindowScenario, Monkey, Records, Help };
  Mode mode = Mode::Desktop;
  int frames = 0;
  std::filesystem::path scenarioFile;
  // The per-user data directory; the platform's own when not given.
  std::optional<std::filesystem::path> dataDir;
  // Empty the data directory before starting (tests start from a first run).
  bool fresh = false;
  // Start past the tutorial (tests of the later parts of the game).
  bool skipTutorial = false;
  // The content folder; the repository's content/ when not given.
  std::optional<std::filesystem::path> contentDir;
  std::optional<uint64_t> seed;
  std::vector<std::string> recordsArgs;  // everything after "records"
  // Where what the player does is written as a scenario that plays it again (empty: nowhere).
  std::filesystem::path recordFile;
  // The random player's seed, and the days of the game's clock it plays.
  std::optional<uint64_t> monkeySeed;
  double days = 3;
  // Show the log's debug lines and the sound and window libraries' own complaints.
  bool verbose = false;

  // The window: its size in screen points (the window picks one to fit the display when not given).
  std::optional<std::pair<int, int>> windowSize;
  // A PNG of the window after `screenshotAfter` seconds of play, then the game quits. The named
  // widgets (object paths) are clicked at that time instead, and the picture is taken a second
  // later, once the screens they open are in place.
  std::filesystem::path screenshotFile;
  double screenshotAfter = 3;
  std::vector<std::string> clickWidgets;
  // A widget (object path) the wheel is turned over, three notches down, a second after the
  // clicks; the picture is taken half a second later.
  std::string wheelWidget;
  // Keys pressed (down and up) at the wheel's moment, after the wheel if there is one, by their
  // names ("Escape"); the picture is taken half a second later.
  std::vector<std::string> pressKeys;
  // Play without sound this run, whatever the mute setting says.
  bool mute = false;
  // Play this many seconds, print what the frames of the last two thirds cost and the CPU used,
  // then quit (0: no).
  double frameStatsSeconds = 0;
};

// Reads the arguments after the program name. False with a message for the user.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string HelpText();
