#pragma once
// A world for the core's tests: a throw-away data directory, a simulated UTC clock, the game's
// types registered, and helpers to put managers on objects the way the game scene does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/records/data_manager.h"
#include "core/records/save_manager_local.h"
#include "game_registry.h"
#include "platform/data_dir.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "platform/world.h"
#include "tutorial/tutorial_manager.h"

namespace coretest {

namespace fs = std::filesystem;

inline engine::DateTime Utc(const char* text) {
  engine::DateTime t;
  engine::DateTime::Parse(text, t);
  return engine::DateTime(t.Ticks(), engine::DateTimeKind::Utc);
}

class CoreWorld : public ::testing::Test {
 protected:
  CoreWorld() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    root = fs::temp_directory_path() / ("seabed-core-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    directory = std::make_shared<engine::DataDirectory>(root);
    NewWorld();
  }
  ~CoreWorld() override {
    world.reset();
    fs::remove_all(root);
  }

  // A fresh world on the same data directory: a restart of the game.
  void NewWorld() {
    world.reset();
    world = std::make_unique<engine::World>();
    world->Set(directory);
    world->clock.UseSimulatedTime(Utc("2024-05-01T12:00:00Z"));
    // A game played here starts past the tutorial; the tutorial's own tests turn this off.
    world->Get<TutorialLaunch>().skip = true;
  }

  template <class T>
  T* Add(const std::string& objectName) {
    return world->CreateObject(objectName)->AddComponent<T>();
  }
  DataManager* Store() { return Add<DataManager>("DataManager"); }

  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i)
      world->RunFrame(dt);
  }

  // Reads a record file back as the next start would.
  template <class T>
  std::unique_ptr<T> OnDisk(const std::string& key) const {
    return SaveManagerLocal(*directory).LoadData<T>(key);
  }
  bool FileExists(const std::string& key) const { return fs::exists(root / (key + ".data")); }

  fs::path root;
  std::shared_ptr<engine::DataDirectory> directory;
  std::unique_ptr<engine::World> world;
};

}  // namespace coretest
