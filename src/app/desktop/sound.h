#pragma once
// The game's sound through SDL: the audio output queue's commands (play, one-shot, stop, volume
// per source) become voices that are mixed a little ahead of time and queued to the device each
// frame. Clips are read from WAV files (content/ first, then the build's generated files) or
// made from content/tones.json; a clip with neither is silence, logged once. No sound device is
// no error: the commands are taken and dropped. The player's mix (volumes, mute) is applied as
// the samples are mixed; mute keeps the voices running silently, so a looping tune unmutes in
// step.
#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"

namespace desktop {

// The mixing, without a device: testable on its own.
class Mixer {
 public:
  explicit Mixer(int rate) : rate_(rate) {}
  int rate() const { return rate_; }

  // A clip's samples (mono, [-1, 1]); the mixer keeps them.
  void AddClip(const std::string& name, std::vector<float> samples);
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
  void Apply(const engine::AudioCommand& command);
  // The next `count` samples of everything playing under the mix's volumes, each clamped to
  // [-1, 1]; `gain` is on top of both (0 mutes this run).
  void Mix(float* out, size_t count, const engine::AudioMix& mix, float gain = 1);
  size_t voices() const { return voices_.size(); }

 private:
  struct Voice {
    int source;
    std::shared_ptr<const std::vector<float>> samples;
    size_t position;
    float volume;
    bool loop;
    bool oneShot;
    bool music;
  };
  int rate_;
  std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::vector<Voice> voices_;
};

class Sound {
 public:
  // Opens the default device; without one, `open()` is false and nothing is heard.
  Sound(std::vector<std::filesystem::path> roots, const nlohmann::json& tones, bool muted);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  bool open() const { return device_ != 0; }
  // Silent for this run whatever the mix says (--mute).
  bool muted() const { return muted_; }

  // Takes the frame's commands and keeps the device fed, at the player's mix.
  void Update(engine::AudioOutput& output, const engine::AudioLibrary& library, const engine::AudioMix& mix);

 private:
  void Prepare(const engine::AudioCommand& command, const engine::AudioLibrary& library);
  bool LoadWav(const std::filesystem::path& path, std::vector<float>& out);

  std::vector<std::filesystem::path> roots_;
  nlohmann::json tones_;
  bool muted_;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<Mixer> mixer_;
  std::map<std::string, bool> tried_;
};

}  // namespace desktop
