#include "app/desktop/game_frame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/desktop/frame_drawer.h"
#include "app/desktop/text_cache.h"
#include "platform/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace desktop {

void BuildGameFrame(engine::World& world, GameFrame& frame) {
  std::vector<engine::Camera*> cameras;
  for (engine::Camera* camera : world.FindObjectsOfType<engine::Camera>()) {
    if (camera->isActiveAndEnabled()) cameras.push_back(camera);
  }
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  frame.background = cameras.empty() ? engine::Color{0.02f, 0.09f, 0.16f, 1} : cameras.front()->backgroundColor;
  frame.views.resize(cameras.size());
  frame.overCanvases.clear();
  const engine::SortingLayers& layers = world.Get<engine::SortingLayers>();
  const std::vector<engine::Renderer*> renderers = engine::ActiveRenderers(world);
  for (size_t i = 0; i < cameras.size(); ++i) {
    GameFrame::View& view = frame.views[i];
    view.clear = i > 0 && cameras[i]->clearBackground;
    view.background = cameras[i]->backgroundColor;
    view.items = engine::BuildWorldDrawList(world, *cameras[i], renderers);
    if (!layers.overCanvases.empty()) {
      const auto over =
          std::stable_partition(view.items.begin(), view.items.end(), [&](const engine::DrawItem& item) {
            return !layers.DrawsOverCanvases(item.sortingLayerName);
          });
      frame.overCanvases.insert(frame.overCanvases.end(), std::make_move_iterator(over),
                                std::make_move_iterator(view.items.end()));
      view.items.erase(over, view.items.end());
    }
  }
  frame.ui = engine::BuildUiDrawList(world);
}

void DrawGameFrame(const GameFrame& frame, engine::World& world, FrameDrawer& drawer, TextCache& texts,
                   GroundCache& ground, int width, int height) {
  drawer.SetOutputSize(width, height);
  if (frame.views.empty()) drawer.Clear(frame.background);
  for (size_t i = 0; i < frame.views.size(); ++i) {
    const GameFrame::View& view = frame.views[i];
    if (i == 0) {
      ground.Draw(drawer, frame.background, view.items, width, height);
      continue;
    }
    if (view.clear) drawer.Clear(view.background);
    drawer.DrawWorld(view.items);
  }
  drawer.DrawUi(frame.ui, world.Get<engine::SpriteLibrary>());
  drawer.DrawWorld(frame.overCanvases);
  drawer.EndFrame();
  texts.EndFrame();
}

GroundCache::~GroundCache() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void GroundCache::Draw(FrameDrawer& drawer, engine::Color background, const std::vector<engine::DrawItem>& items,
                       int width, int height) {
  used_ = 0;
  if (!drawer.softwareRenderer()) {
    drawer.Clear(background);
    drawer.DrawWorld(items);
    return;
  }
  auto leadingSame = [&](const std::vector<engine::DrawItem>& other) {
    size_t n = 0;
    while (n < items.size() && n < other.size() && ItemDrift(items[n], other[n]) == 0)
      ++n;
    return n;
  };
  const bool sameScreen = texture_ && width_ == width && height_ == height && background_ == background;
  const bool cacheHolds = sameScreen && !cachedItems_.empty() && leadingSame(cachedItems_) == cachedItems_.size();
  if (!cacheHolds) {
    cachedItems_.clear();
    // What stayed since the last frame is taken to stay: the camera is still.
    const size_t stay = leadingSame(previous_);
    if (stay > 0) {
      SDL_Renderer* renderer = drawer.renderer();
      if (!sameScreen) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        width_ = width;
        height_ = height;
        background_ = background;
      }
      if (texture_ && SDL_SetRenderTarget(renderer, texture_) == 0) {
        drawer.Clear(background);
        cachedItems_.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(stay));
        drawer.DrawWorld(cachedItems_);
        SDL_SetRenderTarget(renderer, nullptr);
      }
    }
  }
  previous_ = items;
  if (cachedItems_.empty()) {
    drawer.Clear(background);
    drawer.DrawWorld(items);
    return;
  }
  // The picture covers the screen: it stands for the clear too.
  SDL_RenderCopy(drawer.renderer(), texture_, nullptr, nullptr);
  drawer.quads = drawer.textPieces = 0;
  used_ = cachedItems_.size();
  drawer.DrawWorld(items, used_);
}

namespace {

float Distance(engine::Vector2 a, engine::Vector2 b) {
  return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}
float CornersDrift(const std::array<engine::Vector2, 4>& a, const std::array<engine::Vector2, 4>& b) {
  float d = 0;
  for (size_t i = 0; i < 4; ++i)
    d = std::max(d, Distance(a[i], b[i]));
  return d;
}
// In 1/255 steps, the smallest change a colour can show.
float ColorDrift(engine::Color a, engine::Color b) {
  return 255.0f * std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b),
                            std::fabs(a.a - b.a)});
}
float RectDrift(engine::Rect a, engine::Rect b) {
  return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.width - b.width),
                   std::fabs(a.height - b.height)});
}

}  // namespace

float ItemDrift(const engine::DrawItem& a, const engine::DrawItem& b) {
  if (a.kind != b.kind || a.objectId != b.objectId || a.sprite != b.sprite || a.image != b.image ||
      a.imageX != b.imageX || a.imageY != b.imageY || a.imageWidth != b.imageWidth ||
      a.imageHeight != b.imageHeight || a.missing != b.missing || a.flipX != b.flipX || a.flipY != b.flipY ||
      a.material != b.material || a.text != b.text || a.fontPixels != b.fontPixels ||
      a.lineSpacing != b.lineSpacing || a.anchor != b.anchor || a.alignment != b.alignment || a.font != b.font)
    return kChanged;
  return std::max(CornersDrift(a.corners, b.corners), ColorDrift(a.color, b.color));
}

static float ItemDrift(const engine::UiDrawItem& a, const engine::UiDrawItem& b) {
  if (a.kind != b.kind || a.objectId != b.objectId || a.dimmed != b.dimmed || a.clipped != b.clipped ||
      a.sprite != b.sprite || a.image != b.image || a.imageX != b.imageX || a.imageY != b.imageY ||
      a.imageWidth != b.imageWidth || a.imageHeight != b.imageHeight || a.missing != b.missing ||
      a.imageType != b.imageType || a.fillMethod != b.fillMethod || a.fillOrigin != b.fillOrigin ||
      a.fillClockwise != b.fillClockwise || a.preserveAspect != b.preserveAspect || a.border != b.border ||
      a.fontSize != b.fontSize || a.font != b.font || a.alignment != b.alignment || a.runs.size() != b.runs.size())
    return kChanged;
  float drift = std::max(CornersDrift(a.corners, b.corners), ColorDrift(a.color, b.color));
  if (a.clipped) drift = std::max(drift, RectDrift(a.clip, b.clip));
  // A fill's change as the pixels it moves along the larger side.
  drift = std::max(drift, std::fabs(a.fillAmount - b.fillAmount) * std::max(a.size.x, a.size.y));
  for (size_t i = 0; i < a.runs.size(); ++i) {
    if (a.runs[i].text != b.runs[i].text) return kChanged;
    drift = std::max(drift, ColorDrift(a.runs[i].color, b.runs[i].color));
  }
  return drift;
}

namespace {

template <class Item>
float ListDrift(const std::vector<Item>& a, const std::vector<Item>& b) {
  if (a.size() != b.size()) return kChanged;
  float drift = 0;
  for (size_t i = 0; i < a.size() && drift != kChanged; ++i)
    drift = std::max(drift, ItemDrift(a[i], b[i]));
  return drift;
}

}  // namespace

float FrameDrift(const GameFrame& drawn, const GameFrame& now) {
  if (drawn.views.size() != now.views.size() || ColorDrift(drawn.background, now.background) > 0)
    return kChanged;
  float drift = std::max(ListDrift(drawn.ui, now.ui), ListDrift(drawn.overCanvases, now.overCanvases));
  for (size_t i = 0; i < now.views.size() && drift != kChanged; ++i) {
    const GameFrame::View& a = drawn.views[i];
    const GameFrame::View& b = now.views[i];
    if (a.clear != b.clear || (b.clear && ColorDrift(a.background, b.background) > 0)) return kChanged;
    drift = std::max(drift, ListDrift(a.items, b.items));
  }
  return drift;
}

}  // namespace desktop
