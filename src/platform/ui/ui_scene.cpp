/*
 * Works out where widgets lie on the screen and flattens the canvases into a list in drawing
 * order. A placement pairs a rectangle in the widget's own space with a map to pixels, and each
 * child's placement is derived from its parent's, starting at the outermost canvas. PlaceObject
 * does this for one object by climbing to the top and coming back down; CollectUi walks the whole
 * world once and also hands alpha, clipping and sorting group down the tree. Both let a layout
 * group arrange its children before those children are placed, so parents must come first.
 */
#include "platform/ui/ui_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/world.h"

namespace engine {

// Writes `out` only on success. `out` must be a different object from this one, since out.a is set
// before a is read for out.d.
bool Affine2::Invert(Affine2& out) const {
  // The test below is written as a negated `>` so that a NaN determinant is refused too.
  const float det = Determinant();
  // A widget scaled to nothing (a closed pop-up) has no inside.
  if (!(std::fabs(det) > 1e-12f)) return false;
  const float inv = 1.0f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  // Uses the inverted a to d from just above. With a = 2, d = 4 and tx = 10, the determinant is 8,
  // out.a is 0.5 and out.tx is -5.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

Rect Affine2::MapBounds(const Rect& r) const {
  // All four are needed: after a turn or a negative scale, any of them can be the outermost.
  const Vector2 corners[4] = {Apply({r.xMin(), r.yMin()}), Apply({r.xMin(), r.yMax()}),
                              Apply({r.xMax(), r.yMax()}), Apply({r.xMax(), r.yMin()})};
  return Rect::Enclosing(corners);
}

namespace {

// The object's own turn and scale about its pivot, then the pivot's place in the parent.
Affine2 LocalMatrix(const Transform& t, Vector2 pivotPosition) {
  // The turned axes become the columns of the map. Their z is dropped, so a tilt out of the plane
  // shows as a shorter axis.
  const Vector3 ex = t.localRotation * Vector3::right();
  const Vector3 ey = t.localRotation * Vector3::up();
  return {ex.x * t.localScale.x, ex.y * t.localScale.x, ey.x * t.localScale.y,
          ey.y * t.localScale.y, pivotPosition.x,       pivotPosition.y};
}

// Anchors are fractions of the parent's rectangle, and sizeDelta is added to the span between
// them. In a parent of 800x600 with centred pivot, anchors (0,0) to (1,1) and a sizeDelta of
// (-20,-20) give 780x580, with the pivot at (0,0) when anchoredPosition is zero.
UiPlacement ChildPlacement(const GameObject& child, const UiPlacement& parent) {
  UiPlacement out;
  out.valid = parent.valid;
  Vector2 pivotPosition{};
  if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
    const Vector2 pMin{parent.local.x, parent.local.y};
    const Vector2 pSize{parent.local.width, parent.local.height};
    const Vector2 aMin{pMin.x + pSize.x * rt->anchorMin.x, pMin.y + pSize.y * rt->anchorMin.y};
    const Vector2 aMax{pMin.x + pSize.x * rt->anchorMax.x, pMin.y + pSize.y * rt->anchorMax.y};
    const Vector2 size = aMax - aMin + rt->sizeDelta;
    pivotPosition = {aMin.x + (aMax.x - aMin.x) * rt->pivot.x + rt->anchoredPosition.x,
                     aMin.y + (aMax.y - aMin.y) * rt->pivot.y + rt->anchoredPosition.y};
    // Measured from the pivot, which is the origin of the widget's space, so turning and scaling
    // happen around it.
    out.local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
  } else {
    // A plain object among widgets passes its parent's rectangle on.
    out.local = parent.local;
  }
  // The child's own map applies first, then the parent's.
  out.toScreen = parent.toScreen * LocalMatrix(child.transform, pivotPosition);
  return out;
}

UiPlacement ScreenPlacement(World& world) {
  const Screen& screen = world.Get<Screen>();
  UiPlacement out;
  out.local = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  out.valid = true;
  return out;
}

// The outermost canvas's rectangle: the whole window for an overlay (in canvas units), the
// configured size placed in the world for a world-space canvas.
UiPlacement RootPlacement(const GameObject& object, const Canvas& canvas) {
  World& world = object.world();
  const RectTransform* rt = object.GetComponent<RectTransform>();
  const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
  UiPlacement out;
  if (canvas.renderMode == Canvas::RenderMode::ScreenSpaceOverlay) {
    const Screen& screen = world.Get<Screen>();
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const float k = canvas.ScaleFor(screen.width, screen.height);
    // Canvas units are pixels divided by k. A 1920x1080 window with k = 2 is 960x540 units; with a
    // centred pivot the left edge is at -480, which maps to -480 * 2 + 960 = 0.
    const Vector2 size{w / k, h / k};
    out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    out.toScreen = {k, 0, 0, k, pivot.x * w, pivot.y * h};
    out.valid = true;
    return out;
  }
  const Camera* cam = canvas.EventCamera();
  const Vector2 size = rt ? rt->sizeDelta : Vector2{100, 100};
  out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  // Without a camera the placement stays invalid. ChildPlacement copies that flag down, and
  // VisitRoot leaves the canvas out.
  if (!cam) return out;
  // An orthographic view of a plane is affine, so three points give the whole map.
  auto screenOf = [&](float x, float y) {
    const Vector3 s = cam->WorldToScreenPoint(object.transform.TransformPoint({x, y, 0}));
    return Vector2{s.x, s.y};
  };
  // The pivot's pixel, then how far one unit along each axis moves on the screen. These are the
  // translation and the two columns of the map.
  const Vector2 o = screenOf(0, 0);
  const Vector2 ex = screenOf(1, 0) - o;
  const Vector2 ey = screenOf(0, 1) - o;
  out.toScreen = {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
  out.valid = true;
  return out;
}

// Gives null for a disabled group or an inactive object, so callers need a single test.
LayoutGroup* ActiveLayout(const GameObject& object) {
  LayoutGroup* layout = object.GetComponent<LayoutGroup>();
  return layout && layout->enabled() && object.activeInHierarchy() ? layout : nullptr;
}

// Places `child` under `parent`, letting its layout group size it first and arrange its children.
UiPlacement PlaceChild(const GameObject& child, const UiPlacement& parent) {
  LayoutGroup* layout = ActiveLayout(child);
  // FitSize must run before ChildPlacement, which reads the size, and Arrange after it, because it
  // takes the finished rectangle.
  if (layout) layout->FitSize(parent.local);
  UiPlacement place = ChildPlacement(child, parent);
  if (layout) layout->Arrange(place.local);
  return place;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin());
  const float y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax());
  const float y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that do not meet give a size of zero, not a negative one: spans 0..10 and 20..30
  // give x0 = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What a widget inherits from those above it. It is passed by value, so a change made for one
// branch never reaches its siblings.
struct WalkState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool clipped = false;
  // Meaningful only while `clipped` is set.
  Rect clip{};
  int group = 0;
  const Button* button = nullptr;
};

class Collector {
 public:
  explicit Collector(UiScene& scene) : scene_(scene) {}

  // Goes down to the first canvas on each branch and stops there. A disabled one hides everything
  // below it, including nested canvases that are enabled.
  void VisitWorld(GameObject& object) {
    if (!object.activeSelf() || object.IsDestroying()) return;
    if (Canvas* canvas = object.GetComponent<Canvas>()) {
      if (canvas->enabled()) VisitRoot(object, *canvas);
      return;
    }
    for (GameObject* child : object.children())
      VisitWorld(*child);
  }

 private:
  void VisitRoot(GameObject& object, Canvas& canvas) {
    UiPlacement place = RootPlacement(object, canvas);
    if (!place.valid) return;
    if (LayoutGroup* layout = ActiveLayout(object)) layout->Arrange(place.local);
    WalkState state;
    state.group = AddGroup(canvas, canvas.renderMode == Canvas::RenderMode::ScreenSpaceOverlay);
    Visit(object, place, state, {}, true);
  }

  int AddGroup(Canvas& canvas, bool overlay) {
    UiGroup g;
    g.canvas = &canvas;
    g.overlay = overlay;
    g.sortingOrder = canvas.sortingOrder;
    // The group's index in scene_.groups, read before the push. It also breaks ties between equal
    // sorting orders.
    g.order = static_cast<int>(scene_.groups.size());
    scene_.groups.push_back(g);
    return g.order;
  }

  // Adds the object before its children, so within a group children are drawn over their parent
  // and later siblings over earlier ones.
  void Visit(GameObject& object, const UiPlacement& place, WalkState state,
             const std::vector<const GameObject*>& outerViewports, bool isRoot) {
    object.ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
      if (!g->enabled()) return;
      // A group that ignores its parents replaces the inherited values; others can only narrow
      // them. Under an alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores its parents.
      if (g->ignoreParentGroups) {
        state.alpha = g->alpha;
        state.interactable = g->interactable;
        state.blocksRaycasts = g->blocksRaycasts;
      } else {
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
      }
    });
    state.alpha = Mathf::Clamp01(state.alpha);
    // The root canvas already got its group in VisitRoot. A disabled nested canvas returns before
    // its node is added, which hides its whole branch.
    if (Canvas* nested = object.GetComponent<Canvas>(); nested && !isRoot) {
      if (!nested->enabled()) return;
      // The new group takes the overlay flag of the group around it; the nested canvas's own
      // render mode is not consulted.
      if (nested->overrideSorting)
        state.group = AddGroup(*nested, scene_.groups[static_cast<size_t>(state.group)].overlay);
    }
    // Viewports of the scroll views around: copied only where a scroll view adds one.
    const std::vector<const GameObject*>* viewports = &outerViewports;
    // Must live until the recursion below is done, because `viewports` may point to it.
    std::vector<const GameObject*> withOwn;
    if (const ScrollRect* scroll = object.GetComponent<ScrollRect>(); scroll && scroll->enabled()) {
      if (const RectTransform* view = scroll->ViewRect()) {
        withOwn = outerViewports;
        withOwn.push_back(view->gameObject);
        viewports = &withOwn;
      }
    }
    if (const Button* button = object.GetComponent<Button>()) state.button = button;
    // A viewport clips itself and everything below it. Nested viewports intersect, and a turned
    // one clips by its upright bounding box.
    if (std::find(viewports->begin(), viewports->end(), &object) != viewports->end()) {
      const Rect bounds = ScreenBounds(place);
      state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
      state.clipped = true;
    }
    UiNode node;
    node.object = &object;
    node.place = place;
    node.alpha = state.alpha;
    node.interactable = state.interactable;
    node.blocksRaycasts = state.blocksRaycasts;
    node.clipped = state.clipped;
    node.clip = state.clip;
    node.group = state.group;
    node.button = state.button;
    // Equal to the node's index in scene_.nodes, hence unique.
    node.order = static_cast<int>(scene_.nodes.size());
    scene_.nodes.push_back(node);
    for (GameObject* child : object.children()) {
      if (!child->activeSelf() || child->IsDestroying()) continue;
      Visit(*child, PlaceChild(*child, place), state, *viewports, false);
    }
  }

  UiScene& scene_;
};

}  // namespace

// Unlike the walk in Collector, this does not stop at disabled canvases or inactive objects.
UiPlacement PlaceObject(const GameObject& object) {
  // The object and its parents, nearest first: on the stack at any usual depth (a widget is
  // placed every frame by whatever follows it on the screen).
  constexpr size_t kInline = 32;
  std::array<const GameObject*, kInline> nearby;
  std::vector<const GameObject*> deep;
  size_t depth = 0;
  for (const GameObject* o = &object; o; o = o->parent())
    ++depth;
  if (depth > kInline) deep.resize(depth);
  const GameObject** chain = depth > kInline ? deep.data() : nearby.data();
  size_t root = std::string::npos;
  size_t count = 0;
  for (const GameObject* o = &object; o; o = o->parent()) {
    // Overwritten at each canvas on the way up, so it ends at the outermost one.
    if (o->GetComponent<Canvas>()) root = count;
    chain[count++] = o;
  }
  UiPlacement place;
  size_t first;
  if (root != std::string::npos) {
    place = RootPlacement(*chain[root], *chain[root]->GetComponent<Canvas>());
    if (LayoutGroup* layout = ActiveLayout(*chain[root])) layout->Arrange(place.local);
    first = root;
  } else {
    place = PlaceChild(*chain[count - 1], ScreenPlacement(object.world()));
    first = count - 1;
  }
  // Goes from just below the top down to the object. For the chain label, panel, canvas the top is
  // index 2 and the loop places 1, then 0; when the object is itself the top, it does not run.
  for (size_t i = first; i-- > 0;)
    place = PlaceChild(*chain[i], place);
  return place;
}

Rect ScreenBounds(const UiPlacement& place) {
  return place.valid ? place.toScreen.MapBounds(place.local) : Rect{};
}

// Brings the point into the widget's own space, so a turned widget is tested by its true shape and
// not by its bounding box.
bool ContainsScreenPoint(const UiPlacement& place, Vector2 screen) {
  if (!place.valid) return false;
  Affine2 inverse;
  if (!place.toScreen.Invert(inverse)) return false;
  return place.local.Contains(inverse.Apply(screen));
}

UiScene CollectUi(World& world) {
  UiScene scene;
  Collector collector(scene);
  for (GameObject* root : world.RootObjects())
    collector.VisitWorld(*root);
  scene.drawOrder.resize(scene.nodes.size());
  for (size_t i = 0; i < scene.drawOrder.size(); ++i)
    scene.drawOrder[i] = i;
  // World-space groups sort below overlays whatever their sortingOrder: an overlay at -5 is still
  // above a world canvas at 100. The visit order comes last and is unique, so no two keys are
  // equal and the sort need not be stable.
  auto key = [&scene](size_t i) {
    const UiNode& n = scene.nodes[i];
    const UiGroup& g = scene.groups[static_cast<size_t>(n.group)];
    return std::make_tuple(g.overlay ? 1 : 0, g.sortingOrder, g.order, n.order);
  };
  std::sort(scene.drawOrder.begin(), scene.drawOrder.end(),
            [&](size_t a, size_t b) { return key(a) < key(b); });
  return scene;
}

}  // namespace engine
