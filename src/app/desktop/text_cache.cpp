/*
 * Finds font files, opens them at the sizes asked for and keeps rendered strings as textures. A
 * request for a string first looks among the kept textures; on a miss it goes through the font
 * lookup, which opens a face once per weight and size, and then renders. Each hit stamps the
 * string with the current frame number, and the end-of-frame call advances that number and drops
 * strings whose stamp is too old. That call therefore has to run once per frame for the ageing to
 * work.
 */
#include "app/desktop/text_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"

namespace desktop {

namespace fs = std::filesystem;

namespace {
constexpr uint64_t kKeepFrames = 600;  // about ten seconds at the game's rate

bool IsBold(const std::string& font) {
  return font.find("Bold") != std::string::npos || font.find("bold") != std::string::npos;
}
}  // namespace

FontFiles FontFiles::Find() {
  FontFiles out;
  std::error_code ec;
  const fs::path usual = "/usr/share/fonts/truetype/dejavu";
  if (fs::is_regular_file(usual / "DejaVuSans.ttf", ec)) {
    out.regular = usual / "DejaVuSans.ttf";
    if (fs::is_regular_file(usual / "DejaVuSans-Bold.ttf", ec)) out.bold = usual / "DejaVuSans-Bold.ttf";
  } else {
    // Elsewhere (another distribution, a font folder of the user's): the first DejaVu Sans,
    // else any TrueType font, in name order so every run picks the same one.
    std::vector<fs::path> dejavu, any;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
      if (!fs::is_directory(root, ec)) continue;
      for (auto it =
               fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (p.extension() != ".ttf") continue;
        const std::string name = p.filename().string();
        if (name == "DejaVuSans.ttf" || name == "DejaVuSans-Bold.ttf") dejavu.push_back(p);
        any.push_back(p);
      }
    }
    std::sort(dejavu.begin(), dejavu.end());
    std::sort(any.begin(), any.end());
    for (const fs::path& p : dejavu) {
      (p.filename() == "DejaVuSans.ttf" ? out.regular : out.bold) = p;
    }
    // Runs only when no regular DejaVu Sans turned up; a DejaVu bold found on its own is still
    // kept as the bold face.
    if (out.regular.empty() && !any.empty()) out.regular = any.front();
  }
  // Without a bold file, bold text uses the regular face. If nothing was found both stay empty,
  // and usable() is false.
  if (out.bold.empty()) out.bold = out.regular;
  return out;
}

TextCache::TextCache(SDL_Renderer* renderer, FontFiles files)
    : renderer_(renderer), files_(std::move(files)) {}

// Textures belong to the renderer and fonts to SDL_ttf, so the cache must be destroyed before the
// renderer is and before TTF_Quit. A font that failed to open is stored as null and skipped.
TextCache::~TextCache() {
  for (auto& [key, piece] : pieces_)
    SDL_DestroyTexture(piece.texture);
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
}

int TextCache::ClampPixels(float pixels) {
  // Written as a negation so that NaN gives 0 as well; Font then returns null for that size.
  // Positive sizes are rounded and held to 4 to 400, so 1.2 becomes 4.
  if (!(pixels > 0)) return 0;
  return std::clamp(static_cast<int>(std::lround(pixels)), 4, 400);
}

TTF_Font* TextCache::Font(const std::string& font, int pixels) {
  if (!usable() || pixels <= 0) return nullptr;
  const bool bold = IsBold(font);
  auto key = std::make_pair(bold, pixels);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* opened = TTF_OpenFont((bold ? files_.bold : files_.regular).string().c_str(), pixels);
  if (!opened && !warned_) {
    warned_ = true;
    engine::Log::Line("cannot open the font \"" + files_.regular.string() + "\": " + TTF_GetError() +
                      "; texts are not drawn");
  }
  // A failure is stored too, so a face that cannot be opened is not tried again on each request.
  fonts_[key] = opened;
  return opened;
}

const TextCache::Piece* TextCache::Get(const std::string& font, int pixels, const std::string& text) {
  if (text.empty()) return nullptr;
  // Weight and size come before the first bar, so a bar inside the text cannot make two keys
  // alike: regular "Hi" at 24 pixels is "r24|Hi".
  std::string key = (IsBold(font) ? "b" : "r") + std::to_string(pixels) + "|" + text;
  if (auto it = pieces_.find(key); it != pieces_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = Font(font, pixels);
  if (!f) return nullptr;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  Piece piece;
  piece.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  piece.width = surface->w;
  piece.height = surface->h;
  piece.lastUsed = frame_;
  SDL_FreeSurface(surface);
  if (!piece.texture) return nullptr;
  SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
  // The pointer stays good while other strings are added, because unordered_map does not move its
  // elements, but EndFrame may erase the piece. Use it within the frame and do not store it.
  return &(pieces_[std::move(key)] = piece);
}

int TextCache::Width(const std::string& font, int pixels, const std::string& text) {
  if (text.empty()) return 0;
  TTF_Font* f = Font(font, pixels);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int TextCache::LineSkip(const std::string& font, int pixels) {
  TTF_Font* f = Font(font, pixels);
  // With no font the pixel size stands in, so lines still get a spacing.
  return f ? TTF_FontLineSkip(f) : pixels;
}

void TextCache::EndFrame() {
  ++frame_;
  // Sweeping every 120 frames spares a walk over the whole map each frame. A string therefore goes
  // 600 to 719 frames after its last use.
  if (frame_ % 120 != 0) return;
  std::erase_if(pieces_, [this](auto& entry) {
    if (frame_ - entry.second.lastUsed < kKeepFrames) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace desktop
