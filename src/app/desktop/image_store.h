#pragma once
// Pictures as textures, loaded on first use and kept: image files by their content path (looked
// for in the content folder, then in the build's generated art), and the few textures the front
// end makes itself (plain white for untextured quads, a soft dot for particles, the checker
// that marks a missing picture). A file that cannot be read is logged once and then drawn as
// the placeholder; nothing about a missing picture stops the game.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace desktop {

class ImageStore {
 public:
  ImageStore(SDL_Renderer* renderer, std::vector<std::filesystem::path> roots);
  ~ImageStore();
  ImageStore(const ImageStore&) = delete;
  ImageStore& operator=(const ImageStore&) = delete;

  // The texture of an image file (relative to content/), or null when it cannot be loaded.
  SDL_Texture* Get(const std::string& file);
  // Where a file would be read from; empty when it is in none of the roots.
  std::filesystem::path Resolve(const std::string& file) const;

  SDL_Texture* white() const { return white_; }
  SDL_Texture* dot() const { return dot_; }
  SDL_Texture* checker() const { return checker_; }

  // One log line the first time a sprite name is drawn without a picture.
  void NoteMissingSprite(const std::string& sprite);
  const std::unordered_set<std::string>& missingSprites() const { return missingSprites_; }

 private:
  SDL_Texture* MakeTexture(int w, int h, const std::vector<uint32_t>& argb);
  SDL_Renderer* renderer_;
  std::vector<std::filesystem::path> roots_;
  std::unordered_map<std::string, SDL_Texture*> textures_;  // null: tried and failed
  std::unordered_set<std::string> missingSprites_;
  SDL_Texture* white_ = nullptr;
  SDL_Texture* dot_ = nullptr;
  SDL_Texture* checker_ = nullptr;
};

}  // namespace desktop
