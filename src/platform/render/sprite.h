#pragma once
// Sprites: named pictures from the sprite library, drawn by sprite renderers. The library maps
// a sprite name to its image file (relative to content/), the region of the image it uses, its
// pixels per world unit and its pivot; the content loader fills it. A name the library does not
// know is answered with a "missing" entry (one world unit square) so a typo shows on screen as a
// placeholder and in `missingNames()`, never as a crash.
//
// InstallContent fills the world's library from the content's sprites.json; a library document
// read with Load has this format:
//   {"pixelsPerUnit": 100,
//    "sprites": {"house": {"file": "sprites/house.png", "pixelWidth": 256, "pixelHeight": 256,
//                          "pivot": [0.5, 0]},
//                "coin": {"file": "sprites/atlas.png", "x": 64, "y": 0, "pixelWidth": 32,
//                         "pixelHeight": 32, "pixelsPerUnit": 64},
//                "panel": {"file": "ui/panel.png", "pixelWidth": 96, "pixelHeight": 96,
//                          "border": [24, 24, 24, 24]}}}
// The top-level pixelsPerUnit is the default of the entries (100 when absent). `border` (left,
// bottom, right, top, in the picture's pixels) is the frame a sliced UI image keeps at its size
// while the middle stretches.
#include <array>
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
  Vector2 pivot{0.5f, 0.5f};      // the point that sits at the object's position, 0..1 from the lower left
  std::array<float, 4> border{};  // left, bottom, right, top, in pixels (sliced UI images)
  bool missing = false;

  Vector2 worldSize() const;
  static void Describe(StructFields<SpriteInfo>& f);
};

class SpriteLibrary {
 public:
  // Reads a library document (the format above), adding its entries; false with a message
  // naming the entry and field at the first fault.
  bool Load(const json& document, std::string& error);
  // The same reading without keeping anything.
  static bool Check(const json& document, std::string& error);
  // What an entry must hold beyond well-typed fields (a file, a size, a border inside the
  // picture); false with what is wrong. The content check at start applies it to every entry.
  static bool CheckEntry(const SpriteInfo& info, std::string& why);

  // Adds or replaces the entry of that name.
  void Add(SpriteInfo info);
  bool Has(const std::string& name) const;
  // The entry, or a "missing" one (missing = true) for an unknown name.
  const SpriteInfo& Find(const std::string& name) const;
  size_t size() const;
  // Forgets every entry; earlier Find results are no longer valid.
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
