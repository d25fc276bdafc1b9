#pragma once
// Text for the window: the font files (DejaVu Sans from Debian's fonts-dejavu-core, found by its
// usual path and else searched for), one opened font per pixel size, and white textures of the
// strings drawn, tinted per draw. Strings not drawn for a while are let go.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

namespace desktop {

// The regular and bold font files to use: DejaVu Sans where it usually is, else the first
// DejaVuSans*.ttf (or any .ttf) under the system's font folders. Empty when there is none.
struct FontFiles {
  std::filesystem::path regular;
  std::filesystem::path bold;
  static FontFiles Find();
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontFiles files);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool usable() const { return !files_.regular.empty(); }

  struct Piece {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  // The string in white at that size (the font's em in pixels); null for an empty string or
  // when no font could be opened. `font` "Bold" (or any name with "Bold") picks the bold face.
  const Piece* Get(const std::string& font, int pixels, const std::string& text);
  int Width(const std::string& font, int pixels, const std::string& text);
  // Distance between baselines of two lines.
  int LineSkip(const std::string& font, int pixels);

  // Lets go of the strings not drawn in the last few seconds.
  void EndFrame();
  size_t size() const { return pieces_.size(); }

  static int ClampPixels(float pixels);

 private:
  TTF_Font* Font(const std::string& font, int pixels);
  SDL_Renderer* renderer_;
  FontFiles files_;
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Piece> pieces_;
  uint64_t frame_ = 0;
  bool warned_ = false;
};

}  // namespace desktop
