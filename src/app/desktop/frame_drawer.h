#pragma once
// Draws what the platform's draw lists say: the world as each camera sees it (sprites with their
// tint, flips and opacity, particles, trail segments, texts) and then the canvases (images with
// their fill, buttons dimmed while they cannot be clicked, coloured text runs, scroll views
// clipped to their viewport). Every quad is two triangles through SDL_RenderGeometry, so turned
// and projected pictures need nothing special; only the software renderer gets upright ones as
// rectangle copies, which it draws much faster. Screen coordinates arrive with y up and leave
// with y down.
#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/math.h"
#include "platform/render/world_draw_list.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {
class SpriteLibrary;
struct SpriteInfo;
}  // namespace engine

namespace desktop {

class ImageStore;
class TextCache;
struct TextLine;

class FrameDrawer {
 public:
  FrameDrawer(SDL_Renderer* renderer, ImageStore& images, TextCache& texts);
  ~FrameDrawer();
  FrameDrawer(const FrameDrawer&) = delete;
  FrameDrawer& operator=(const FrameDrawer&) = delete;

  // The drawable's size in pixels, for turning y over.
  void SetOutputSize(int width, int height);
  // Clears the drawable (or, limited, the area) to `color`.
  void Clear(engine::Color color);
  // Draws only inside `area` (pixels from the top left) from now on; null: on the whole drawable.
  void LimitTo(const SDL_Rect* area);
  // The items from `first` on.
  void DrawWorld(const std::vector<engine::DrawItem>& items, size_t first = 0);
  void DrawUi(const std::vector<engine::UiDrawItem>& items, const engine::SpriteLibrary& sprites);
  // Lets go of the stretched pictures not drawn in the last few seconds.
  void EndFrame();

  SDL_Renderer* renderer() const { return renderer_; }
  bool softwareRenderer() const { return softwareRenderer_; }

  // Quads and texts sent this frame (for the benchmark and a debugging eye).
  int quads = 0;
  int textPieces = 0;

 private:
  struct Picture {
    SDL_Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the top of the region
    float aspect = 1;                      // region width / height
    bool placeholder = false;
  };
  Picture PictureOf(const std::string& sprite, const std::string& file, bool missing, int x, int y, int w,
                    int h);
  // A quad from the unit square: `place` maps (s, t) in [0, 1]² (t up) to screen pixels.
  bool CopyAsRectangle(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices);
  void Polygon(SDL_Texture* texture, const std::vector<engine::Vector2>& screen,
               const std::vector<SDL_FPoint>& uv, SDL_Color color, bool fan);
  // Corners lower left, lower right, upper right, upper left, as both draw lists give them.
  void Placeholder(const std::array<engine::Vector2, 4>& corners, const std::string& name, SDL_Color color);
  void DrawLines(const std::vector<TextLine>& lines, const std::string& font, int pixels, float lineSpacing,
                 engine::Vector2 topLeft, float boxWidth, int horizontal, float alpha);
  void DrawLinesTurned(const std::vector<TextLine>& lines, const std::string& font, int pixels,
                       float lineSpacing, engine::Vector2 topLeft, float boxWidth, int horizontal,
                       float alpha, float rotation, engine::Vector2 pivot);
  void UiImage(const engine::UiDrawItem& item, const engine::SpriteLibrary& sprites);
  // `region` is the sprite's part of the texture: u0, v0 (top), u1, v1.
  void Sliced(const engine::UiDrawItem& item, const engine::SpriteInfo& info, SDL_Texture* texture,
              std::array<float, 4> region, SDL_Color color);
  void UiText(const engine::UiDrawItem& item);
  void WorldText(const engine::DrawItem& item);
  // `src` of `texture` stretched to `width` × `height` and tinted `tint`, made the first time it
  // is asked for; null when it is neither stretched nor tinted (or cannot be made).
  SDL_Texture* Stretched(SDL_Texture* texture, const SDL_Rect& src, int width, int height, SDL_Color tint);
  // Whether a piece with these bounds (y up) falls wholly outside the limit drawn in.
  bool Outside(const engine::Rect& r) const;
  SDL_FPoint Flip(engine::Vector2 p) const { return {p.x, static_cast<float>(height_) - p.y}; }

  SDL_Renderer* renderer_;
  bool softwareRenderer_ = false;
  ImageStore& images_;
  TextCache& texts_;
  int width_ = 1, height_ = 1;
  bool limited_ = false;
  SDL_Rect limit_{};

  // The software renderer's stretched pictures, kept while they are drawn.
  struct StretchKey {
    SDL_Texture* texture;
    int x, y, w, h, width, height;
    Uint32 tint;
    bool operator<(const StretchKey& o) const {
      return std::tie(texture, x, y, w, h, width, height, tint) <
             std::tie(o.texture, o.x, o.y, o.w, o.h, o.width, o.height, o.tint);
    }
  };
  struct StretchedPicture {
    SDL_Texture* texture;
    long lastFrame;
    long pixels;
  };
  static constexpr size_t kMaxStretched = 512;
  // At most this many screens' worth of pixels kept (a fading picture makes one a frame).
  static constexpr long kStretchedScreens = 4;
  long stretchedPixels_ = 0;
  static constexpr long kStretchedFrames = 120;
  std::map<StretchKey, StretchedPicture> stretched_;
  long frame_ = 0;
};

SDL_Color ToSdl(engine::Color c);

}  // namespace desktop
