/*
 * Turns sprite library documents into named entries and answers lookups by name. Load and Check
 * both go through ReadSprites, which decodes an entry, names it by its key and passes it to
 * CheckEntry; Load then stores the results with Add, while Check drops them. Find always has an
 * answer: an unknown name gets a placeholder, made on the first request and kept in a map of its
 * own. References from Find stay usable while entries are added, until Clear.
 */
#include "platform/render/sprite.h"

#include "platform/world.h"

namespace engine {

Vector2 SpriteInfo::worldSize() const {
  // A pixelsPerUnit of zero or less counts as 100, so the division is never by zero: 256 pixels at
  // 100 per unit are 2.56 units.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return {static_cast<float>(pixelWidth) / ppu, static_cast<float>(pixelHeight) / ppu};
}

void SpriteInfo::Describe(StructFields<SpriteInfo>& f) {
  f.add("name", &SpriteInfo::name);
  f.add("file", &SpriteInfo::file);
  f.add("x", &SpriteInfo::x);
  f.add("y", &SpriteInfo::y);
  f.add("pixelWidth", &SpriteInfo::pixelWidth);
  f.add("pixelHeight", &SpriteInfo::pixelHeight);
  f.add("pixelsPerUnit", &SpriteInfo::pixelsPerUnit);
  f.add("pivot", &SpriteInfo::pivot);
  f.add("border", &SpriteInfo::border);
}

namespace {
// Decodes entries apart from any scene: object references resolve to nothing, template names are
// accepted and deferred work is dropped.
struct PlainContext final : FieldContext {
  GameObject* ResolveObject(const std::string&) override { return nullptr; }
  bool HasTemplate(const std::string&) override { return true; }
  void Defer(std::function<void()>) override {}
};

bool ReadSprites(const json& doc, std::vector<SpriteInfo>& out, std::string& error) {
  if (!doc.is_object()) {
    error = "sprites.json: expected an object with \"sprites\"";
    return false;
  }
  // The default is settled in a pass of its own before an entry is read, so "pixelsPerUnit" may
  // stand before or after "sprites".
  float defaultPpu = 100;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "pixelsPerUnit") {
      if (!it.value().is_number() || it.value().get<float>() <= 0) {
        error = "sprites.json: pixelsPerUnit: expected a number above 0";
        return false;
      }
      defaultPpu = it.value().get<float>();
    } else if (it.key() != "sprites") {
      error = "sprites.json: unknown key \"" + it.key() + "\"";
      return false;
    }
  }
  // A document without "sprites" is valid and adds nothing.
  if (!doc.contains("sprites")) return true;
  const json& sprites = doc["sprites"];
  if (!sprites.is_object()) {
    error = "sprites.json: sprites: expected an object of sprite names to entries";
    return false;
  }
  for (auto it = sprites.begin(); it != sprites.end(); ++it) {
    SpriteInfo info;
    info.pixelsPerUnit = defaultPpu;
    PlainContext ctx;
    if (!Codec<SpriteInfo>::Read(it.value(), info, ctx)) {
      error = "sprites.json: " + it.key() + ": " + ctx.error;
      return false;
    }
    // Set after decoding, so the key wins over a "name" field inside the entry.
    info.name = it.key();
    std::string why;
    if (!SpriteLibrary::CheckEntry(info, why)) {
      error = "sprites.json: " + it.key() + ": " + why;
      return false;
    }
    out.push_back(std::move(info));
  }
  return true;
}
}  // namespace

bool SpriteLibrary::CheckEntry(const SpriteInfo& info, std::string& why) {
  if (info.file.empty()) {
    why = "file is missing";
    return false;
  }
  if (info.pixelWidth <= 0 || info.pixelHeight <= 0 || info.pixelsPerUnit <= 0) {
    why = "pixelWidth, pixelHeight and pixelsPerUnit must be above 0";
    return false;
  }
  const auto& b = info.border;
  // Left and right share the width, bottom and top the height: borders of 24 take 48 of a 96 pixel
  // picture. Borders that use up the whole picture still pass.
  if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > static_cast<float>(info.pixelWidth) ||
      b[1] + b[3] > static_cast<float>(info.pixelHeight)) {
    why = "border must be [left, bottom, right, top] within the picture";
    return false;
  }
  return true;
}

bool SpriteLibrary::Check(const json& document, std::string& error) {
  std::vector<SpriteInfo> entries;
  return ReadSprites(document, entries, error);
}

bool SpriteLibrary::Load(const json& document, std::string& error) {
  std::vector<SpriteInfo> entries;
  const bool ok = ReadSprites(document, entries, error);
  // Entries read before the first fault are added even when the result is false.
  for (SpriteInfo& e : entries)
    Add(std::move(e));
  return ok;
}

bool SpriteLibrary::Has(const std::string& name) const {
  return entries_.count(name) != 0;
}

size_t SpriteLibrary::size() const {
  return entries_.size();
}

void SpriteLibrary::Add(SpriteInfo info) {
  info.missing = false;
  // The placeholder stays (someone may still hold it); the name is simply no longer missing.
  std::erase(missingNames_, info.name);
  std::string key = info.name;
  // Replacing an entry assigns in place, so a reference from an earlier Find of it sees the new
  // data.
  entries_[key] = std::move(info);
}

const SpriteInfo& SpriteLibrary::Find(const std::string& name) const {
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
  // Only the first lookup of an unknown name inserts, so the name is listed as missing once
  // however often it is asked for.
  auto [it, added] = missing_.try_emplace(name);
  if (added) {
    SpriteInfo& m = it->second;
    m.name = name;
    m.pixelWidth = m.pixelHeight = kMissingPixels;
    m.pixelsPerUnit = static_cast<float>(kMissingPixels);
    m.missing = true;
    missingNames_.push_back(name);
  }
  return it->second;
}

void SpriteLibrary::Clear() {
  entries_.clear();
  missing_.clear();
  missingNames_.clear();
}

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
  Renderer::DescribeRenderer(f);
  f.add("sprite", &SpriteRenderer::sprite);
  f.add("color", &SpriteRenderer::color);
  f.add("flipX", &SpriteRenderer::flipX);
  f.add("flipY", &SpriteRenderer::flipY);
  f.add("material", &SpriteRenderer::material);
  f.add("billboard", &SpriteRenderer::billboard);
}

const SpriteInfo& SpriteRenderer::info() const {
  // Looked up anew at each call, so an entry added or replaced later takes effect without touching
  // the renderer.
  return world().Get<SpriteLibrary>().Find(sprite.name);
}

}  // namespace engine
