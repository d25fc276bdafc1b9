/*
 * Holds the player's settings in memory and carries each change on to the store, the audio mix and
 * the text scale. The constructor loads the values through ReadInt and applies them. Each setter
 * changes its field and calls Save, which stores that one key, applies everything and then raises
 * Changed. SetTextScales replaces the list that textSize_ indexes and does not write to the store.
 */
#include "core/game_settings.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

namespace {
// The most sizes a store may choose among, so that a spoilt index is told from one of a longer
// list the screen may offer.
constexpr int kMostTextSizes = 10;
}  // namespace

GameSettings::GameSettings(engine::World& world) : world_(world) {
  soundVolume_ = ReadInt(kSoundVolumeKey, kMaxVolume, 0, kMaxVolume);
  musicVolume_ = ReadInt(kMusicVolumeKey, kMaxVolume, 0, kMaxVolume);
  muted_ = ReadInt(kMuteKey, 0, 0, 1) != 0;
  showTimers_ = ReadInt(kShowTimersKey, 0, 0, 1) != 0;
  // The list of scales still has its single starting entry here, so the index is checked against a
  // wider limit; SetTextScales checks it again.
  textSize_ = ReadInt(kTextSizeKey, kDefaultTextSize, 0, kMostTextSizes - 1);
  Apply();
}

GameSettings& GameSettings::Of(engine::World& world) {
  return world.Get<GameSettings>();
}

int GameSettings::ReadInt(const char* key, int defaultValue, int low, int high) const {
  const engine::Settings& store = world_.Get<engine::Settings>();
  if (!store.HasKey(key)) return defaultValue;
  const int value = store.GetInt(key, defaultValue);
  if (value >= low && value <= high) return value;
  engine::Log::Line(std::string("Settings: ") + key + " = " + std::to_string(value) + " is not from " +
                    std::to_string(low) + " to " + std::to_string(high) + "; using " +
                    std::to_string(defaultValue));
  return defaultValue;
}

void GameSettings::Apply() {
  auto& mix = world_.Get<engine::AudioMix>();
  // The cast keeps the fraction: 50 of 100 gives 0.5, where whole-number division would give 0.
  mix.effects = static_cast<float>(soundVolume_) / kMaxVolume;
  mix.music = static_cast<float>(musicVolume_) / kMaxVolume;
  mix.muted = muted_;
  // Until the screen offers its sizes, a choice beyond them shows the texts at a size there is.
  const size_t size = std::min(static_cast<size_t>(textSize_), textScales_.size() - 1);
  world_.Get<engine::TextScale>().factor = textScales_[size];
}

void GameSettings::Save(const char* key, int value) {
  auto& store = world_.Get<engine::Settings>();
  store.SetInt(key, value);
  store.Save();
  Apply();
  // Raised last, so that listeners find the store and the mix already up to date.
  Changed.Invoke();
}

void GameSettings::SetSoundVolume(int volume) {
  soundVolume_ = std::clamp(volume, 0, kMaxVolume);
  Save(kSoundVolumeKey, soundVolume_);
}

void GameSettings::SetMusicVolume(int volume) {
  musicVolume_ = std::clamp(volume, 0, kMaxVolume);
  Save(kMusicVolumeKey, musicVolume_);
}

void GameSettings::SetMuted(bool muted) {
  muted_ = muted;
  Save(kMuteKey, muted_ ? 1 : 0);
}

void GameSettings::SetShowTimers(bool show) {
  showTimers_ = show;
  Save(kShowTimersKey, showTimers_ ? 1 : 0);
}

void GameSettings::SetTextSize(int size) {
  textSize_ = std::clamp(size, 0, static_cast<int>(textScales_.size()) - 1);
  Save(kTextSizeKey, textSize_);
}

void GameSettings::SetTextScales(std::vector<float> scales) {
  // Written as a negation so that NaN is dropped too; s <= 0 would let it through.
  std::erase_if(scales, [](float s) { return !(s > 0); });
  // Apply takes one from the list's size, which would wrap around for an empty list.
  if (scales.empty()) scales = {1.0f};
  textScales_ = std::move(scales);
  const int sizes = static_cast<int>(textScales_.size());
  if (textSize_ >= sizes) {
    // A stored index of 5 becomes 1 with three sizes, and 0 with only one.
    const int fallback = std::min(kDefaultTextSize, sizes - 1);
    engine::Log::Line("Settings: " + std::string(kTextSizeKey) + " = " + std::to_string(textSize_) +
                      " is not one of the " + std::to_string(sizes) + " text sizes; using " +
                      std::to_string(fallback));
    textSize_ = fallback;
  }
  Apply();
  Changed.Invoke();
}
