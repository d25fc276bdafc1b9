/*
 * Narrows the frame's touches to one on the world; the count is checked first, so index 0 exists
 * when it is read.
 */
#include "world/world_touch.h"

#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "platform/world.h"

namespace WorldTouch {

const engine::Touch* Single(engine::World& world) {
  const engine::Input& input = world.Get<engine::Input>();
  if (input.touchCount() != 1) return nullptr;
  const engine::Touch& touch = input.GetTouch(0);
  if (world.Get<engine::EventSystem>().IsPointerOverGameObject(touch.fingerId)) return nullptr;
  return &touch;
}

}  // namespace WorldTouch
