#include "app/desktop/frame_drawer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/image_store.h"
#include "app/desktop/text_cache.h"
#include "app/desktop/text_layout.h"
#include "platform/render/sprite.h"

namespace desktop {

using engine::Color;
using engine::Vector2;

namespace {
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Buttons that cannot be clicked now show greyed and a little faded.
Color Dimmed(Color c) {
  return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a * 0.8f};
}

// Where the radial fill starts, as an angle (degrees, counter-clockwise from +x): bottom,
// right, top, left.
float RadialStart(int origin) {
  switch (origin) {
    case 1:
      return 0;
    case 2:
      return 90;
    case 3:
      return 180;
    default:
      return -90;
  }
}

// The point of the unit square's edge in the direction of `degrees` from its centre.
Vector2 SquareEdge(float degrees) {
  const float a = degrees * engine::Mathf::Deg2Rad;
  const float c = std::cos(a), s = std::sin(a);
  const float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
  return {0.5f + c * t, 0.5f + s * t};
}

int HorizontalOf(engine::TextAnchor a) {
  return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int VerticalOf(engine::TextAnchor a) {
  return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower
}  // namespace

SDL_Color ToSdl(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, ImageStore& images, TextCache& texts)
    : renderer_(renderer), images_(images), texts_(texts) {
  SDL_RendererInfo info{};
  softwareRenderer_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void FrameDrawer::SetOutputSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void FrameDrawer::Clear(Color color) {
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  // A clear ignores the clip rectangle: a limited one fills the area instead.
  if (limited_) {
    SDL_RenderFillRect(renderer_, &limit_);
  } else {
    SDL_RenderClear(renderer_);
  }
  quads = textPieces = 0;
}

bool FrameDrawer::Outside(const engine::Rect& r) const {
  if (!limited_) return false;
  // With room for a placeholder's name, which may be wider than its quad.
  constexpr float kSlack = 40;
  const float top = static_cast<float>(height_ - limit_.y),
              bottom = static_cast<float>(height_ - limit_.y - limit_.h);
  return r.xMax() + kSlack < static_cast<float>(limit_.x) ||
         r.x - kSlack > static_cast<float>(limit_.x + limit_.w) || r.yMax() + kSlack < bottom ||
         r.y - kSlack > top;
}

void FrameDrawer::LimitTo(const SDL_Rect* area) {
  limited_ = area != nullptr;
  if (area) limit_ = *area;
  SDL_RenderSetClipRect(renderer_, area);
}

FrameDrawer::Picture FrameDrawer::PictureOf(const std::string& sprite, const std::string& file, bool missing,
                                            int x, int y, int w, int h) {
  Picture p;
  if (sprite.empty() && file.empty()) {
    p.texture = images_.white();
    return p;
  }
  if (missing) {
    images_.NoteMissingSprite(sprite);
    p.placeholder = true;
    return p;
  }
  p.texture = images_.Get(file);
  if (!p.texture) {
    p.placeholder = true;
    return p;
  }
  int tw = 1, th = 1;
  SDL_QueryTexture(p.texture, nullptr, nullptr, &tw, &th);
  if (w > 0 && h > 0) {
    p.u0 = Clamp01(static_cast<float>(x) / static_cast<float>(tw));
    p.u1 = Clamp01(static_cast<float>(x + w) / static_cast<float>(tw));
    p.v0 = Clamp01(static_cast<float>(y) / static_cast<float>(th));
    p.v1 = Clamp01(static_cast<float>(y + h) / static_cast<float>(th));
    p.aspect = static_cast<float>(w) / static_cast<float>(h);
  } else {
    p.aspect = static_cast<float>(tw) / static_cast<float>(th);
  }
  return p;
}

void FrameDrawer::Polygon(SDL_Texture* texture, const std::vector<Vector2>& screen,
                          const std::vector<SDL_FPoint>& uv, SDL_Color color, bool fan) {
  if (screen.size() < 3) return;
  std::vector<SDL_Vertex> vertices(screen.size());
  for (size_t i = 0; i < screen.size(); ++i)
    vertices[i] = {Flip(screen[i]), color, uv[i]};
  std::vector<int> indices;
  const int n = static_cast<int>(screen.size());
  if (fan) {
    for (int i = 1; i + 1 < n; ++i)
      indices.insert(indices.end(), {0, i, i + 1});
  }
  if (!(softwareRenderer_ && n == 4 && fan && CopyAsRectangle(texture, vertices))) {
    SDL_RenderGeometry(renderer_, texture, vertices.data(), n, indices.data(),
                       static_cast<int>(indices.size()));
  }
  ++quads;
}

// Most quads are upright rectangles showing a whole number of texels: sprites facing the
// camera, panels, icons. On the software renderer (no graphics card, or a virtual display)
// those go through its rectangle copy, several times faster there than two textured triangles,
// on whole pixels as that renderer draws anyway; anything turned, skewed or cut at a fraction
// of a texel stays geometry. A graphics card draws geometry fast and keeps its sub-pixel places.
bool FrameDrawer::CopyAsRectangle(SDL_Texture* texture, const std::vector<SDL_Vertex>& v) {
  if (!texture) return false;
  constexpr float kSlack = 0.01f;
  auto same = [](float a, float b) { return std::fabs(a - b) <= kSlack; };
  // Corners in order lower left, lower right, upper right, upper left (any mirroring of it).
  if (!same(v[0].position.y, v[1].position.y) || !same(v[2].position.y, v[3].position.y) ||
      !same(v[0].position.x, v[3].position.x) || !same(v[1].position.x, v[2].position.x))
    return false;
  if (!same(v[0].tex_coord.y, v[1].tex_coord.y) || !same(v[2].tex_coord.y, v[3].tex_coord.y) ||
      !same(v[0].tex_coord.x, v[3].tex_coord.x) || !same(v[1].tex_coord.x, v[2].tex_coord.x))
    return false;
  for (int i = 1; i < 4; ++i) {
    const SDL_Color& a = v[0].color;
    const SDL_Color& b = v[static_cast<size_t>(i)].color;
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
  }
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
  const float u0 = v[0].tex_coord.x * static_cast<float>(tw), u1 = v[1].tex_coord.x * static_cast<float>(tw);
  const float t0 = v[0].tex_coord.y * static_cast<float>(th), t1 = v[3].tex_coord.y * static_cast<float>(th);
  auto whole = [&](float texel) { return same(texel, std::round(texel)); };
  if (!whole(u0) || !whole(u1) || !whole(t0) || !whole(t1) || same(u0, u1) || same(t0, t1)) return false;
  const float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[3].position.y;

  const SDL_Rect src{
      static_cast<int>(std::round(std::min(u0, u1))), static_cast<int>(std::round(std::min(t0, t1))),
      static_cast<int>(std::round(std::fabs(u1 - u0))), static_cast<int>(std::round(std::fabs(t1 - t0)))};
  // Edges on whole pixels, each rounded alone, so that pieces sharing an edge (a sliced frame's
  // nine parts) meet without a seam or an overlap.
  const float left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
  const float top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
  if (right <= left || bottom <= top) return true;
  const SDL_FRect dst{left, top, right - left, bottom - top};
  int flip = SDL_FLIP_NONE;
  if ((x1 - x0 < 0) != (u1 - u0 < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if ((y1 - y0 < 0) != (t1 - t0 < 0)) flip |= SDL_FLIP_VERTICAL;
  SDL_Color c = v[0].color;
  // Stretched or tinted, it is copied from its picture made at this size and tint once (the
  // renderer would stretch it into a scratch picture every frame, and it blends a tinted picture
  // pixel by pixel several times slower than a plain one).
  const SDL_Rect* from = &src;
  if (SDL_Texture* sized = Stretched(texture, src, static_cast<int>(dst.w), static_cast<int>(dst.h), c)) {
    texture = sized;
    from = nullptr;
    c = {255, 255, 255, 255};
  }
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  if (flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, texture, from, &dst);
  } else {
    SDL_RenderCopyExF(renderer_, texture, from, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

SDL_Texture* FrameDrawer::Stretched(SDL_Texture* texture, const SDL_Rect& src, int width, int height,
                                    SDL_Color tint) {
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  const long pixels = static_cast<long>(width) * height;
  if ((width == src.w && height == src.h && !tinted) || width <= 0 || height <= 0 ||
      pixels > static_cast<long>(width_) * height_)
    return nullptr;
  const StretchKey key{
      texture, src.x,
      src.y,   src.w,
      src.h,   width,
      height,  (Uint32{tint.r} << 24) | (Uint32{tint.g} << 16) | (Uint32{tint.b} << 8) | tint.a};
  auto found = stretched_.find(key);
  if (found != stretched_.end()) {
    found->second.lastFrame = frame_;
    return found->second.texture;
  }
  if (stretched_.size() >= kMaxStretched ||
      stretchedPixels_ + pixels > kStretchedScreens * static_cast<long>(width_) * height_)
    return nullptr;
  SDL_Texture* sized =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!sized) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &blend);
  bool made = SDL_SetRenderTarget(renderer_, sized) == 0;
  if (made) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Copied as it is, the tint applied to its colours and its opacity.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    made = SDL_RenderCopy(renderer_, texture, &src, nullptr) == 0;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, blend);
  }
  SDL_SetRenderTarget(renderer_, target);
  if (!made) {
    SDL_DestroyTexture(sized);
    return nullptr;
  }
  SDL_SetTextureBlendMode(sized, blend);
  stretched_.emplace(key, StretchedPicture{sized, frame_, pixels});
  stretchedPixels_ += pixels;
  return sized;
}

void FrameDrawer::EndFrame() {
  ++frame_;
  for (auto it = stretched_.begin(); it != stretched_.end();) {
    if (frame_ - it->second.lastFrame > kStretchedFrames) {
      SDL_DestroyTexture(it->second.texture);
      stretchedPixels_ -= it->second.pixels;
      it = stretched_.erase(it);
    } else {
      ++it;
    }
  }
}

FrameDrawer::~FrameDrawer() {
  for (auto& [key, picture] : stretched_)
    SDL_DestroyTexture(picture.texture);
}

void FrameDrawer::Placeholder(const std::array<Vector2, 4>& c, const std::string& name, SDL_Color color) {
  color.r = color.g = color.b = 255;
  Polygon(images_.checker(), {c[0], c[1], c[2], c[3]}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, color, true);
  // The name on it, so the missing picture can be told from the others.
  const float h = std::fabs(c[3].y - c[0].y);
  const int px = std::clamp(static_cast<int>(h / 5), 9, 18);
  const Vector2 mid = (c[0] + c[2]) * 0.5f;
  if (const TextCache::Piece* piece = texts_.Get("Bold", px, name)) {
    SDL_SetTextureColorMod(piece->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(piece->texture, color.a);
    const SDL_FPoint at = Flip(mid);
    const SDL_FRect dst{at.x - static_cast<float>(piece->width) / 2,
                        at.y - static_cast<float>(piece->height) / 2, static_cast<float>(piece->width),
                        static_cast<float>(piece->height)};
    SDL_RenderCopyF(renderer_, piece->texture, nullptr, &dst);
    ++textPieces;
  }
}

// Draws laid-out lines in a box whose top left corner is `topLeft` (y up) before turning, each
// line placed left, centred or right in `boxWidth`; the whole block turns `rotation` degrees
// counter-clockwise about `pivot`.
void FrameDrawer::DrawLines(const std::vector<TextLine>& lines, const std::string& font, int pixels,
                            float lineSpacing, Vector2 topLeft, float boxWidth, int horizontal, float alpha) {
  DrawLinesTurned(lines, font, pixels, lineSpacing, topLeft, boxWidth, horizontal, alpha, 0, {});
}

void FrameDrawer::DrawLinesTurned(const std::vector<TextLine>& lines, const std::string& font, int pixels,
                                  float lineSpacing, Vector2 topLeft, float boxWidth, int horizontal,
                                  float alpha, float rotation, Vector2 pivot) {
  const float skip = static_cast<float>(texts_.LineSkip(font, pixels)) * lineSpacing;
  const float rad = rotation * engine::Mathf::Deg2Rad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  float top = topLeft.y;
  for (const TextLine& line : lines) {
    float x = topLeft.x;
    if (horizontal == 1) x += (boxWidth - static_cast<float>(line.width)) / 2;
    if (horizontal == 2) x += boxWidth - static_cast<float>(line.width);
    for (size_t i = 0; i < line.pieces.size(); ++i) {
      const ColoredText& piece = line.pieces[i];
      const TextCache::Piece* tex = texts_.Get(font, pixels, piece.text);
      if (tex) {
        const SDL_Color c = ToSdl({piece.color.r, piece.color.g, piece.color.b, piece.color.a * alpha});
        SDL_SetTextureColorMod(tex->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex->texture, c.a);
        const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
        Vector2 centre{x + w / 2, top - h / 2};
        if (rotation != 0) {
          const Vector2 d = centre - pivot;
          centre = pivot + Vector2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
        }
        const SDL_FPoint at = Flip(centre);
        const SDL_FRect dst{at.x - w / 2, at.y - h / 2, w, h};
        if (rotation != 0) {
          SDL_RenderCopyExF(renderer_, tex->texture, nullptr, &dst, -rotation, nullptr, SDL_FLIP_NONE);
        } else {
          SDL_RenderCopyF(renderer_, tex->texture, nullptr, &dst);
        }
        ++textPieces;
      }
      x += static_cast<float>(line.widths[i]);
    }
    top -= skip;
  }
}

void FrameDrawer::DrawWorld(const std::vector<engine::DrawItem>& items, size_t first) {
  for (size_t i = first; i < items.size(); ++i) {
    const engine::DrawItem& item = items[i];
    // A text's bounds are its anchor alone: only its drawing measures it.
    if (item.kind != engine::DrawKind::Text && Outside(item.bounds)) continue;
    if (item.kind == engine::DrawKind::Text) {
      const float reach = item.fontPixels * static_cast<float>(item.text.size()) + 8;
      if (Outside({item.bounds.x - reach, item.bounds.y - reach, 2 * reach, 2 * reach})) continue;
    }
    const SDL_Color color = ToSdl(item.color);
    if (color.a == 0) continue;
    const auto& q = item.corners;  // lower left, lower right, upper right, upper left
    switch (item.kind) {
      case engine::DrawKind::Text:
        WorldText(item);
        break;
      case engine::DrawKind::Trail:
        Polygon(images_.white(), {q[0], q[1], q[2], q[3]}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, color, true);
        break;
      case engine::DrawKind::Particle:
      case engine::DrawKind::Sprite: {
        if (item.kind == engine::DrawKind::Particle && item.sprite.empty()) {
          Polygon(images_.dot(), {q[0], q[1], q[2], q[3]}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, color, true);
          break;
        }
        Picture p = PictureOf(item.sprite, item.image, item.missing, item.imageX, item.imageY,
                              item.imageWidth, item.imageHeight);
        if (p.placeholder) {
          Placeholder(q, item.sprite, color);
          break;
        }
        if (item.flipX) std::swap(p.u0, p.u1);
        if (item.flipY) std::swap(p.v0, p.v1);
        Polygon(p.texture, {q[0], q[1], q[2], q[3]}, {{p.u0, p.v1}, {p.u1, p.v1}, {p.u1, p.v0}, {p.u0, p.v0}},
                color, true);
        break;
      }
    }
  }
}

void FrameDrawer::WorldText(const engine::DrawItem& item) {
  const int px = TextCache::ClampPixels(item.fontPixels);
  if (px == 0 || item.text.empty()) return;
  const std::string& font = item.font;
  const auto lines = LayoutText({{item.text, item.color}}, 0,
                                [&](const std::string& s) { return texts_.Width(font, px, s); });
  float width = 0;
  for (const TextLine& line : lines)
    width = std::max(width, static_cast<float>(line.width));
  const float skip = static_cast<float>(texts_.LineSkip(font, px)) * item.lineSpacing;
  const float height = skip * static_cast<float>(lines.size());
  const Vector2 at = item.corners[0];
  Vector2 topLeft = at;
  const int h = HorizontalOf(item.anchor), v = VerticalOf(item.anchor);
  topLeft.x -= h == 1 ? width / 2 : (h == 2 ? width : 0);
  topLeft.y += v == 1 ? height / 2 : (v == 2 ? height : 0);
  const int align = item.alignment == engine::TextAlignment::Left
                        ? 0
                        : (item.alignment == engine::TextAlignment::Center ? 1 : 2);
  DrawLines(lines, font, px, item.lineSpacing, topLeft, width, align, 1);
}

void FrameDrawer::DrawUi(const std::vector<engine::UiDrawItem>& items, const engine::SpriteLibrary& sprites) {
  bool clipping = false;
  const SDL_Rect* limit = limited_ ? &limit_ : nullptr;
  for (const engine::UiDrawItem& item : items) {
    if (item.clipped) {
      SDL_Rect clip{static_cast<int>(std::floor(item.clip.x)),
                    static_cast<int>(std::floor(static_cast<float>(height_) - item.clip.yMax())),
                    static_cast<int>(std::ceil(item.clip.width)),
                    static_cast<int>(std::ceil(item.clip.height))};
      if (limit && !SDL_IntersectRect(&clip, limit, &clip)) continue;  // nothing of it is drawn now
      SDL_RenderSetClipRect(renderer_, &clip);
      clipping = true;
    } else if (clipping) {
      SDL_RenderSetClipRect(renderer_, limit);
      clipping = false;
    }
    const engine::Rect& b = item.bounds;
    // A text may run past its rectangle.
    if (item.kind == engine::UiDrawItem::Kind::Text
            ? Outside({b.x - b.width, b.y - b.height, b.width * 3, b.height * 3})
            : Outside(b))
      continue;
    if (item.kind == engine::UiDrawItem::Kind::Text) {
      UiText(item);
    } else {
      UiImage(item, sprites);
    }
  }
  if (clipping) SDL_RenderSetClipRect(renderer_, limit);
}

void FrameDrawer::UiImage(const engine::UiDrawItem& item, const engine::SpriteLibrary& sprites) {
  const Color tint = item.dimmed ? Dimmed(item.color) : item.color;
  const SDL_Color color = ToSdl(tint);
  if (color.a == 0) return;
  const auto& c = item.corners;  // lower left, lower right, upper right, upper left
  Picture p;
  const engine::SpriteInfo* info = nullptr;
  if (item.sprite.empty()) {
    p.texture = images_.white();
    p.aspect = item.size.y > 0 ? item.size.x / item.size.y : 1;
  } else {
    info = &sprites.Find(item.sprite);
    p = PictureOf(item.sprite, info->file, info->missing, info->x, info->y, info->pixelWidth,
                  info->pixelHeight);
  }
  if (p.placeholder) {
    Placeholder(c, item.sprite, color);
    return;
  }
  const auto& b = item.border;
  if (info && item.imageType == engine::Image::Type::Sliced && item.size.x > 0 && item.size.y > 0 &&
      b[0] + b[1] + b[2] + b[3] > 0) {
    Sliced(item, *info, p.texture, {p.u0, p.v0, p.u1, p.v1}, color);
    return;
  }
  // The part of the rectangle the picture covers, in (s, t) from its bottom left corner.
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  if (item.preserveAspect && item.size.x > 0 && item.size.y > 0 && p.aspect > 0) {
    const float rectAspect = item.size.x / item.size.y;
    if (p.aspect > rectAspect) {
      const float f = rectAspect / p.aspect;
      t0 = 0.5f - f / 2;
      t1 = 0.5f + f / 2;
    } else {
      const float f = p.aspect / rectAspect;
      s0 = 0.5f - f / 2;
      s1 = 0.5f + f / 2;
    }
  }
  auto place = [&](float s, float t) { return c[0] + (c[1] - c[0]) * s + (c[3] - c[0]) * t; };
  auto uvAt = [&](float s, float t) {
    // s and t here run over the covered part, so the picture maps onto it whole.
    const float ls = (s - s0) / (s1 - s0), lt = (t - t0) / (t1 - t0);
    return SDL_FPoint{p.u0 + (p.u1 - p.u0) * ls, p.v1 + (p.v0 - p.v1) * lt};
  };
  auto quad = [&](float a0, float b0, float a1, float b1) {
    Polygon(p.texture, {place(a0, b0), place(a1, b0), place(a1, b1), place(a0, b1)},
            {uvAt(a0, b0), uvAt(a1, b0), uvAt(a1, b1), uvAt(a0, b1)}, color, true);
  };
  const bool filled = item.imageType == engine::Image::Type::Filled && item.fillAmount < 1;
  if (!filled) {
    quad(s0, t0, s1, t1);
    return;
  }
  const float amount = Clamp01(item.fillAmount);
  if (amount <= 0) return;
  switch (item.fillMethod) {
    case engine::Image::FillMethod::Horizontal:
      if (item.fillOrigin == 1) {
        quad(s1 - (s1 - s0) * amount, t0, s1, t1);
      } else {
        quad(s0, t0, s0 + (s1 - s0) * amount, t1);
      }
      break;
    case engine::Image::FillMethod::Vertical:
      if (item.fillOrigin == 1) {
        quad(s0, t1 - (t1 - t0) * amount, s1, t1);
      } else {
        quad(s0, t0, s1, t0 + (t1 - t0) * amount);
      }
      break;
    case engine::Image::FillMethod::Radial360: {
      // A fan from the centre over the swept part of the edge; the square's corners are
      // points of the fan so the edge stays straight.
      const float start = RadialStart(item.fillOrigin);
      const float dir = item.fillClockwise ? -1.0f : 1.0f;
      const float sweep = amount * 360.0f;
      std::vector<float> steps;
      for (float a = 0; a < sweep; a += 15.0f)
        steps.push_back(a);
      steps.push_back(sweep);
      for (float corner = 45; corner < 360; corner += 90) {
        float rel = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        if (rel < sweep) steps.push_back(rel);
      }
      std::sort(steps.begin(), steps.end());
      std::vector<Vector2> screen;
      std::vector<SDL_FPoint> uv;
      auto add = [&](Vector2 local) {
        const float s = s0 + (s1 - s0) * local.x, t = t0 + (t1 - t0) * local.y;
        screen.push_back(place(s, t));
        uv.push_back(uvAt(s, t));
      };
      add({0.5f, 0.5f});
      for (float rel : steps)
        add(SquareEdge(start + dir * rel));
      Polygon(p.texture, screen, uv, color, true);
      break;
    }
  }
}

// Nine quads: the corners at the frame's size, the edges stretched along, the middle both ways.
void FrameDrawer::Sliced(const engine::UiDrawItem& item, const engine::SpriteInfo& info, SDL_Texture* texture,
                         std::array<float, 4> region, SDL_Color color) {
  const auto& c = item.corners;  // lower left, lower right, upper right, upper left
  const auto& b = item.border;
  const float u0 = region[0], v0 = region[1], u1 = region[2], v1 = region[3];  // v0 is the top
  const float pw = static_cast<float>(std::max(1, info.pixelWidth)),
              ph = static_cast<float>(std::max(1, info.pixelHeight));
  // Cuts across the rectangle (s, t from its lower left) and across the picture (u, v).
  const float s[4] = {0, b[0] / item.size.x, 1 - b[2] / item.size.x, 1};
  const float t[4] = {0, b[1] / item.size.y, 1 - b[3] / item.size.y, 1};
  const float u[4] = {u0, u0 + (u1 - u0) * info.border[0] / pw, u1 - (u1 - u0) * info.border[2] / pw, u1};
  const float v[4] = {v1, v1 - (v1 - v0) * info.border[1] / ph, v0 + (v1 - v0) * info.border[3] / ph, v0};
  auto place = [&](float a, float d) { return c[0] + (c[1] - c[0]) * a + (c[3] - c[0]) * d; };
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (s[i + 1] <= s[i] || t[j + 1] <= t[j]) continue;
      Polygon(texture,
              {place(s[i], t[j]), place(s[i + 1], t[j]), place(s[i + 1], t[j + 1]), place(s[i], t[j + 1])},
              {{u[i], v[j]}, {u[i + 1], v[j]}, {u[i + 1], v[j + 1]}, {u[i], v[j + 1]}}, color, true);
    }
  }
}

void FrameDrawer::UiText(const engine::UiDrawItem& item) {
  int px = TextCache::ClampPixels(item.fontSize);
  if (px == 0 || item.runs.empty()) return;
  std::vector<ColoredText> runs;
  for (const engine::TextRun& run : item.runs)
    runs.push_back({run.text, item.dimmed ? Dimmed(run.color) : run.color});
  const std::string& font = item.font;
  // A pixel of slack: a label sized to its text must not wrap from rounding alone.
  const int maxWidth = static_cast<int>(std::ceil(item.size.x)) + 1;
  auto layout = [&] {
    return LayoutText(runs, maxWidth, [&](const std::string& s) { return texts_.Width(font, px, s); });
  };
  auto lines = layout();
  // A text too large for its box (a long word, or more lines than the box holds, as a larger
  // text size makes them) is drawn smaller until it fits, down to half its size. One line
  // taller than a tight box is kept as it is.
  const int smallest = std::max(1, px / 2);
  auto overflows = [&] {
    for (const TextLine& line : lines) {
      if (line.width > maxWidth) return true;
    }
    return lines.size() > 1 &&
           static_cast<float>(texts_.LineSkip(font, px) * static_cast<int>(lines.size())) > item.size.y + 1;
  };
  while (px > smallest && overflows()) {
    px = std::max(smallest, px * 9 / 10);
    lines = layout();
  }
  const float skip = static_cast<float>(texts_.LineSkip(font, px));
  const float height = skip * static_cast<float>(lines.size());
  const float halfW = item.size.x / 2, halfH = item.size.y / 2;
  const int v = VerticalOf(item.alignment);
  // Laid out unturned around the centre, then turned with the widget.
  Vector2 topLeft{item.center.x - halfW, item.center.y + halfH};
  if (v == 1) topLeft.y = item.center.y + height / 2;
  if (v == 2) topLeft.y = item.center.y - halfH + height;
  DrawLinesTurned(lines, font, px, 1, topLeft, item.size.x, HorizontalOf(item.alignment), 1, item.rotation,
                  item.center);
}

}  // namespace desktop
