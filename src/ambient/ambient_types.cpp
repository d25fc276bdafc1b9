#include "ambient/ambient_types.h"

#include "ambient/safe_area_filter.h"
#include "platform/fields.h"

void RegisterAmbientTypes(engine::TypeRegistry& registry) {
  registry.Register<SafeAreaFilter>();
}
