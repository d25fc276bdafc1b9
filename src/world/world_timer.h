#pragma once
// The game's one-shot timer, reached through GameManager from the first frame on. Delays of the
// world's objects go through it so that they can be dismissed by tag ("Dragging"); in a world
// without a GameManager (small tests) the owner's own schedule stands in.
#include <functional>
#include <string>

#include "platform/component.h"

class MainTimer;
namespace engine {
class World;
}

namespace WorldTimer {

MainTimer* Get(engine::World& world);
// Runs fn after `seconds` on the owner's behalf: never once the owner is destroyed.
void After(engine::Component& owner, const std::string& method, float seconds, std::function<void()> fn,
           const std::string& tag = {});
// Dismisses the pending call of that tag (or, without the timer, the owner's method).
void Dismiss(engine::Component& owner, const std::string& method, const std::string& tag);

}  // namespace WorldTimer
