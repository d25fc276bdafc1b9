/*
 * Turns a world's renderers into one sorted list of screen-space quads and texts for a camera.
 * ActiveCamerasAndRenderers collects the renderers in scene order; BuildWorldDrawList filters them
 * by culling mask and hands each to the Builder method for its type. That method projects
 * positions through the camera, checks depth, fills a DrawItem and drops it when out of sight.
 * Billboard, particle, trail and text sizes are scaled by one pixelsPerUnit factor instead of
 * being projected. A stable sort finishes the list.
 */
#include "platform/render/world_draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/render/effects.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/world.h"

namespace engine {

namespace {

// Gathers the items of one build. Its references are borrowed from the caller, so it must not
// outlive that call.
struct Builder {
  World& world;
  const Camera& camera;
  const Screen& screen;
  const SortingLayers& layers;
  const SpriteLibrary& library;
  float pixelsPerUnit;
  std::vector<DrawItem> items;

  Vector3 ToScreen(Vector3 p) const { return camera.WorldToScreenPoint(p); }
  // Takes the z of a ToScreen result; a point exactly on either plane is kept.
  bool Clipped(float depth) const { return depth < camera.nearClipPlane || depth > camera.farClipPlane; }

  bool OffScreen(const Rect& r) const {
    return r.xMax() < 0 || r.xMin() > static_cast<float>(screen.width) || r.yMax() < 0 ||
           r.yMin() > static_cast<float>(screen.height);
  }

  DrawItem Base(const Renderer& r, DrawKind kind, float depth) const {
    DrawItem item;
    item.kind = kind;
    // Resolved to an index here, so the final sort compares numbers instead of looking names up.
    item.sortingLayer = layers.IndexOf(r.sortingLayerName);
    item.sortingLayerName = r.sortingLayerName;
    item.sortingOrder = r.sortingOrder;
    item.depth = depth;
    item.objectId = r.gameObject->GetInstanceID();
    return item;
  }

  void SetPicture(DrawItem& item, const std::string& spriteName) const {
    item.sprite = spriteName;
    // An empty name is not looked up, which keeps it out of the library's missing names.
    if (spriteName.empty()) return;
    const SpriteInfo& info = library.Find(spriteName);
    item.missing = info.missing;
    if (info.missing) return;
    item.image = info.file;
    item.imageX = info.x;
    item.imageY = info.y;
    item.imageWidth = info.pixelWidth;
    item.imageHeight = info.pixelHeight;
  }

  // The corners must be set before this call, as the bounds and the off-screen test come from
  // them.
  void Push(DrawItem item) {
    item.bounds = Rect::Enclosing(item.corners);
    if (OffScreen(item.bounds)) return;
    items.push_back(std::move(item));
  }

  // An upright screen rectangle of w × h pixels whose pivot (0..1) sits at `at`.
  static std::array<Vector2, 4> Upright(Vector2 at, float w, float h, Vector2 pivot) {
    // With w 200, pivot x 0.5 and at.x 300, the rectangle runs from 200 to 400.
    const float left = at.x - pivot.x * w;
    const float bottom = at.y - pivot.y * h;
    return {Vector2{left, bottom}, Vector2{left + w, bottom}, Vector2{left + w, bottom + h},
            Vector2{left, bottom + h}};
  }

  void AddSprite(const SpriteRenderer& r) {
    if (r.sprite.empty()) return;
    const Transform& t = r.transform();
    const SpriteInfo& info = library.Find(r.sprite.name);
    const Vector3 scale = t.lossyScale();
    // A negative scale is itself a mirroring, so together with the flip flag it cancels out: flipX
    // at scale x -1 draws unmirrored.
    const bool flipX = r.flipX != (scale.x < 0);
    const bool flipY = r.flipY != (scale.y < 0);
    // Flipping mirrors the picture about its pivot.
    Vector2 pivot = info.pivot;
    // At pivot x 0.2 a picture 100 wide spans -20 to 80 around its position; mirrored it spans -80
    // to 20, which is pivot 0.8.
    if (flipX) pivot.x = 1 - pivot.x;
    if (flipY) pivot.y = 1 - pivot.y;
    const Vector2 size = info.worldSize();
    const Vector3 at = ToScreen(t.position());
    // Only the object's position is tested against the clip planes, not the corners.
    if (Clipped(at.z)) return;
    DrawItem item = Base(r, DrawKind::Sprite, at.z);
    if (r.billboard) {
      // The scale's sign already went into the flip flags, so only its magnitude sizes the
      // rectangle.
      item.corners = Upright({at.x, at.y}, size.x * std::fabs(scale.x) * pixelsPerUnit,
                             size.y * std::fabs(scale.y) * pixelsPerUnit, pivot);
      item.flipX = flipX;
      item.flipY = flipY;
    } else {
      // The rectangle in the object's own x-y plane, mirrored about the pivot when flipped.
      // A negative scale mirrors the corners themselves through the transform.
      Vector2 p = info.pivot;
      // Only the renderer's own flags count here: TransformPoint applies a negative scale, and
      // using the combined flags would mirror twice.
      if (r.flipX) p.x = 1 - p.x;
      if (r.flipY) p.y = 1 - p.y;
      const float x0 = -p.x * size.x, x1 = (1 - p.x) * size.x;
      const float y0 = -p.y * size.y, y1 = (1 - p.y) * size.y;
      const Vector3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
      for (size_t i = 0; i < 4; ++i) {
        const Vector3 s = ToScreen(t.TransformPoint(local[i]));
        item.corners[i] = {s.x, s.y};
      }
      item.flipX = r.flipX;
      item.flipY = r.flipY;
    }
    item.color = r.color;
    item.material = r.material;
    SetPicture(item, r.sprite.name);
    Push(std::move(item));
  }

  void AddParticles(const ParticleSystem& p) {
    for (const ParticleSystem::Particle& part : p.Particles()) {
      const Vector3 at = ToScreen(part.position);
      // Each particle has its own depth, so one beyond the clip planes drops out alone and the
      // rest of the system stays.
      if (Clipped(at.z)) continue;
      DrawItem item = Base(p, DrawKind::Particle, at.z);
      const float px = part.size * pixelsPerUnit;
      item.corners = Upright({at.x, at.y}, px, px, {0.5f, 0.5f});
      item.color = part.color;
      item.material = p.material;
      SetPicture(item, p.sprite.name);
      Push(std::move(item));
    }
  }

  void AddTrail(const TrailRenderer& trail) {
    const double now = world.clock.time;
    struct P {
      Vector2 screen;
      double age;
    };
    std::vector<P> pts;
    for (const auto& point : trail.points()) {
      const Vector3 s = ToScreen(point.position);
      pts.push_back({{s.x, s.y}, now - point.time});
    }
    const Vector3 head = ToScreen(trail.transform().position());
    // While emitting, the object's current position ends the trail at age 0, so the ribbon reaches
    // the object. It is left out when it all but coincides with the last point.
    if (trail.emitting && (pts.empty() || Vector2::Distance(pts.back().screen, {head.x, head.y}) > 1e-3f)) {
      pts.push_back({{head.x, head.y}, 0.0});
    }
    // A segment needs two points. The whole trail is kept or dropped by the head's depth, which
    // its segments also sort by.
    if (pts.size() < 2 || Clipped(head.z)) return;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vector2 a = pts[i].screen, b = pts[i + 1].screen;
      const Vector2 d = b - a;
      const float len = d.magnitude();
      // Points that fall together on screen have no direction, and the next step divides by the
      // length.
      if (len < 1e-4f) continue;
      // The direction turned a quarter left, at length one: a segment going right, (1, 0), gives
      // (0, 1). The corners then run lower left, lower right, upper right, upper left.
      const Vector2 n{-d.y / len, d.x / len};
      // Half the width goes to either side of the line. Neighbouring segments use the same width
      // at their shared point, so the ribbon tapers without steps.
      const float wa = trail.WidthAt(pts[i].age) * pixelsPerUnit / 2;
      const float wb = trail.WidthAt(pts[i + 1].age) * pixelsPerUnit / 2;
      DrawItem item = Base(trail, DrawKind::Trail, head.z);
      item.corners = {a - n * wa, b - n * wb, b + n * wb, a + n * wa};
      // One color per segment, taken at the middle age: ends aged 0.2 and 0.4 use 0.3.
      item.color = trail.ColorAt((pts[i].age + pts[i + 1].age) / 2);
      item.material = trail.material;
      Push(std::move(item));
    }
  }

  void AddText(const TextMesh& text) {
    if (text.text.empty()) return;
    const Vector3 at = ToScreen(text.transform().position());
    if (Clipped(at.z)) return;
    DrawItem item = Base(text, DrawKind::Text, at.z);
    const Vector2 p{at.x, at.y};
    item.corners = {p, p, p, p};
    item.text = text.text;
    // A line one unit high at scale y 2 and 108 pixels per unit is 216 pixels; the absolute value
    // keeps a mirrored object's height positive.
    item.fontPixels = text.lineHeight() * std::fabs(text.transform().lossyScale().y) * pixelsPerUnit;
    item.lineSpacing = text.lineSpacing;
    item.anchor = text.anchor;
    item.alignment = text.alignment;
    item.font = text.font;
    item.color = text.color;
    // Texts are kept even when their anchor is a little off screen: only the front end knows
    // how wide they are. One screen beyond the edge is surely out of sight.
    item.bounds = Rect::Enclosing(item.corners);
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // On a screen 1920 wide, anchors from -1920 to 3840 are kept.
    if (p.x < -w || p.x > 2 * w || p.y < -h || p.y > 2 * h) return;
    // Added directly, since Push would drop the text as soon as its anchor left the screen.
    items.push_back(std::move(item));
  }
};

}  // namespace

std::pair<std::vector<Camera*>, std::vector<Renderer*>> ActiveCamerasAndRenderers(World& world) {
  std::pair<std::vector<Camera*>, std::vector<Renderer*>> out;
  auto sort = [&](Component* c) {
    // The kind bits rule out other components before the casts are tried.
    if (!(c->kinds() & (ComponentKinds::kCamera | ComponentKinds::kRenderer)) || !c->enabled()) return;
    if (auto* camera = GameObject::As<Camera>(c)) {
      out.first.push_back(camera);
    } else if (auto* renderer = GameObject::As<Renderer>(c)) {
      out.second.push_back(renderer);
    }
  };
  // The order of this walk decides which of two items with equal sorting keys draws first.
  for (GameObject* root : world.RootObjects())
    root->ForEachActiveComponent(sort);
  return out;
}

std::vector<DrawItem> BuildWorldDrawList(World& world, const Camera& camera) {
  return BuildWorldDrawList(world, camera, ActiveCamerasAndRenderers(world).second);
}

std::vector<DrawItem> BuildWorldDrawList(World& world, const Camera& camera,
                                         const std::vector<Renderer*>& renderers) {
  const Screen& screen = world.Get<Screen>();
  // The floor prevents a division by zero. The scale below is screen height over twice this size:
  // 1080 pixels at size 5 give 108 pixels per unit.
  const float size = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  Builder b{world,
            camera,
            screen,
            world.Get<SortingLayers>(),
            world.Get<SpriteLibrary>(),
            static_cast<float>(screen.height) / (2 * size),
            {}};
  for (Renderer* r : renderers) {
    const int layer = r->gameObject->layer;
    // The range check comes first because the shift is only meaningful for bits 0 to 31; a layer
    // outside that range is not drawn.
    if (layer < 0 || layer > 31 || (camera.cullingMask & (1 << layer)) == 0) continue;
    if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
      b.AddSprite(*s);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(r)) {
      b.AddParticles(*p);
    } else if (auto* t = dynamic_cast<TrailRenderer*>(r)) {
      b.AddTrail(*t);
    } else if (auto* m = dynamic_cast<TextMesh*>(r)) {
      b.AddText(*m);
    }
  }
  // Must be stable: items with equal keys, such as the segments of one trail, keep the order they
  // were added in.
  std::stable_sort(b.items.begin(), b.items.end(), [](const DrawItem& x, const DrawItem& y) {
    if (x.sortingLayer != y.sortingLayer) return x.sortingLayer < y.sortingLayer;
    if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
    return x.depth > y.depth;
  });
  // A member is not moved out implicitly on return; without the move the whole list would be
  // copied.
  return std::move(b.items);
}

}  // namespace engine
