/*
 * Reads a tone's description from JSON and computes its samples. The reader checks each value and
 * stops at the first bad one, so the synthesis can rely on pitches above zero and a volume of at
 * most 1. The synthesis then works sample by sample: it picks the pitch for the moment, advances a
 * running phase, shapes the wave from that phase or from a noise generator, and scales it by an
 * envelope. A non-empty list of notes takes precedence over the glide.
 */
#include "app/desktop/tones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <nlohmann/json.hpp>

namespace desktop {

namespace {
// The number is written to `out` before the range check, so after a false return `out` may hold
// the refused pitch.
bool Pitch(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  out = v.get<float>();
  return out >= 20 && out <= 20000;
}
}  // namespace

bool ReadToneRecipe(const nlohmann::json& value, ToneRecipe& out, std::string& error) {
  // Starts from the defaults, so nothing of an earlier recipe survives. After a failure `out` may
  // be partly filled.
  out = ToneRecipe{};
  if (!value.is_object()) {
    error = "expected an object";
    return false;
  }
  bool haveTo = false;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "wave") {
      const std::string w = v.is_string() ? v.get<std::string>() : "";
      if (w == "sine")
        out.wave = ToneRecipe::Wave::Sine;
      else if (w == "square")
        out.wave = ToneRecipe::Wave::Square;
      else if (w == "triangle")
        out.wave = ToneRecipe::Wave::Triangle;
      else if (w == "noise")
        out.wave = ToneRecipe::Wave::Noise;
      else {
        error = "wave: expected \"sine\", \"square\", \"triangle\" or \"noise\", not " + v.dump();
        return false;
      }
    } else if (key == "from" || key == "to") {
      if (!Pitch(v, key == "from" ? out.from : out.to)) {
        error = key + ": expected a pitch from 20 to 20000 Hz";
        return false;
      }
      haveTo = haveTo || key == "to";
    } else if (key == "notes") {
      if (!v.is_array() || v.empty()) {
        error = "notes: expected a list of pitches";
        return false;
      }
      for (const auto& n : v) {
        float f = 0;
        if (!Pitch(n, f)) {
          error = "notes: expected pitches from 20 to 20000 Hz";
          return false;
        }
        out.notes.push_back(f);
      }
    } else if (key == "volume") {
      if (!v.is_number() || v.get<float>() < 0 || v.get<float>() > 1) {
        error = "volume: expected a number from 0 to 1";
        return false;
      }
      out.volume = v.get<float>();
    } else {
      error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  // A lone "from" means a steady pitch: {"from": 520} stays at 520 and does not glide to the
  // default 440. Deciding this after the loop makes the order of the keys irrelevant.
  if (!haveTo) out.to = out.from;
  return true;
}

std::vector<float> SynthesizeTone(const ToneRecipe& recipe, float seconds, int rate) {
  const size_t count =
      std::max<size_t>(1, static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)));
  std::vector<float> out(count);
  const double dt = 1.0 / rate;
  const double attack = 0.004, release = std::min(0.06, seconds * 0.5);
  double phase = 0;
  uint32_t noise = 0x12345678u;  // the same hiss every time: a fixed seed
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * dt;
    const double progress = static_cast<double>(i) / static_cast<double>(count);
    double freq;
    double noteT = t;  // time since this note began
    if (!recipe.notes.empty()) {
      // Three notes at progress 0.5 give 1.5, so index 1, the second note. The min keeps the index
      // inside the list.
      const size_t n = std::min(recipe.notes.size() - 1,
                                static_cast<size_t>(progress * static_cast<double>(recipe.notes.size())));
      freq = recipe.notes[n];
      noteT = t - static_cast<double>(n) * seconds / static_cast<double>(recipe.notes.size());
    } else {
      // The pitch changes by equal ratios in equal times: from 200 to 800 Hz it passes 400
      // halfway, not 500.
      freq = recipe.from *
             std::pow(static_cast<double>(recipe.to) / recipe.from, progress);  // an even glide to the ear
    }
    // Adding up the phase keeps the wave continuous when the pitch changes; computing it as freq *
    // t would jump at each change. Only the fraction is kept, so phase stays in [0, 1).
    phase += freq * dt;
    phase -= std::floor(phase);
    double s = 0;
    switch (recipe.wave) {
      case ToneRecipe::Wave::Sine:
        s = std::sin(2 * std::numbers::pi * phase);
        break;
      case ToneRecipe::Wave::Square:
        s = phase < 0.5 ? 0.8 : -0.8;
        break;
      case ToneRecipe::Wave::Triangle:
        // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1, then it climbs back.
        s = 4 * std::fabs(phase - 0.5) - 1;
        break;
      case ToneRecipe::Wave::Noise:
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same
        // everywhere. The upper 24 bits are then mapped to [-1, 1).
        noise = noise * 1664525u + 1013904223u;
        s = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        break;
    }
    // Each note (or the whole glide) starts softly and fades to nothing at its end, so steps
    // between notes and the loop of a looping clip do not click.
    const double span = recipe.notes.empty() ? seconds : seconds / static_cast<double>(recipe.notes.size());
    // At most half a note is spent fading: three notes in 0.3 seconds last 0.1 each, so the fade
    // is 0.05 and not 0.06.
    const double fade = std::min(release, span * 0.5);
    double env = std::min(1.0, noteT / attack);
    const double left = span - noteT;
    // For a clip of zero seconds both left and fade are 0, the test fails and 0 / 0 is never
    // computed.
    if (left < fade) env *= std::max(0.0, left / fade);
    out[i] = static_cast<float>(s * env * recipe.volume);
  }
  return out;
}

}  // namespace desktop
