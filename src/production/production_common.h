#pragma once
// What the production buildings share: the gains thrown from a building, the player's level,
// the clock text of their panels, and when a building's panel may open.
#include <functional>
#include <string>

#include "core/timed_process.h"
#include "platform/time.h"

namespace engine {
class CanvasGroup;
class Component;
class GameObject;
class Transform;
class World;
}  // namespace engine
class InfoUI;

namespace ProductionCommon {

// Two pickups from `from`: `amount` of `tag` thrown along its right direction and `xp`
// experience the opposite way, each a random distance in [2, 4] away. What they carry is
// credited as they land (a product pickup credits the inventory as it is thrown).
void ThrowPickups(engine::World& world, const engine::Transform& from, const std::string& tag, int amount,
                  float speed, int xp, float xpSpeed);
// The player's level, 1 without a player.
int PlayerLevel(const engine::World& world);
// "mm:ss": the minutes (0-59) and seconds parts, two digits each; hours are not shown.
std::string MinutesSeconds(engine::TimeSpan time);
// A building's full panel may open: the camera may move and no other panel holds it.
bool PanelMayOpen(const engine::World& world);
// The level-up screen is open (the tutorial ignores collections then).
bool LevelUpShown(const engine::World& world);

// The timer panel over a building while its process runs: shown, with the time left and the
// skip price (a free record's is priced too: its timer never runs).
void ShowTimer(InfoUI* info, engine::TimeSpan elapsed, int seconds);
// The confirmation dialog for finishing `owner`'s process now at `price`; confirming runs `skip`.
void OfferSkip(engine::Component& owner, const std::string& method, int price, std::function<void()> skip);
// The dialog's confirmation: pays the skip once. Too little HC opens the HUD's not-enough-HC
// panel and leaves the dialog open; paid, the dialog closes. True when it was paid.
bool PaySkip(engine::World& world, TimedProcess& process, bool clearFree);

// The pop-up a building's panel opens over itself when something is short (waste to burn,
// ingredients to bake): activated, its background fades in and its panel grows over 0.3 s with
// interface clip 10. Closing plays clip 8, fades and shrinks it, then deactivates it. `shown`
// keeps it to one opening at a time.
void OpenShortage(engine::Component& owner, engine::GameObject* content, engine::GameObject* panel,
                  engine::CanvasGroup* background, bool& shown);
void CloseShortage(engine::Component& owner, engine::GameObject* content, engine::GameObject* panel,
                   engine::CanvasGroup* background, bool& shown);

}  // namespace ProductionCommon
