#pragma once
// Names of things the front end draws or plays, and layer sets: small values that component
// headers carry without pulling in the field readers (platform/fields.h reads and writes them).
#include <string>

namespace engine {

// Names of things the front end draws or plays; the game only carries them.
struct SpriteRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const SpriteRef&) const = default;
};
struct AudioClipRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const AudioClipRef&) const = default;
};
// A named object template from content, instantiated with World::Instantiate.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};
// A set of physics layers, one bit each.
struct LayerMask {
  int value = ~0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
