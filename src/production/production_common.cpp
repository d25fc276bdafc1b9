/*
 * Gives the production buildings their shared steps for gains, timers, paid skips and shortage
 * pop-ups. A skip takes two calls: OfferSkip fills the confirmation dialog with an action, and
 * that action is expected to reach PaySkip, which charges the process and closes the dialog. The
 * shortage pop-up is also a pair, tied together by the caller's `shown` flag and one tween tag per
 * owner. Screens and services are looked up on each call and may be absent.
 */
#include "production/production_common.h"

#include <cstdio>

#include "core/player_manager.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "ui/complete_ui.h"
#include "ui/content_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/camera_controller.h"
#include "world/pickups.h"

namespace ProductionCommon {

void ThrowPickups(engine::World& world, const engine::Transform& from, const std::string& tag, int amount,
                  float speed, int xp, float xpSpeed) {
  engine::Random& random = world.random;
  const engine::Vector3 at = from.position();
  const engine::Vector3 right = from.right();
  WorldPickups::Spawn(world, tag, at, right * random.Range(2.0f, 4.0f), speed, amount);
  WorldPickups::Spawn(world, "XP", at, -right * random.Range(2.0f, 4.0f), xpSpeed, xp);
}

int PlayerLevel(const engine::World& world) {
  const PlayerManager* player = world.Service<PlayerManager>();
  return player && player->data ? player->data->Level : 1;
}

std::string MinutesSeconds(engine::TimeSpan time) {
  char text[32];
  // Takes the parts of the time, not its totals: 1 h 15 min 5 s gives "15:05".
  std::snprintf(text, sizeof text, "%02d:%02d", time.Minutes(), time.Seconds());
  return text;
}

bool PanelMayOpen(const engine::World& world) {
  const CameraController* camera = world.Service<CameraController>();
  // A world without a camera controller does not block panels.
  return !camera || (camera->move && !camera->pause);
}

bool LevelUpShown(const engine::World& world) {
  const UIController* ui = UIController::Of(world);
  const auto* levelUp = ui ? ui->Screen<ContentUI>("LevelUpUI") : nullptr;
  return levelUp && levelUp->isShow();
}

void ShowTimer(InfoUI* info, engine::TimeSpan elapsed, int seconds) {
  if (!info) return;
  if (!info->IsShown()) info->Show();
  info->SetContent(elapsed, seconds, false);
}

void OfferSkip(engine::Component& owner, const std::string& method, int price, std::function<void()> skip) {
  UIController* ui = UIController::Of(owner.world());
  if (!ui || !ui->CompleteUI) return;
  ui->CompleteUI->SetContent(owner.MakeAction(method, std::move(skip)), price);
  ui->CompleteUI->Show();
}

bool PaySkip(engine::World& world, TimedProcess& process, bool clearFree) {
  UIController* ui = UIController::Of(world);
  // The process is charged before any screen is touched, so a missing UI changes only what is
  // displayed. Any result but TooLittleHC closes the dialog, yet only Skipped returns true, so
  // callers should finish the process on true alone.
  const TimedProcess::SkipResult paid = process.Skip(clearFree);
  if (paid == TimedProcess::SkipResult::TooLittleHC) {
    if (ui && ui->HUD) ui->HUD->ShowEnoughHCPanel();
    return false;
  }
  if (ui && ui->CompleteUI) ui->CompleteUI->Hide();
  return paid == TimedProcess::SkipResult::Skipped;
}

namespace {
constexpr float kShortageSeconds = 0.3f;
constexpr int kSoundShortageOpens = 10;
constexpr int kSoundShortageCloses = 8;
// The instance id keeps one building's tweens apart from another's, while opening and closing the
// same pop-up share a tag and can cancel each other.
std::string ShortageTag(const engine::Component& owner) {
  return "Shortage_" + std::to_string(owner.GetInstanceID());
}
}  // namespace

void OpenShortage(engine::Component& owner, engine::GameObject* content, engine::GameObject* panel,
                  engine::CanvasGroup* background, bool& shown) {
  if (shown) return;
  shown = true;
  UIController::Sound(owner.world(), kSoundShortageOpens);
  // A closing that is still fading must be stopped first, or its completion would deactivate the
  // content that is being opened here.
  owner.world().tweens.Kill(ShortageTag(owner));
  if (content) content->SetActive(true);
  OpenPanelTweens(owner, background, panel ? &panel->transform : nullptr, kShortageSeconds,
                  ShortageTag(owner));
}

void CloseShortage(engine::Component& owner, engine::GameObject* content, engine::GameObject* panel,
                   engine::CanvasGroup* background, bool& shown) {
  if (!shown) return;
  shown = false;
  UIController::Sound(owner.world(), kSoundShortageCloses);
  owner.world().tweens.Kill(ShortageTag(owner));
  // The content may be destroyed during the 0.3 s fade, so the completion holds a Ref and checks
  // it instead of keeping the raw pointer.
  engine::Ref<engine::GameObject> closing = content;
  ClosePanelTweens(owner, background, panel ? &panel->transform : nullptr, kShortageSeconds,
                   ShortageTag(owner), [closing] {
                     if (engine::GameObject* c = closing.get()) c->SetActive(false);
                   });
}

}  // namespace ProductionCommon
