#include "core/hooks.h"

#include "platform/world.h"

GameHooks& GameHooks::Of(engine::World& world) {
  return world.Get<GameHooks>();
}
