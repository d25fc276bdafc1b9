#pragma once
// Sprites: named pictures from the sprite library, drawn by sprite renderers. The library maps
// a sprite name to its image file (relative to content/), the region of the image it uses, its
// pixels per world unit and its pivot; the content loader fills it. A name the library does not
// know is answered with a "missing" entry (one world unit square) so a typo shows on screen as a
// placeholder and in `missingNames()`, never as a crash.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/render/renderer.h"

namespace engine {

struct SpriteInfo {
  std::string name;
  std::string file;    // image file relative to content/
  int x = 0, y = 0;    // top-left of the region in the image, in pixels
  int pixelWidth = 0;  // the region's size in pixels
  int pixelHeight = 0;
  float pixelsPerUnit = 100;
  Vector2 pivot{0.5f, 0.5f};  // the point that sits at the object's position, 0..1 from the lower left
  bool missing = false;

  Vector2 worldSize() const;
  static void Describe(StructFields<SpriteInfo>& f);
};

class SpriteLibrary {
 public:
  // Adds or replaces the entry of that name.
  void Add(SpriteInfo info);
  bool Has(const std::string& name) const { return entries_.count(name) != 0; }
  // The entry, or a "missing" one (missing = true) for an unknown name.
  const SpriteInfo& Find(const std::string& name) const;
  size_t size() const { return entries_.size(); }
  void Clear();
  // Names that were looked up and not found, in the order first asked.
  const std::vector<std::string>& missingNames() const { return missingNames_; }

  static constexpr int kMissingPixels = 100;

 private:
  std::unordered_map<std::string, SpriteInfo> entries_;
  mutable std::unordered_map<std::string, SpriteInfo> missing_;
  mutable std::vector<std::string> missingNames_;
};

class SpriteRenderer : public Renderer {
 public:
  SEABED_COMPONENT(SpriteRenderer)
  static void Describe(Fields<SpriteRenderer>& f);

  SpriteRef sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  std::string material;  // a named look for the front end ("" is the plain one)
  // Drawn facing the camera whatever the object's rotation (the usual case); when false the
  // picture lies in the object's own x-y plane and is projected as it stands (ground markers).
  bool billboard = true;

  // The sprite's library entry and its size in world units, before the object's scale.
  const SpriteInfo& info() const;
  Vector2 size() const { return info().worldSize(); }
};

}  // namespace engine
