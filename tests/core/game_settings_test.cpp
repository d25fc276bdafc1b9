// The player's settings: kept in the data directory, read back by the next world, and a store
// spoilt by hand (out of range, not a number, a text size the screen does not offer) falls back
// to the defaults with a line in the log instead of reaching the mix or the texts.
#include "core/game_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

class GameSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("seabed-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    engine::Log::SetSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    engine::Log::SetSink(nullptr);
    fs::remove_all(root);
  }
  // A new world on the directory, as the next start of the game is.
  std::unique_ptr<engine::World> Start() {
    auto world = std::make_unique<engine::World>();
    world->Set(std::make_shared<engine::DataDirectory>(root));
    return world;
  }

  fs::path root;
  std::vector<std::string> log;
};

TEST_F(GameSettingsTest, TheChoicesReachTheMixAndTheTextsAndOutliveTheWorld) {
  {
    auto world = Start();
    GameSettings& settings = GameSettings::Of(*world);
    EXPECT_EQ(settings.soundVolume(), 100);
    EXPECT_FALSE(settings.showTimers());  // off until the player turns it on
    settings.SetTextScales({0.8f, 1, 1.3f});
    int changes = 0;
    settings.Changed.Add([&] { ++changes; });
    settings.SetSoundVolume(130);  // clamped
    settings.SetMusicVolume(40);
    settings.SetMuted(true);
    settings.SetShowTimers(true);
    settings.SetTextSize(5);  // the largest there is
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(settings.soundVolume(), 100);
    EXPECT_EQ(settings.textSize(), 2);
    const auto& mix = world->Get<engine::AudioMix>();
    EXPECT_FLOAT_EQ(mix.music, 0.4f);
    EXPECT_TRUE(mix.muted);
    EXPECT_FLOAT_EQ(world->Get<engine::TextScale>().factor, 1.3f);
  }
  auto world = Start();
  GameSettings& again = GameSettings::Of(*world);
  again.SetTextScales({0.8f, 1, 1.3f});
  EXPECT_EQ(again.musicVolume(), 40);
  EXPECT_TRUE(again.muted());
  EXPECT_TRUE(again.showTimers());
  EXPECT_EQ(again.textSize(), 2);
  EXPECT_FLOAT_EQ(world->Get<engine::TextScale>().factor, 1.3f);
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(GameSettingsTest, ValuesSpoiltByHandFallBackToTheirDefaults) {
  std::ofstream(root / "settings.json")
      << R"({"SoundVolume": -5, "MusicVolume": "loud", "Mute": 7, "ShowTimers": 1e12, "TextSize": 3})";
  auto world = Start();
  GameSettings& settings = GameSettings::Of(*world);
  settings.SetTextScales({0.9f, 1, 1.2f});  // a fourth size is not on offer
  EXPECT_EQ(settings.soundVolume(), 100);
  EXPECT_EQ(settings.musicVolume(), 100);
  EXPECT_FALSE(settings.muted());
  EXPECT_FALSE(settings.showTimers());
  EXPECT_EQ(settings.textSize(), GameSettings::kDefaultTextSize);
  EXPECT_FLOAT_EQ(world->Get<engine::TextScale>().factor, 1.0f);
  const auto& mix = world->Get<engine::AudioMix>();
  EXPECT_FLOAT_EQ(mix.effects, 1.0f);
  EXPECT_FALSE(mix.muted);
  auto logged = [&](const std::string& text) {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(logged("SoundVolume = -5"));
  EXPECT_TRUE(logged("Mute = 7"));
  EXPECT_TRUE(logged("TextSize = 3"));
  // The next change writes good values over the spoilt ones.
  settings.SetSoundVolume(50);
  auto next = Start();
  EXPECT_EQ(GameSettings::Of(*next).soundVolume(), 50);
}

}  // namespace
