/*
 * Adds the ambient component types to the type registry, which is why it includes each of their
 * headers. ZoomStabilizer is not registered itself: its Apply is pure virtual, so only
 * ScaleStabilizer and TrailStabilizer, which implement it, can be created.
 */
#include "ambient/ambient_types.h"

#include "ambient/look_at_camera.h"
#include "ambient/oscillation.h"
#include "ambient/render_controller.h"
#include "ambient/rotating_object.h"
#include "ambient/safe_area_filter.h"
#include "ambient/scale_stabilizer.h"
#include "ambient/sort_layer.h"
#include "ambient/trail_stabilizer.h"
#include "ambient/trigger_box_2d.h"
#include "platform/fields.h"

void RegisterAmbientTypes(engine::TypeRegistry& registry) {
  registry.Register<SafeAreaFilter>();
  registry.Register<Oscillation>();
  registry.Register<RenderController>();
  registry.Register<RotatingObject>();
  registry.Register<SortLayer>();
  registry.Register<TriggerBox2D>();
  registry.Register<LookAtCamera>();
  registry.Register<ScaleStabilizer>();
  registry.Register<TrailStabilizer>();
}
