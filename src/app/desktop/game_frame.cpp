/*
 * Turns the world into draw lists, then puts those on the screen with as little drawing as it can.
 * `BuildGameFrame` fills a `GameFrame`, `FrameDrift` measures how far two of them are apart, and
 * `DrawGameFrame` draws one whole or, on the software renderer, only in the rectangles
 * `ChangedAreas` finds by pairing hashed pieces of both frames. The first view goes through
 * `GroundCache`: its `Update` must run once before the frame's `Draw` calls, since `Draw` leaves
 * out the leading items that `Update` has put in the picture.
 */
#include "app/desktop/game_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "app/desktop/frame_drawer.h"
#include "app/desktop/text_cache.h"
#include "platform/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace desktop {

void BuildGameFrame(engine::World& world, GameFrame& frame) {
  auto [cameras, renderers] = engine::ActiveCamerasAndRenderers(world);
  // Lowest depth first, as later views are drawn over earlier ones. The stable sort leaves cameras
  // of equal depth in the order they came in.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  frame.background =
      cameras.empty() ? engine::Color{0.02f, 0.09f, 0.16f, 1} : cameras.front()->backgroundColor;
  frame.views.resize(cameras.size());
  frame.overCanvases.clear();
  const engine::SortingLayers& layers = world.Get<engine::SortingLayers>();
  for (size_t i = 0; i < cameras.size(); ++i) {
    GameFrame::View& view = frame.views[i];
    // The first view never asks for a clear of its own: `frame.background`, taken from the same
    // camera, is the clear under it.
    view.clear = i > 0 && cameras[i]->clearBackground;
    view.background = cameras[i]->backgroundColor;
    view.items = engine::BuildWorldDrawList(world, *cameras[i], renderers);
    if (!layers.overCanvases.empty()) {
      // Moves the items that go over the canvases to the back, keeping the drawing order inside
      // both groups. With B and D on such layers, A B C D becomes A C in the view and B D in
      // `overCanvases`, after those of the cameras below.
      const auto over = std::stable_partition(
          view.items.begin(), view.items.end(),
          [&](const engine::DrawItem& item) { return !layers.DrawsOverCanvases(item.sortingLayerName); });
      frame.overCanvases.insert(frame.overCanvases.end(), std::make_move_iterator(over),
                                std::make_move_iterator(view.items.end()));
      // These items are moved-from by now and must not stay in the view to be drawn.
      view.items.erase(over, view.items.end());
    }
  }
  frame.ui = engine::BuildUiDrawList(world);
}

namespace {

// A piece of a frame for finding what changed: all that it shows folded into one key, and where.
struct Piece {
  // Pieces with equal keys are taken to look the same; their fields are not compared again.
  uint64_t key;
  // In the draw lists' coordinates, where y grows upwards; `ChangedAreas` turns it into rows from
  // the top.
  engine::Rect area;
  size_t order = 0;  // its place in the frame's drawing order
};

// A missing picture's name is written over its quad and may be wider than it.
constexpr float kPlaceholderNameRoom = 40;

engine::Rect Grown(const engine::Rect& r, float by) {
  return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// The result depends on the order of the calls, so a piece's fields must be mixed in one fixed
// sequence. Callers widen integers to uint64_t themselves: a plain int would be ambiguous between
// this overload and the float one.
void Mix(uint64_t& h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}
// The exact bits count, so a corner that moved by a fraction of a pixel makes another key and its
// piece is drawn again.
void Mix(uint64_t& h, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  Mix(h, uint64_t{bits});
}
void Mix(uint64_t& h, const std::string& s) {
  Mix(h, uint64_t{std::hash<std::string>{}(s)});
}
void Mix(uint64_t& h, engine::Color c) {
  for (float f : {c.r, c.g, c.b, c.a})
    Mix(h, f);
}
void Mix(uint64_t& h, const std::array<engine::Vector2, 4>& corners) {
  for (const engine::Vector2& p : corners) {
    Mix(h, p.x);
    Mix(h, p.y);
  }
}

// `where` tells the lists apart: an item that passes to another view, or over the canvases, counts
// as gone from one and new in the other. A new field that changes how an item looks has to be
// mixed in here and compared in `ItemDrift` too; if it were left out here, its change would leave
// old pixels on the screen.
Piece PieceOf(const engine::DrawItem& a, uint64_t where) {
  uint64_t h = where;
  Mix(h, uint64_t{static_cast<uint64_t>(a.kind)});
  Mix(h, a.corners);
  Mix(h, a.color);
  Mix(h, a.sprite);
  Mix(h, a.image);
  for (int v : {a.imageX, a.imageY, a.imageWidth, a.imageHeight, a.objectId, static_cast<int>(a.anchor),
                static_cast<int>(a.alignment), int{a.missing}, int{a.flipX}, int{a.flipY}})
    Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
  Mix(h, a.material);
  Mix(h, a.text);
  Mix(h, a.fontPixels);
  Mix(h, a.lineSpacing);
  Mix(h, a.font);
  engine::Rect area = a.bounds;
  if (a.kind == engine::DrawKind::Text) {
    // Its bounds are the anchor alone: a box around it as wide as the text could be on any side
    // of it (glyphs are narrower than their height, lines about one and a quarter).
    size_t longest = 0, lines = 1, run = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are passed over, so `run` counts
    // characters, not bytes. With `fontPixels` 20 and `lineSpacing` 1, "abc" above "de" gives
    // `longest` 3 and `lines` 2: `across` is 20 × 3 + 8 = 68, `up` is 20 × 1.5 × 2 + 8 = 68, and
    // the box is 136 × 136 with the anchor in its middle.
    for (char ch : a.text) {
      if (ch == '\n') {
        ++lines;
        run = 0;
      } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
        longest = std::max(longest, ++run);
      }
    }
    const float across = a.fontPixels * static_cast<float>(longest) + 8;
    const float up = a.fontPixels * 1.5f * a.lineSpacing * static_cast<float>(lines) + 8;
    area = {a.corners[0].x - across, a.corners[0].y - up, 2 * across, 2 * up};
  }
  if (a.missing) area = Grown(area, kPlaceholderNameRoom);
  return {h, area};
}

// The same scheme for the canvases, from a seed of their own that keeps their keys apart from the
// world items'.
Piece PieceOf(const engine::UiDrawItem& a) {
  uint64_t h = 0x5eab3d;
  Mix(h, uint64_t{static_cast<uint64_t>(a.kind)});
  Mix(h, a.corners);
  Mix(h, a.color);
  Mix(h, a.sprite);
  Mix(h, a.image);
  for (int v : {a.imageX, a.imageY, a.imageWidth, a.imageHeight, a.objectId, int{a.missing}, int{a.dimmed},
                int{a.clipped}, static_cast<int>(a.imageType), static_cast<int>(a.fillMethod), a.fillOrigin,
                int{a.fillClockwise}, int{a.preserveAspect}, static_cast<int>(a.alignment)})
    Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
  for (float f : {a.clip.x, a.clip.y, a.clip.width, a.clip.height, a.fillAmount, a.fontSize, a.border[0],
                  a.border[1], a.border[2], a.border[3], a.rotation})
    Mix(h, f);
  Mix(h, a.font);
  // Run by run, so a text whose words stay but whose colours change gets another key as well.
  for (const engine::TextRun& run : a.runs) {
    Mix(h, run.text);
    Mix(h, run.color);
  }
  // A text of 100 × 20 ends up with a box of 300 × 60 around the same centre.
  engine::Rect area = a.bounds;
  // A text may run past its rectangle (as the list builder allows for).
  if (a.kind == engine::UiDrawItem::Kind::Text)
    area = {area.x - area.width, area.y - area.height, area.width * 3, area.height * 3};
  if (a.missing) area = Grown(area, kPlaceholderNameRoom);
  return {h, area};
}

// Expects `out` empty. The numbers run on from list to list; as a key also holds its list, pieces
// pair up only within one, and which list is numbered first makes no difference to what counts as
// reordered.
void Collect(const GameFrame& f, std::vector<Piece>& out) {
  for (size_t v = 0; v < f.views.size(); ++v) {
    for (const engine::DrawItem& item : f.views[v].items)
      out.push_back(PieceOf(item, v + 1));
  }
  for (const engine::DrawItem& item : f.overCanvases)
    out.push_back(PieceOf(item, 0xfeed));
  for (const engine::UiDrawItem& item : f.ui)
    out.push_back(PieceOf(item));
  for (size_t i = 0; i < out.size(); ++i)
    out[i].order = i;
}

// A piece in both frames: its places in the two drawing orders.
struct Kept {
  size_t before, now;
  engine::Rect area;
};

// Of the pieces in both frames, those not on a longest run drawn in the same order in both: the
// ones that went over or under others.
template <class Add>
void ReorderedPieces(std::vector<Kept>& common, Add&& add) {
  // In the new order, pieces whose `before` also rises have kept their order among themselves. The
  // longest such run stays, so the fewest pieces are drawn again.
  std::sort(common.begin(), common.end(), [](const Kept& x, const Kept& y) { return x.now < y.now; });
  // Patience sorting: tails[k] is the index in `common` ending the best increasing run of k + 1.
  std::vector<size_t> tails, previous(common.size(), SIZE_MAX);
  // Example: `before` reads 2, 0, 1, the top piece having gone to the bottom. 2 starts a run, 0
  // replaces it as the better end of a run of one, and 1 extends that to a run of two. Pieces 0
  // and 1 are kept, and only the area of 2 is added.
  for (size_t i = 0; i < common.size(); ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), common[i].before,
                                     [&](size_t t, size_t before) { return common[t].before < before; });
    // Links to the end of the run one shorter, as it stands now; that entry of `tails` may be
    // replaced later, but the link stays right.
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> kept(common.size(), false);
  // Walks the links back from the end of the longest run. SIZE_MAX marks its first piece, and also
  // stands for an empty `common`.
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i])
    kept[i] = true;
  for (size_t i = 0; i < common.size(); ++i) {
    if (!kept[i]) add(common[i].area);
  }
}

}  // namespace

void MergeAreas(std::vector<SDL_Rect>& areas, size_t most) {
  auto size = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
  auto join = [&](size_t a, size_t b) {
    SDL_UnionRect(&areas[a], &areas[b], &areas[a]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
  };
  for (;;) {
    // Two become one where that draws fewer pixels (one inside the other, or most of them shared).
    bool merged = false;
    // One join a pass, then the search starts over, because erasing shifts the indices and the
    // grown rectangle may now take in others. `b` is the larger index, so erasing it leaves `a` in
    // place.
    for (size_t a = 0; a < areas.size() && !merged; ++a) {
      for (size_t b = a + 1; b < areas.size(); ++b) {
        SDL_Rect both;
        SDL_UnionRect(&areas[a], &areas[b], &both);
        // An equal size joins too. Two 10 × 10 squares side by side make 20 × 10 = 200, no more
        // than 100 + 100, and become one; with a gap of 5 the union is 250 and they stay apart.
        if (size(both) > size(areas[a]) + size(areas[b])) continue;
        join(a, b);
        merged = true;
        break;
      }
    }
    if (merged) continue;
    if (areas.size() <= most) return;
    // Too many (pickups flying all over): the two whose joining draws the fewest pixels more
    // become one, and again, so that scattered small changes stay small.
    size_t bestA = 0, bestB = 1;
    long bestGrowth = std::numeric_limits<long>::max();
    for (size_t a = 0; a < areas.size(); ++a) {
      for (size_t b = a + 1; b < areas.size(); ++b) {
        SDL_Rect both;
        SDL_UnionRect(&areas[a], &areas[b], &both);
        // Above zero for each pair here, as the pass before has joined those that cost nothing.
        const long growth = size(both) - size(areas[a]) - size(areas[b]);
        if (growth < bestGrowth) {
          bestGrowth = growth;
          bestA = a;
          bestB = b;
        }
      }
    }
    // Then back to the cheap joins, with the larger rectangle among them. Each round takes one
    // area away or returns, so the loop ends.
    join(bestA, bestB);
  }
}

bool ChangedAreas(const GameFrame& drawn, const GameFrame& now, int width, int height,
                  std::vector<SDL_Rect>& areas) {
  // Another background or set of views can show anywhere on the screen, so no list of areas would
  // do. `areas` is left as it was on these early returns; `DrawGameFrame` clears it itself.
  if (drawn.views.size() != now.views.size() || !(drawn.background == now.background)) return false;
  for (size_t i = 0; i < now.views.size(); ++i) {
    const GameFrame::View& a = drawn.views[i];
    const GameFrame::View& b = now.views[i];
    if (a.clear != b.clear || !(a.background == b.background)) return false;
  }
  std::vector<Piece> before, after;
  Collect(drawn, before);
  Collect(now, after);
  // Alike pieces (the same picture at the same place) pair up in their drawing order.
  auto byKey = [](const Piece& x, const Piece& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  };
  // Both lists must be sorted by the same rule, since the walk below moves through them side by
  // side.
  std::sort(before.begin(), before.end(), byKey);
  std::sort(after.begin(), after.end(), byKey);
  // Whatever is in one frame and not the other: where it was and where it is, in the drawable's
  // rows from the top, with a pixel's room on every side for edges rounded outwards.
  constexpr float kMargin = 2;
  areas.clear();
  // Turns the y axis over and cuts the area to the drawable. On a height of 600, x 10, y 100,
  // width 20 and height 50 become left 8, right 32, top 600 - 150 - 2 = 448 and bottom 600 - 100 +
  // 2 = 502. A piece wholly off the screen adds nothing.
  auto add = [&](const engine::Rect& r) {
    const int left = std::max(0, static_cast<int>(std::floor(r.x - kMargin)));
    const int right = std::min(width, static_cast<int>(std::ceil(r.xMax() + kMargin)));
    const int top =
        std::max(0, static_cast<int>(std::floor(static_cast<float>(height) - r.yMax() - kMargin)));
    const int bottom =
        std::min(height, static_cast<int>(std::ceil(static_cast<float>(height) - r.y + kMargin)));
    if (right > left && bottom > top) areas.push_back({left, top, right - left, bottom - top});
  };
  // Pieces in both frames are drawn again where their order changed (a panel brought to the
  // front): their places in the two frames' orders, by `after`'s order.
  std::vector<Kept> common;
  size_t i = 0, j = 0;
  // The smaller key has no partner in the other list and its area is added; equal keys pair one to
  // one. With a key twice in `before` and three times in `after`, two pairs form and the third is
  // added as new. A moved piece has two keys, so both its old and its new place are drawn.
  while (i < before.size() || j < after.size()) {
    if (j == after.size() || (i < before.size() && before[i].key < after[j].key)) {
      add(before[i++].area);
    } else if (i == before.size() || after[j].key < before[i].key) {
      add(after[j++].area);
    } else {
      common.push_back({before[i].order, after[j].order, after[j].area});
      ++i;
      ++j;
    }
  }
  ReorderedPieces(common, add);
  MergeAreas(areas, kMaxAreas);
  return true;
}

static void DrawWhole(const GameFrame& frame, engine::World& world, FrameDrawer& drawer, GroundCache& ground);

double DrawGameFrame(const GameFrame& frame, const GameFrame* before, engine::World& world,
                     FrameDrawer& drawer, TextCache& texts, GroundCache& ground, int width, int height,
                     std::vector<SDL_Rect>& areas) {
  drawer.SetOutputSize(width, height);
  areas.clear();
  // When `ChangedAreas` succeeds but finds nothing, `limited` is true with no areas: nothing is
  // drawn and the result is 0.
  const bool limited =
      before && drawer.softwareRenderer() && ChangedAreas(*before, frame, width, height, areas);
  // Before any `LimitTo`, as the picture has to be made whole: each area below copies its part
  // from it.
  if (!frame.views.empty()) ground.Update(drawer, frame.background, frame.views.front().items, width, height);
  double drawn = 1;
  if (!limited) {
    areas.clear();
    DrawWhole(frame, world, drawer, ground);
  } else {
    drawn = 0;
    // Each area goes through the complete lists again with drawing limited to it, so every further
    // area has a cost of its own; `kMaxAreas` bounds that.
    for (const SDL_Rect& area : areas) {
      drawer.LimitTo(&area);
      DrawWhole(frame, world, drawer, ground);
      // An area of 200 × 100 on 800 × 600 adds 20000 / 480000, about 0.04. Where areas overlap,
      // the shared pixels count twice.
      drawn += static_cast<double>(area.w) * area.h / (static_cast<double>(width) * height);
    }
    // Lifts the limit, which would otherwise still hold for the next frame.
    drawer.LimitTo(nullptr);
  }
  drawer.EndFrame();
  texts.EndFrame();
  return drawn;
}

void DrawWhole(const GameFrame& frame, engine::World& world, FrameDrawer& drawer, GroundCache& ground) {
  // With no view there is no `ground.Draw` to do the clear.
  if (frame.views.empty()) drawer.Clear(frame.background);
  for (size_t i = 0; i < frame.views.size(); ++i) {
    const GameFrame::View& view = frame.views[i];
    if (i == 0) {
      ground.Draw(drawer, frame.background, view.items);
      continue;
    }
    if (view.clear) drawer.Clear(view.background);
    drawer.DrawWorld(view.items);
  }
  drawer.DrawUi(frame.ui, world.Get<engine::SpriteLibrary>());
  drawer.DrawWorld(frame.overCanvases);
}

// SDL frees a renderer's textures along with it, so the cache has to be destroyed before the
// renderer.
GroundCache::~GroundCache() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void GroundCache::Update(FrameDrawer& drawer, engine::Color background,
                         const std::vector<engine::DrawItem>& items, int width, int height) {
  used_ = 0;
  usable_ = false;
  if (!drawer.softwareRenderer()) return;
  auto leadingSame = [&](const std::vector<engine::DrawItem>& other) {
    size_t n = 0;
    // Only a drift of exactly zero counts as the same: the copied picture cannot follow even a
    // small move or fade.
    while (n < items.size() && n < other.size() && ItemDrift(items[n], other[n]) == 0)
      ++n;
    return n;
  };
  // The background is part of the picture, so a new colour makes it stale just as a new size does.
  const bool sameScreen = texture_ && width_ == width && height_ == height && background_ == background;
  const bool cacheHolds =
      sameScreen && !cachedItems_.empty() && leadingSame(cachedItems_) == cachedItems_.size();
  if (!cacheHolds) {
    // Emptied first, so that if nothing stayed, or the texture or render target fails, `usable_`
    // ends up false and `Draw` takes the direct way. The first frame has no `previous_` and caches
    // nothing; the second can. If the tenth of 40 items moves, the new picture holds the first 9.
    // It stays at 9 while those keep still, even when the tenth stops, for a cache that holds is
    // not extended.
    cachedItems_.clear();
    // What stayed since the last frame is taken to stay: the camera is still.
    const size_t stay = leadingSame(previous_);
    if (stay > 0) {
      SDL_Renderer* renderer = drawer.renderer();
      if (!sameScreen) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        // The copy must replace the pixels under it rather than mix with them, as it takes the
        // place of a clear.
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        width_ = width;
        height_ = height;
        background_ = background;
      }
      if (texture_ && SDL_SetRenderTarget(renderer, texture_) == 0) {
        // The whole picture, whatever part of the screen this frame draws.
        const SDL_Color c = ToSdl(background);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(renderer);
        // Filled only once the texture is the target, so a list that is not empty means the
        // picture was drawn.
        cachedItems_.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(stay));
        drawer.DrawWorld(cachedItems_);
        // Back to the window before the frame itself is drawn.
        SDL_SetRenderTarget(renderer, nullptr);
      }
    }
  }
  // Kept even when the cache holds, so the next rebuild compares with the frame right before it.
  previous_ = items;
  usable_ = !cachedItems_.empty();
  used_ = cachedItems_.size();
}

void GroundCache::Draw(FrameDrawer& drawer, engine::Color background,
                       const std::vector<engine::DrawItem>& items) {
  if (!usable_) {
    drawer.Clear(background);
    drawer.DrawWorld(items);
    return;
  }
  // The picture covers the screen: it stands for the clear too.
  SDL_RenderCopy(drawer.renderer(), texture_, nullptr, nullptr);
  drawer.quads = drawer.textPieces = 0;
  // The first `used_` items are in the picture already; `items` must be the list given to
  // `Update`, or the count would skip the wrong ones.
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
  // An alpha going from 1 to 0.9 gives 25.5, far above the pacer's thresholds in pixels.
  return 255.0f *
         std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
}
float RectDrift(engine::Rect a, engine::Rect b) {
  return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.width - b.width),
                   std::fabs(a.height - b.height)});
}

}  // namespace

// Whatever cannot change by degrees must be equal; only corners and colour give a measured drift.
// `GroundCache` relies on zero meaning that the picture still fits.
float ItemDrift(const engine::DrawItem& a, const engine::DrawItem& b) {
  if (a.kind != b.kind || a.objectId != b.objectId || a.sprite != b.sprite || a.image != b.image ||
      a.imageX != b.imageX || a.imageY != b.imageY || a.imageWidth != b.imageWidth ||
      a.imageHeight != b.imageHeight || a.missing != b.missing || a.flipX != b.flipX || a.flipY != b.flipY ||
      a.material != b.material || a.text != b.text || a.fontPixels != b.fontPixels ||
      a.lineSpacing != b.lineSpacing || a.anchor != b.anchor || a.alignment != b.alignment ||
      a.font != b.font)
    return kChanged;
  return std::max(CornersDrift(a.corners, b.corners), ColorDrift(a.color, b.color));
}

static float ItemDrift(const engine::UiDrawItem& a, const engine::UiDrawItem& b) {
  if (a.kind != b.kind || a.objectId != b.objectId || a.dimmed != b.dimmed || a.clipped != b.clipped ||
      a.sprite != b.sprite || a.image != b.image || a.imageX != b.imageX || a.imageY != b.imageY ||
      a.imageWidth != b.imageWidth || a.imageHeight != b.imageHeight || a.missing != b.missing ||
      a.imageType != b.imageType || a.fillMethod != b.fillMethod || a.fillOrigin != b.fillOrigin ||
      a.fillClockwise != b.fillClockwise || a.preserveAspect != b.preserveAspect || a.border != b.border ||
      a.fontSize != b.fontSize || a.font != b.font || a.alignment != b.alignment ||
      a.runs.size() != b.runs.size())
    return kChanged;
  float drift = std::max(CornersDrift(a.corners, b.corners), ColorDrift(a.color, b.color));
  // Both have the same `clipped` here, so an unused clip rectangle may differ without counting.
  if (a.clipped) drift = std::max(drift, RectDrift(a.clip, b.clip));
  // A fill's change as the pixels it moves along the larger side.
  drift = std::max(drift, std::fabs(a.fillAmount - b.fillAmount) * std::max(a.size.x, a.size.y));
  // The run counts were found equal above, so one index fits both lists.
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
  // Items are compared by their place in the list, so two that swapped places differ in `objectId`
  // and give `kChanged`, which ends the loop.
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
    // A view's own colour matters only if it clears; otherwise it is never painted.
    if (a.clear != b.clear || (b.clear && ColorDrift(a.background, b.background) > 0)) return kChanged;
    drift = std::max(drift, ListDrift(a.items, b.items));
  }
  return drift;
}

}  // namespace desktop
