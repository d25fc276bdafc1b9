// What a start of the whole game writes: nothing that did not change (the buildings it recreates
// from the registry, the player's record it reads and shows), and nothing at all when the saved
// registry is beyond any town the game can hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_host.h"
#include "core/records/data_structures.h"
#include "core/records/save_manager_local.h"
#include "platform/data_dir.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using DS = DataStructures;

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([](const std::string&) {});
    data = fs::temp_directory_path() / ("seabed-start-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
  }
  void TearDown() override {
    engine::Log::SetSink(nullptr);
    fs::remove_all(data);
  }
  HostOptions Options() const {
    HostOptions o;
    o.contentDir = SEABED_CONTENT_DIR;
    o.dataDir = data;
    return o;
  }
  // A registry of `count` buildings of several kinds, each with the record its kind keeps.
  void SaveTown(int count) {
    engine::DataDirectory directory(data);
    SaveManagerLocal save(directory);
    DS::BuildData builds;
    const char* kinds[] = {"House", "AlgaeFarm", "Farm", "Coral", "Lantern"};
    for (int i = 0; i < count; ++i) {
      const std::string kind = kinds[i % 5];
      const std::string id = kind + "_" + std::to_string(100 + i);
      const engine::Vector3 at{-20.3f + 5.8f * static_cast<float>(i % 8), 0,
                               20.3f + 5.8f * static_cast<float>(i / 8)};
      builds.AddBuild(std::make_unique<DS::BuildData::Build>(
          kind, std::make_unique<DS::PlacementData>(id, at, i % 2 == 1)));
      if (kind == "AlgaeFarm" || kind == "Farm") {
        DS::ProcessData process(id, false);
        process.ProductName = kind == "Farm" ? "Kelp" : "Algae";
        process.Time = HostOptions::DefaultUtcStart() - engine::TimeSpan::FromSeconds(10);
        save.SaveData(&process, "Processes/" + id);
      }
    }
    save.SaveData(&builds, "Builds");
  }
  fs::path data;
};

// A second start of a town that changed nothing since the first writes nothing at all: the
// recreated buildings, the player's record shown on the HUD, the settled folders.
TEST_F(StartTest, AStartOfAnUnchangedTownWritesNothing) {
  SaveTown(20);
  GameHost game(Options());
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  for (int i = 0; i < 300; ++i)
    game.RunFrame(1.0 / 60.0);
  game.Kill();  // a quit would land what is in flight: this start is about the start alone
  game.KillAfterWrites(1);
  ASSERT_TRUE(game.Start(error)) << error;
  for (int i = 0; i < 300 && game.world(); ++i)
    game.RunFrame(1.0 / 60.0);
  EXPECT_TRUE(game.killPending()) << "the second start wrote to the data directory";
  EXPECT_NE(game.world(), nullptr);
  EXPECT_FALSE(fs::exists(data / "Placements/House_100.data")) << "a recreated building saves nothing";
}

// A registry far beyond any town (more than the content's bound) is refused at once with a
// message, and nothing is written, rather than taking minutes to recreate.
TEST_F(StartTest, ARegistryBeyondTheBoundIsRefusedWithAMessage) {
  engine::DataDirectory directory(data);
  SaveManagerLocal save(directory);
  DS::BuildData builds;
  for (int i = 0; i < 5001; ++i) {
    const std::string id = "Coral_" + std::to_string(i);
    builds.AddBuild(std::make_unique<DS::BuildData::Build>(
        std::string("Coral"), std::make_unique<DS::PlacementData>(id, engine::Vector3{}, false)));
  }
  save.SaveData(&builds, "Builds");
  GameHost game(Options());
  std::string error;
  EXPECT_FALSE(game.Start(error));
  EXPECT_NE(error.find("record \"Builds\" holds 5001 buildings, more than the 5000"), std::string::npos)
      << error;
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 2)
      << "the registry and the folder's mark, nothing else";
}

}  // namespace
