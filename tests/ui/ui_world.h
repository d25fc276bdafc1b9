#pragma once
// Worlds for the UI shell's tests: a throw-away data directory and a simulated UTC clock, with
// every game type registered. Small tests put the few objects a rule needs on their own; the
// flows that depend on the HUD and the screens as the game builds them load the game scene from
// the repository's content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game_content.h"
#include "core/game_manager.h"
#include "core/player_manager.h"
#include "core/records/data_manager.h"
#include "core/records/save_manager_local.h"
#include "game_registry.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/data_dir.h"
#include "platform/reflect.h"
#include "platform/world.h"
#include "tutorial/tutorial_manager.h"
#include "ui/hud.h"
#include "ui/side_panel.h"
#include "ui/ui_controller.h"

namespace uitest {

namespace fs = std::filesystem;

// The repository's content, read and checked once per test program.
using coretest::GameContent;

class UiWorld : public ::testing::Test {
 protected:
  UiWorld() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    root = fs::temp_directory_path() / ("seabed-ui-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    directory = std::make_shared<engine::DataDirectory>(root);
    NewWorld();
  }
  ~UiWorld() override {
    world.reset();
    fs::remove_all(root);
  }

  // A fresh world on the same data directory: what the next start of the game sees.
  void NewWorld() {
    if (world) world->Quit();
    world.reset();
    world = std::make_unique<engine::World>();
    world->MakeCurrent();
    world->Set(directory);
    engine::DateTime start;
    engine::DateTime::Parse("2026-03-02T09:00:00Z", start);
    world->clock.UseSimulatedTime(engine::DateTime(start.Ticks(), engine::DateTimeKind::Utc));
    // The game scene played here starts past the tutorial.
    world->Get<TutorialLaunch>().skip = true;
  }

  template <class T>
  T* Add(const std::string& objectName, engine::GameObject* parent = nullptr) {
    return world->CreateObject(objectName, parent)->AddComponent<T>();
  }
  // The record store and the player's resources with the design's defaults.
  PlayerManager* Player() {
    Add<DataManager>("DataManager");
    return Add<PlayerManager>("PlayerManager");
  }

  // The whole game scene from content/, woken and through its first frame.
  void LoadGameScene() {
    engine::InstallContent(*world, GameContent());
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, /*additive=*/true), nullptr);
    Frames(1);
    ASSERT_NE(UI(), nullptr);
  }
  UIController* UI() const { return UIController::Of(*world); }
  HUD* Hud() const { return UI() ? UI()->HUD.get() : nullptr; }
  template <class T>
  T* Panel(const std::string& name) const {
    return UI() ? dynamic_cast<T*>(UI()->FindPanel(name)) : nullptr;
  }

  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i)
      world->RunFrame(dt);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // A record as the next start reads it.
  template <class T>
  std::unique_ptr<T> OnDisk(const std::string& key) const {
    return SaveManagerLocal(*directory).LoadData<T>(key);
  }

  fs::path root;
  std::shared_ptr<engine::DataDirectory> directory;
  std::unique_ptr<engine::World> world;
};

}  // namespace uitest
