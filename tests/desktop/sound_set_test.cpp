// The recorded sounds: every clip content/sound_set.json maps is a clip of audio.json, and with
// the sound set installed the build has made its WAV, mono at the mixer's rate and exactly the
// clip's length, so a loop loops without a gap and a clip ends when the game thinks it does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(SoundSet, EveryRecordingIsMadeAsLongAsItsClip) {
  const nlohmann::json audio = ReadJson(fs::path(SEABED_CONTENT_DIR) / "audio.json");
  const nlohmann::json map = ReadJson(fs::path(SEABED_CONTENT_DIR) / "sound_set.json");
  ASSERT_TRUE(audio.is_object() && map.is_object());
  const auto& clips = audio["clips"];
  ASSERT_FALSE(map["clips"].empty());
  for (const auto& [name, entry] : map["clips"].items()) {
    ASSERT_TRUE(clips.contains(name))
        << "sound_set.json maps \"" << name << "\", which audio.json does not name";
    EXPECT_TRUE(entry["from"].is_string()) << name;
  }
  if (!fs::is_directory(SEABED_SOUND_SET)) GTEST_SKIP() << "the sound set is not installed (scripts/deps)";
  for (const auto& [name, entry] : map["clips"].items()) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(SEABED_SOUND_SET) / entry["from"].get<std::string>())) << name;
    const fs::path wav = fs::path(SEABED_GENERATED_DIR) / clips[name]["file"].get<std::string>();
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    ASSERT_NE(SDL_LoadWAV(wav.string().c_str(), &wavFormat, &buffer, &bytes), nullptr)
        << wav << ": " << SDL_GetError();
    SDL_FreeWAV(buffer);
    EXPECT_EQ(wavFormat.channels, 1) << name;
    EXPECT_EQ(wavFormat.freq, 44100) << name;
    const double seconds =
        static_cast<double>(bytes) / (SDL_AUDIO_BITSIZE(wavFormat.format) / 8) / wavFormat.freq;
    EXPECT_NEAR(seconds, clips[name]["length"].get<double>(), 1.0 / wavFormat.freq) << name;
  }
}

}  // namespace
