#include "platform/platform_types.h"

#include "platform/camera.h"
#include "platform/fields.h"

namespace engine {

void RegisterPlatformTypes(TypeRegistry& registry) {
  registry.Register<Camera>();
}

}  // namespace engine
