#pragma once
// The one random source of a world. Seeded, so a scenario with a fixed seed plays the same way.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eabed) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  // An integer in [minInclusive, maxExclusive); gives minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A real number in [min, max], both bounds included.
  float Range(float minInclusive, float maxInclusive);
  // A real number in [0, 1], both bounds included.
  float Value();

 private:
  uint64_t state_[4] = {};
};

}  // namespace engine
