#include "world/world_types.h"

#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "world/selectable_object.h"
#include "world/storage.h"

void RegisterWorldTypes(engine::TypeRegistry& registry) {
  registry.Register<SelectableObject>();
  registry.Register<Storage>();
}
