#include "platform/platform_types.h"

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"

namespace engine {

void RegisterPlatformTypes(TypeRegistry& registry) {
  registry.Register<Camera>();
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
}

}  // namespace engine
