/*
 * Schedules and cancels delayed calls, choosing by the same test both times: the game's timer if
 * Get finds one, else the owner's own Invoke.
 */
#include "world/world_timer.h"

#include "core/game_manager.h"
#include "core/main_timer.h"
#include "platform/world.h"

namespace WorldTimer {

MainTimer* Get(engine::World& world) {
  const GameManager* game = world.Service<GameManager>();
  return game ? game->Timer() : nullptr;
}

void After(engine::Component& owner, const std::string& method, float seconds, std::function<void()> fn,
           const std::string& tag) {
  if (MainTimer* timer = Get(owner.world())) {
    timer->Add(owner.MakeAction(method, std::move(fn)), seconds, tag);
  } else {
    owner.Invoke(method, std::move(fn), seconds);
  }
}

void Dismiss(engine::Component& owner, const std::string& method, const std::string& tag) {
  if (MainTimer* timer = Get(owner.world())) {
    // The timer finds calls by tag, the fallback by method name, so callers pass both as they gave
    // them to After.
    timer->Dismiss(tag);
  } else {
    owner.CancelInvoke(method);
  }
}

}  // namespace WorldTimer
