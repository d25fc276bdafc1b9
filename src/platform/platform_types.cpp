/*
 * Passes the engine layer's component types to a type registry, one call for each type. The type
 * is the template argument, so this unit includes the headers that define them, while its own
 * header only forward-declares the registry. It holds no state.
 */
#include "platform/platform_types.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/grid/grid.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "platform/purchases/purchase_button.h"
#include "platform/purchases/purchase_confirmation.h"
#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"

namespace engine {

// A new engine component needs its header included above and a line here. The list names
// components alone: services such as Physics, Physics2D and PurchaseService are fetched from the
// world by type and have no entry.
void RegisterPlatformTypes(TypeRegistry& registry) {
  registry.Register<Camera>();
  // World services: physics, grid, renderers.
  registry.Register<BoxCollider>();
  registry.Register<BoxCollider2D>();
  registry.Register<Grid>();
  registry.Register<Tilemap>();
  registry.Register<SpriteRenderer>();
  registry.Register<ParticleSystem>();
  registry.Register<TrailRenderer>();
  registry.Register<TextMesh>();
  // Animation, sound and walking.
  registry.Register<Animator>();
  registry.Register<AudioSource>();
  registry.Register<NavSurface>();
  registry.Register<NavMeshAgent>();
  registry.Register<NavMeshObstacle>();
  registry.Register<CharacterController>();
  // Widgets.
  registry.Register<RectTransform>();
  registry.Register<Canvas>();
  registry.Register<CanvasGroup>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Slider>();
  registry.Register<Button>();
  registry.Register<ScrollRect>();
  registry.Register<LayoutGroup>();
  registry.Register<PurchaseButton>();
  registry.Register<PurchaseConfirmation>();
}

}  // namespace engine
