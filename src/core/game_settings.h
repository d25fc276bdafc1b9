#pragma once
// The player's settings: the effects' and the music's volume, the mute, whether busy buildings
// show their countdowns without a tap, and the size of the texts. They are kept in the data
// directory's settings store (settings.json, beside the other stored settings), read once per
// world and saved at every change. A value spoilt by hand (out of its range, or not a number,
// which the store drops) falls back to its default, logged once, and is written right at the
// next change.
//
// The sound settings go to the world's audio mix, which the front end applies to everything it
// hears; the text size to the canvases' text scale, as one of the sizes the settings screen
// offers (textScales, set from its content). Changed tells the screens that show them.
#include <vector>

#include "platform/event.h"

namespace engine {
class World;
}

class GameSettings {
 public:
  // The keys in the settings store. "Mute" is the one the M key has always kept.
  static constexpr const char* kSoundVolumeKey = "SoundVolume";
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  static constexpr const char* kMuteKey = "Mute";
  static constexpr const char* kShowTimersKey = "ShowTimers";
  static constexpr const char* kTextSizeKey = "TextSize";
  static constexpr int kMaxVolume = 100;
  static constexpr int kDefaultTextSize = 1;

  explicit GameSettings(engine::World& world);
  // The world's settings, read from the store the first time they are asked for.
  static GameSettings& Of(engine::World& world);

  int soundVolume() const { return soundVolume_; }  // 0 to kMaxVolume
  int musicVolume() const { return musicVolume_; }
  bool muted() const { return muted_; }
  // Busy buildings show their countdowns without a tap (off unless the player turns it on).
  bool showTimers() const { return showTimers_; }
  // An index into textScales.
  int textSize() const { return textSize_; }

  // Each clamps the value into its range, applies it, saves the store and raises Changed.
  void SetSoundVolume(int volume);
  void SetMusicVolume(int volume);
  void SetMuted(bool muted);
  void SetShowTimers(bool show);
  void SetTextSize(int size);

  // The text sizes on offer, smallest first, as factors of the texts' own sizes (one size until
  // the settings screen sets its own). Setting them applies the chosen one again; a choice
  // beyond the list falls back to the default size (or the largest there is), logged.
  void SetTextScales(std::vector<float> scales);
  const std::vector<float>& textScales() const { return textScales_; }

  engine::Event<> Changed;

 private:
  int ReadInt(const char* key, int defaultValue, int low, int high) const;
  void Apply();
  void Save(const char* key, int value);

  engine::World& world_;
  int soundVolume_ = kMaxVolume;
  int musicVolume_ = kMaxVolume;
  bool muted_ = false;
  bool showTimers_ = false;
  int textSize_ = kDefaultTextSize;
  std::vector<float> textScales_{1.0f};
};
