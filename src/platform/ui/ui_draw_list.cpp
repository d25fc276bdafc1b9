#include "platform/ui/ui_draw_list.h"

#include <cmath>

#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_scene.h"
#include "platform/world.h"

namespace engine {

std::vector<UiDrawItem> BuildUiDrawList(World& world) {
  const UiScene scene = CollectUi(world);
  const SpriteLibrary& sprites = world.Get<SpriteLibrary>();
  std::vector<UiDrawItem> out;
  for (size_t index : scene.drawOrder) {
    const UiNode& n = scene.nodes[index];
    if (n.alpha <= 0) continue;
    const Affine2& m = n.place.toScreen;
    const Rect& r = n.place.local;
    const float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    const float scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    if (scaleX * r.width <= 0 || scaleY * r.height <= 0) continue;  // squashed to nothing
    for (const Graphic* g : n.object->GetComponents<Graphic>()) {
      if (!g->enabled()) continue;
      UiDrawItem item;
      item.object = n.object;
      item.objectId = n.object->GetInstanceID();
      item.corners = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}),
                      m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMin(), r.yMax()})};
      item.bounds = ScreenBounds(n.place);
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
        item.fontSize = static_cast<float>(text->fontSize) * scaleY;
        item.font = text->font;
        item.alignment = text->alignment;
        if (item.runs.empty()) continue;
      } else {
        continue;
      }
      if (item.color.a <= 0 && item.kind == UiDrawItem::Kind::Image) continue;
      out.push_back(std::move(item));
    }
  }
  return out;
}

}  // namespace engine
