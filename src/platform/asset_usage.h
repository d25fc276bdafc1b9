#pragma once
// The sprites and clips content names, as the field readers see them while objects are built
// (nested ones too, such as the icons inside catalogue entries): what the art and the sound
// must cover. A world that has this service notes every name read.
#include <set>
#include <string>

namespace engine {

struct AssetUsage {
  std::set<std::string> sprites;
  std::set<std::string> clips;
};

}  // namespace engine
