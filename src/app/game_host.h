#pragma once
// The game as a program runs it: the component types, the content (read and checked once), and
// one world at a time on a data directory, started on scene 0 and driven frame by frame by a
// front end (the desktop window, the headless runner, a test). A restart is what closing and
// opening the app does: the old world hears OnApplicationQuit and is torn down, a new one starts
// on the same data directory with the UTC clock going on from where it was. A kill is a crash or
// a power cut: the world ends with no callback, and nothing it does after that reaches the disk.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/time.h"

namespace engine {
struct ContentSet;
class DataDirectory;
class DiskWriteCounter;
class World;
}  // namespace engine

struct HostOptions {
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
  // Empty the data directory at the first start, once the content has been read (see
  // PrepareDataDirectory): a run that cannot start leaves no folder behind.
  bool fresh = false;
  // Start past the tutorial when the saves hold no progress of it (TutorialLaunch).
  bool skipTutorial = false;
  uint64_t seed = 1;
  // Simulated clocks start at `utcStart` and move only with the frames (and the scenario);
  // otherwise the clocks follow the machine.
  bool simulatedTime = true;
  engine::DateTime utcStart = DefaultUtcStart();
  engine::TimeSpan localOffset{};
  // Screen size in pixels; the content's settings (or the engine's default) when not given.
  std::optional<std::pair<int, int>> screen;
  // The screen's safe area in pixels from its bottom left; the whole screen when not given.
  std::optional<engine::Rect> safeArea;

  static engine::DateTime DefaultUtcStart();  // 2026-03-02 09:00 UTC, a Monday morning
};

class GameHost {
 public:
  explicit GameHost(HostOptions options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Registers the types, reads and checks the content (the first time), reads the saves and
  // starts a world on scene 0, at the options' clocks. False with the one message that says what
  // is wrong (bad content, a save that cannot be read); nothing runs then. A start after Stop or
  // Kill is the app opened again.
  bool Start(std::string& error);
  // One frame of `seconds`, with the fixed physics steps that fall into it. A kill set up by
  // KillAfterWrites that came during the frame ends the app when the frame is over.
  void RunFrame(double seconds);
  // Stop, then a new start on the same content; false (with the start's message) when the new
  // world does not start, and the game is closed then.
  bool Restart(std::string* error = nullptr);
  // The world hears OnApplicationQuit and is torn down. The options keep its clocks, so the next
  // start goes on from them.
  void Stop();
  // The app ends at once: no pause or quit callback, and whatever the world does while it is torn
  // down no longer reaches the disk. The options keep its clocks, as Stop does.
  void Kill();
  // The app is killed just before the `n`th change it makes to the data directory from now on
  // (a file's bytes written, a file renamed or removed; 1 is the very next), counting from its
  // next start when it is closed. That change and all after it are refused; the world ends at
  // the end of the frame or step in which it came (EndIfKilled).
  void KillAfterWrites(int64_t n);
  // Ends the app if such a kill has come; true while it runs.
  bool EndIfKilled();
  // A kill set up by KillAfterWrites is still waiting for its change.
  bool killPending() const;
  // The data directory of the last world started (what its saves did), null before a start.
  const engine::DataDirectory* dataDirectory() const { return directory_.get(); }
  // The last world ended by a kill rather than a stop.
  bool killed() const { return killed_; }

  engine::World* world() const { return world_.get(); }
  const engine::ContentSet* content() const { return content_.get(); }
  const HostOptions& options() const { return options_; }
  HostOptions& options() { return options_; }
  int restarts() const { return restarts_; }

  // Heard by every new world before its first scene loads: the place to add app services.
  engine::Event<engine::World&> worldCreated;

 private:
  bool CreateWorld(engine::DateTime utcStart, engine::TimeSpan localOffset, std::string& error);
  void KeepClocks();
  HostOptions options_;
  std::shared_ptr<const engine::ContentSet> content_;
  std::unique_ptr<engine::World> world_;
  // The changes the running world makes to its data directory; a new one with every world.
  std::shared_ptr<engine::DiskWriteCounter> writes_;
  std::shared_ptr<engine::DataDirectory> directory_;
  int64_t killAfterWrites_ = 0;  // for the next world, when set while closed
  int restarts_ = 0;
  bool startedBefore_ = false;
  bool killed_ = false;
};

// Makes the data directory ready: created if missing; with `fresh`, emptied first. Only a folder
// that is empty or that Seabed made is ever emptied, so a wrong --data-dir cannot wipe anything else.
bool PrepareDataDirectory(const std::filesystem::path& dir, bool fresh, std::string& error);
