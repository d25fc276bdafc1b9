#pragma once
// The taps and drags on the world itself: a single finger that is not over a widget. With two
// fingers down the camera pinches; a finger over a panel belongs to the panel.
namespace engine {
struct Touch;
class World;
}  // namespace engine

namespace WorldTouch {

// The one touch of this frame when exactly one finger is down and no widget is under it, else
// null.
const engine::Touch* Single(engine::World& world);

}  // namespace WorldTouch
