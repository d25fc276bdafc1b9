#include "platform/render/sprite.h"

#include "platform/world.h"

namespace engine {

Vector2 SpriteInfo::worldSize() const {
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
}

void SpriteLibrary::Add(SpriteInfo info) {
  info.missing = false;
  // The placeholder stays (someone may still hold it); the name is simply no longer missing.
  std::erase(missingNames_, info.name);
  std::string key = info.name;
  entries_[key] = std::move(info);
}

const SpriteInfo& SpriteLibrary::Find(const std::string& name) const {
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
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
  return world().Get<SpriteLibrary>().Find(sprite.name);
}

}  // namespace engine
