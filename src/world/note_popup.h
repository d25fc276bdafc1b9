#pragma once
// The little note over a world object (a field that cannot be reached yet, an obstacle with no
// one to clear it, a building below its level): shown at full opacity at `from`, it rises to
// `to` over 1.5 s, slowing down, then fades out in 0.5 s and hides. A new one first stops the one
// under way (the tweens carry `tag`).
#include <string>

#include "platform/math.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
class World;
}  // namespace engine

void ShowRisingNote(engine::World& world, engine::RectTransform* view, engine::CanvasGroup* group,
                    const std::string& tag, engine::Vector2 from, engine::Vector2 to);

// The same note saying "Unlock at Level N" over a building the player's level has not reached.
void ShowUnlockNote(engine::World& world, engine::Text* label, int requiredLevel, engine::RectTransform* view,
                    engine::CanvasGroup* group, const std::string& tag, engine::Vector2 from,
                    engine::Vector2 to);
