#pragma once
// Short generated sounds for clips that have no recording: the interface blips and the building
// sounds are made from a few numbers each in content/tones.json,
//
//   {"ui_open": {"wave": "sine", "from": 520, "to": 780, "volume": 0.35},
//    "buy":     {"wave": "square", "notes": [523, 659, 784], "volume": 0.2}}
//
// `wave` is "sine", "square", "triangle" or "noise"; the pitch glides from `from` to `to` Hz, or
// steps through `notes` (Hz, equal parts of the clip). The clip's length comes from the audio
// library. Every tone starts softly and fades out, so blips never click.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace desktop {

struct ToneRecipe {
  enum class Wave { Sine, Square, Triangle, Noise };
  Wave wave = Wave::Sine;
  float from = 440;
  float to = 440;
  std::vector<float> notes;
  float volume = 0.3f;
};

// False with `error` for an unknown key or wave, or a pitch outside 20 Hz to 20 kHz.
bool ReadToneRecipe(const nlohmann::json& value, ToneRecipe& out, std::string& error);
// Mono samples in [-1, 1] at `rate` per second, `seconds` long (at least one sample).
std::vector<float> SynthesizeTone(const ToneRecipe& recipe, float seconds, int rate);

}  // namespace desktop
