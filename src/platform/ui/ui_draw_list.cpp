#include "platform/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_scene.h"
#include "platform/world.h"

namespace engine {

namespace {
// A canvas unit holds this many of a sprite's pixels at pixelsPerUnit 100, as in the canvases'
// reference: a 24 px frame is 24 canvas units wide.
constexpr float kReferencePixelsPerUnit = 100;

std::array<float, 4> SlicedBorder(const SpriteInfo& info, const Image& image, Vector2 size, float scaleX,
                                  float scaleY) {
  const float multiplier = image.pixelsPerUnitMultiplier > 0 ? image.pixelsPerUnitMultiplier : 1;
  const float units = kReferencePixelsPerUnit / (info.pixelsPerUnit * multiplier);
  std::array<float, 4> b{info.border[0] * units * scaleX, info.border[1] * units * scaleY,
                         info.border[2] * units * scaleX, info.border[3] * units * scaleY};
  // A rectangle smaller than its frame shows the frame shrunk to fit, with no middle.
  const float across = b[0] + b[2], up = b[1] + b[3];
  if (across > size.x && across > 0) {
    b[0] *= size.x / across;
    b[2] *= size.x / across;
  }
  if (up > size.y && up > 0) {
    b[1] *= size.y / up;
    b[3] *= size.y / up;
  }
  return b;
}
// Whether any of a piece with these bounds can show on a screen of `width` × `height` (or in
// its viewport when clipped). A text may run past its rectangle: it is given its own size again
// on every side.
bool OnScreen(Rect area, bool text, bool clipped, const Rect& clip, float width, float height) {
  if (text) area = {area.x - area.width, area.y - area.height, area.width * 3, area.height * 3};
  float x0 = 0, y0 = 0, x1 = width, y1 = height;
  if (clipped) {
    x0 = std::max(x0, clip.x);
    y0 = std::max(y0, clip.y);
    x1 = std::min(x1, clip.xMax());
    y1 = std::min(y1, clip.yMax());
  }
  return area.xMax() > x0 && area.x < x1 && area.yMax() > y0 && area.y < y1;
}
}  // namespace

std::vector<UiDrawItem> BuildUiDrawList(World& world) {
  const UiScene scene = CollectUi(world);
  const SpriteLibrary& sprites = world.Get<SpriteLibrary>();
  const float textScale = world.Get<TextScale>().factor;
  const Screen& screen = world.Get<Screen>();
  const float width = static_cast<float>(screen.width), height = static_cast<float>(screen.height);
  std::vector<UiDrawItem> out;
  std::vector<const Graphic*> graphics;
  for (size_t index : scene.drawOrder) {
    const UiNode& n = scene.nodes[index];
    if (n.alpha <= 0) continue;
    const Affine2& m = n.place.toScreen;
    const Rect& r = n.place.local;
    const float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    const float scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    if (scaleX * r.width <= 0 || scaleY * r.height <= 0) continue;  // squashed to nothing
    // Most widgets of world-space canvases (over every building) are off the screen: left out
    // before anything is worked out for them (with a text's room on every side).
    const Rect bounds = ScreenBounds(n.place);
    if (!OnScreen(bounds, true, n.clipped, n.clip, width, height)) continue;
    graphics.clear();
    n.object->ForEachComponent<Graphic>([&](const Graphic* g) { graphics.push_back(g); });
    for (const Graphic* g : graphics) {
      if (!g->enabled()) continue;
      UiDrawItem item;
      item.object = n.object;
      item.objectId = n.object->GetInstanceID();
      item.corners = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                      m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMin(), r.yMax()})};
      item.bounds = bounds;
      item.center = m.Apply(r.center());
      item.size = {scaleX * r.width, scaleY * r.height};
      item.rotation = std::atan2(m.b, m.a) * Mathf::Rad2Deg;
      item.color = g->color;
      item.color.a *= n.alpha;
      item.dimmed = n.button && !n.button->IsInteractable();
      item.clipped = n.clipped;
      item.clip = n.clip;
      const UiGroup& group = scene.groups[static_cast<size_t>(n.group)];
      item.worldSpace = !group.overlay;
      item.sortingOrder = group.sortingOrder;
      if (const auto* image = dynamic_cast<const Image*>(g)) {
        item.kind = UiDrawItem::Kind::Image;
        item.sprite = image->sprite.name;
        if (!item.sprite.empty()) {
          const SpriteInfo& info = sprites.Find(item.sprite);
          item.image = info.file;
          item.imageX = info.x;
          item.imageY = info.y;
          item.imageWidth = info.pixelWidth;
          item.imageHeight = info.pixelHeight;
          item.missing = info.missing;
          if (image->type == Image::Type::Sliced && !info.missing)
            item.border = SlicedBorder(info, *image, item.size, scaleX, scaleY);
        }
        item.imageType = image->type;
        item.fillMethod = image->fillMethod;
        item.fillOrigin = image->fillOrigin;
        item.fillAmount = Mathf::Clamp01(image->fillAmount);
        item.fillClockwise = image->fillClockwise;
        item.preserveAspect = image->preserveAspect;
        if (image->type == Image::Type::Filled && item.fillAmount <= 0) continue;
      } else if (const auto* text = dynamic_cast<const Text*>(g)) {
        item.kind = UiDrawItem::Kind::Text;
        item.runs = text->Runs();
        for (TextRun& run : item.runs)
          run.color.a *= n.alpha;
        item.fontSize = static_cast<float>(text->fontSize) * scaleY * textScale;
        item.font = text->font;
        item.alignment = text->alignment;
        if (item.runs.empty()) continue;
      } else {
        continue;
      }
      if (item.color.a <= 0 && item.kind == UiDrawItem::Kind::Image) continue;
      // A world-space canvas the camera does not see.
      if (!OnScreen(item.bounds, item.kind == UiDrawItem::Kind::Text, item.clipped, item.clip, width, height))
        continue;
      out.push_back(std::move(item));
    }
  }
  return out;
}

}  // namespace engine
