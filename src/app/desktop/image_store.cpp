/*
 * Gives out textures for drawing: three painted pixel by pixel in the constructor, the others read
 * from disk when first asked for. `Get` looks in `textures_`, then has `Resolve` search the roots,
 * and stores the outcome either way, so a null there means a failed try. The store owns its
 * textures and frees them in its destructor, so it must be destroyed before the renderer, and
 * callers must not free or outlive what they get.
 */
#include "app/desktop/image_store.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/data_dir.h"
#include "platform/log.h"

namespace desktop {

namespace fs = std::filesystem;

ImageStore::ImageStore(SDL_Renderer* renderer, std::vector<fs::path> roots)
    : renderer_(renderer), roots_(std::move(roots)) {
  white_ = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));

  // A round dot with a soft edge: particles without a picture of their own.
  constexpr int kDot = 32;
  std::vector<uint32_t> dot(kDot * kDot);
  for (int y = 0; y < kDot; ++y) {
    for (int x = 0; x < kDot; ++x) {
      // Pixel centres mapped to -1..1: the first column is at -0.97 and the last at 0.97, so the
      // dot is symmetric.
      const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Solid out to two thirds of the radius, then fading to nothing at the edge: at `r` 0.9 it
      // is 0.3, an alpha byte of 76. The colour stays white even where alpha is 0, so linear
      // scaling does not darken the rim.
      const float a = std::clamp((1.0f - r) * 3.0f, 0.0f, 1.0f);
      dot[static_cast<size_t>(y * kDot + x)] = (static_cast<uint32_t>(a * 255) << 24) | 0xFFFFFFu;
    }
  }
  dot_ = MakeTexture(kDot, kDot, dot);

  // Magenta and black squares: the picture is missing, and it is plain to see.
  constexpr int kChecker = 32;
  std::vector<uint32_t> checker(kChecker * kChecker);
  for (int y = 0; y < kChecker; ++y) {
    for (int x = 0; x < kChecker; ++x) {
      // Squares of 8 pixels, 4 by 4 of them: (0, 0) is even and magenta, (8, 0) is odd and dark.
      const bool odd = ((x / 8) + (y / 8)) % 2 != 0;
      checker[static_cast<size_t>(y * kChecker + x)] = odd ? 0xFF202020u : 0xFFFF00FFu;
    }
  }
  checker_ = MakeTexture(kChecker, kChecker, checker);
  if (checker_) SDL_SetTextureScaleMode(checker_, SDL_ScaleModeNearest);  // sharp squares at any size
}

ImageStore::~ImageStore() {
  for (auto& [file, texture] : textures_) {
    if (texture) SDL_DestroyTexture(texture);
  }
  for (SDL_Texture* t : {white_, dot_, checker_}) {
    if (t) SDL_DestroyTexture(t);
  }
}

// `argb` must hold `w` × `h` pixels, row after row without gaps, as the pitch of `w` × 4 bytes
// says. Null when SDL cannot create the texture.
SDL_Texture* ImageStore::MakeTexture(int w, int h, const std::vector<uint32_t>& argb) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, argb.data(), w * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

fs::path ImageStore::Resolve(const std::string& file) const {
  // Content names its files; a name that would leave the folder is no file of ours.
  if (!engine::DataDirectory::IsSafeName(file)) return {};
  // With an error code the check does not throw: a root that cannot be read counts as not having
  // the file. The first root that has it wins.
  std::error_code ec;
  for (const fs::path& root : roots_) {
    fs::path candidate = root / file;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

SDL_Texture* ImageStore::Get(const std::string& file) {
  if (auto it = textures_.find(file); it != textures_.end()) return it->second;
  SDL_Texture* texture = nullptr;
  const fs::path path = Resolve(file);
  if (path.empty()) {
    engine::Log::Line("picture \"" + file +
                      "\" is not there (is the art built? see README); drawing a placeholder");
  } else {
    texture = IMG_LoadTexture(renderer_, path.string().c_str());
    if (!texture) {
      engine::Log::Line("cannot read picture \"" + path.string() + "\": " + IMG_GetError());
    } else {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
  }
  // A failure is stored as well: the file is not tried or logged again, even if it turns up later
  // while the game runs.
  textures_[file] = texture;
  return texture;
}

void ImageStore::NoteMissingSprite(const std::string& sprite) {
  // `second` is true only when the name was not in the set yet.
  if (missingSprites_.insert(sprite).second) {
    engine::Log::Line("sprite \"" + sprite + "\" has no picture in sprites.json; drawing a placeholder");
  }
}

}  // namespace desktop
