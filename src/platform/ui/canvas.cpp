#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/ui/event_system.h"
#include "platform/world.h"

namespace engine {

template <>
struct EnumNames<Canvas::RenderMode> {
  static constexpr std::array<const char*, 2> names{"ScreenSpaceOverlay", "WorldSpace"};
};
template <>
struct EnumNames<Canvas::ScreenMatchMode> {
  static constexpr std::array<const char*, 3> names{"MatchWidthOrHeight", "Expand", "Shrink"};
};

void Canvas::Describe(Fields<Canvas>& f) {
  f.add("renderMode", &Canvas::renderMode);
  f.add("sortingOrder", &Canvas::sortingOrder);
  f.add("overrideSorting", &Canvas::overrideSorting);
  f.add("referenceResolution", &Canvas::referenceResolution);
  f.add("screenMatchMode", &Canvas::screenMatchMode);
  f.add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  f.add("scaleFactor", &Canvas::scaleFactor);
  f.add("worldCamera", &Canvas::worldCamera);
}

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
  f.add("alpha", &CanvasGroup::alpha);
  f.add("interactable", &CanvasGroup::interactable);
  f.add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  f.add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const GameObject* o = gameObject ? gameObject->parent() : nullptr; o; o = o->parent()) {
    if (Canvas* c = o->GetComponent<Canvas>()) root = c;
  }
  return root;
}

float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
  if (referenceResolution.x > 0 && referenceResolution.y > 0 && screenWidth > 0 && screenHeight > 0) {
    // Blending in log space keeps a window twice as wide and half as tall at scale 1 for 0.5.
    const float byWidth = static_cast<float>(screenWidth) / referenceResolution.x;
    const float byHeight = static_cast<float>(screenHeight) / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
    const float logWidth = std::log2(byWidth);
    const float logHeight = std::log2(byHeight);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
  }
  return scaleFactor > 0 ? scaleFactor : 1.0f;
}

Camera* Canvas::EventCamera() const {
  if (Camera* cam = worldCamera.get()) return cam;
  // The main camera is the running world's; a canvas of another world (a content check's
  // scratch world) must not be placed through it.
  Camera* cam = Camera::main();
  return cam && gameObject && &cam->world() == &world() ? cam : nullptr;
}

void Canvas::OnEnable() {
  // Widgets need someone to hand them pointer events; the first canvas brings the event system.
  world().Get<EventSystem>();
}

bool GroupsAllowInteraction(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace engine
