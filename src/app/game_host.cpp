/*
 * Runs the game as a series of worlds over one data directory, so that it can be started, stepped,
 * restarted, stopped or killed from outside. Content is loaded by the first successful load and
 * shared by later worlds, while each world gets a new write counter that can cut it off as a
 * sudden kill would. Stop and Kill store the clock in the options, and the next world takes its
 * simulated time from there.
 */
#include "app/game_host.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "core/records/data_manager.h"
#include "game_registry.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/data_dir.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/world.h"
#include "tutorial/tutorial_manager.h"

namespace fs = std::filesystem;

namespace {
// Left in every data directory the game has used; --fresh empties only folders that carry it.
constexpr const char* kMarker = ".seabed-data";
}  // namespace

engine::DateTime HostOptions::DefaultUtcStart() {
  return engine::DateTime::FromDate({2026, 3, 2}, engine::DateTimeKind::Utc) + engine::TimeSpan::FromHours(9);
}

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {}

// A world still running is quit properly, not dropped as Kill does.
GameHost::~GameHost() {
  Stop();
}

// Does nothing when a world is already running. Content is kept once it has loaded, so a later
// failure does not load it again.
bool GameHost::Start(std::string& error) {
  if (world_) return true;
  if (!content_) {
    RegisterGameTypes(engine::TypeRegistry::Global());
    auto content = std::make_shared<engine::ContentSet>();
    if (!engine::LoadAndCheckContent(options_.contentDir, *content, error)) return false;
    content_ = std::move(content);
  }
  // `fresh` is cleared as it is used; a second Start would otherwise wipe the saves made since the
  // first.
  if (!PrepareDataDirectory(options_.dataDir, std::exchange(options_.fresh, false), error)) return false;
  if (startedBefore_) ++restarts_;
  startedBefore_ = true;
  if (!CreateWorld(options_.utcStart, options_.localOffset, error)) return false;
  // A kill can already strike during the start, so true may come back with no world left.
  EndIfKilled();
  return true;
}

bool GameHost::CreateWorld(engine::DateTime utcStart, engine::TimeSpan localOffset, std::string& error) {
  killed_ = false;
  writes_ = std::make_shared<engine::DiskWriteCounter>();
  // A kill requested while no world ran applies to this one alone.
  if (killAfterWrites_ > 0) writes_->CutAt(std::exchange(killAfterWrites_, 0));
  world_ = std::make_unique<engine::World>();
  engine::World& w = *world_;
  w.Get<TutorialLaunch>().skip = options_.skipTutorial;
  w.MakeCurrent();
  if (options_.simulatedTime) {
    w.clock.UseSimulatedTime(utcStart, localOffset);
  } else {
    w.clock.UseRealTime();
  }
  // Runs differ but can be repeated: seed 5 after two restarts gives 7.
  w.random.Seed(options_.seed + static_cast<uint64_t>(restarts_));
  // Input turns the fed events into touches before anything else reads them each frame.
  w.Get<engine::Input>();
  directory_ = std::make_shared<engine::DataDirectory>(options_.dataDir, writes_);
  w.Set<engine::DataDirectory>(directory_);
  engine::InstallContent(w, content_);
  // The saves are read before anything runs: one that cannot be read stops the start here, with
  // nothing changed on disk.
  if (!DataManager::Preload(w, error)) {
    world_.reset();
    return false;
  }
  if (options_.screen) w.Get<engine::Screen>().Resize(options_.screen->first, options_.screen->second);
  if (options_.safeArea) w.Get<engine::Screen>().safeArea = *options_.safeArea;
  worldCreated.Invoke(w);
  auto& scenes = w.Get<engine::SceneManager>();
  if (scenes.sceneCountInBuildSettings() > 0) {
    scenes.LoadScene(0);
  } else {
    w.CreateScene("Empty");
  }
  return true;
}

void GameHost::RunFrame(double seconds) {
  if (!world_) return;
  world_->RunFrame(seconds);
  EndIfKilled();
}

// Needs a running world. If the new one cannot be created, the host is left without any.
bool GameHost::Restart(std::string* error) {
  if (!world_) return false;
  Stop();
  ++restarts_;
  std::string problem;
  const bool started = CreateWorld(options_.utcStart, options_.localOffset, problem);
  if (error) *error = problem;
  return started;
}

void GameHost::KeepClocks() {
  options_.utcStart = world_->clock.UtcNow();
  options_.localOffset = world_->clock.localOffset();
}

// Quits the world before releasing it; the clock is saved first, while there is still a world to
// ask.
void GameHost::Stop() {
  if (!world_) return;
  KeepClocks();
  world_->MakeCurrent();
  world_->Quit();
  killed_ = writes_->cut();  // a kill set up before came while it was quitting
  world_.reset();
}

void GameHost::Kill() {
  if (!world_) return;
  KeepClocks();
  // Cut before the world is destroyed, so that writes made during its teardown come after the cut.
  writes_->CutNow();
  world_->MakeCurrent();
  world_.reset();
  killed_ = true;
}

// With a world running the count goes to its counter; otherwise it waits for the next CreateWorld,
// and zero means none is waiting.
void GameHost::KillAfterWrites(int64_t n) {
  if (world_) {
    writes_->CutAt(n);
  } else {
    killAfterWrites_ = n;
  }
}

// Returns whether a world is still running. A cut reached in mid-frame takes the world down here,
// after the frame.
bool GameHost::EndIfKilled() {
  if (world_ && writes_->cut()) Kill();
  return world_ != nullptr;
}

bool GameHost::killPending() const {
  return world_ ? writes_->armed() : killAfterWrites_ > 0;
}

// Emptying requires the marker unless the folder is already empty, which protects a folder given
// by mistake. The marker is removed with the rest and written again at the end.
bool PrepareDataDirectory(const fs::path& dir, bool fresh, std::string& error) {
  std::error_code ec;
  const fs::path marker = dir / kMarker;
  if (fresh && fs::exists(dir, ec)) {
    if (!fs::is_directory(dir, ec)) {
      error = "data directory \"" + dir.string() + "\" is not a folder";
      return false;
    }
    const bool empty = fs::directory_iterator(dir, ec) == fs::directory_iterator();
    if (!empty && !fs::exists(marker, ec)) {
      error = "will not empty \"" + dir.string() + "\": it is not a Seabed data directory";
      return false;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec))
      fs::remove_all(entry.path(), ec);
    if (ec) {
      error = "cannot empty \"" + dir.string() + "\": " + ec.message();
      return false;
    }
  }
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    error = "cannot create the data directory \"" + dir.string() + "\"";
    return false;
  }
  // An existing folder without a marker gets one too, so a later fresh start may empty it.
  if (!fs::exists(marker, ec)) std::ofstream(marker) << "Seabed keeps its saves in this folder.\n";
  return true;
}
