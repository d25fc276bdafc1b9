/*
 * Draws countdown panels from an elapsed time that the caller passes in. The two info panels hold
 * no clock: each SetContent call redraws the bar through DrawBar, takes the remaining time it
 * returns and turns that into the price kept in `HC`, so they are only as fresh as the last call.
 * TimeUI instead hands its fill to a tween, which runs on by itself until it is replaced.
 */
#include "ui/info_ui.h"

#include <algorithm>

#include "core/extensions.h"
#include "core/game_settings.h"
#include "core/timed_process.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"

namespace {
// The bar runs over the duration and shows the elapsed seconds; returns the time left.
engine::TimeSpan DrawBar(engine::Slider* bar, engine::TimeSpan elapsed, int seconds) {
  const engine::TimeSpan remaining = TimedProcess::Remaining(elapsed, seconds);
  if (bar) {
    bar->SetMaxValue(static_cast<float>(seconds));
    bar->SetValue(static_cast<float>(elapsed.TotalSeconds()));
  }
  return remaining;
}
}  // namespace

void InfoUI::Describe(engine::Fields<InfoUI>& f) {
  f.add("moneyText", &InfoUI::moneyText);
  f.add("timeText", &InfoUI::timeText);
  f.add("timeBar", &InfoUI::timeBar);
  f.property("HC", [](const InfoUI& i) { return i.HC; });
  f.property("money", [](const InfoUI& i) { return i.moneyText ? i.moneyText->text : std::string(); });
  f.property("time", [](const InfoUI& i) { return i.timeText ? i.timeText->text : std::string(); });
}

void InfoUI::SetContent(engine::TimeSpan time, int seconds, bool isFree) {
  const engine::TimeSpan remaining = DrawBar(timeBar, time, seconds);
  // With the player's countdowns on, a busy building shows its panel without a tap.
  if (!IsShown() && GameSettings::Of(world()).showTimers()) Show();
  if (timeText) timeText->text = Extensions::ConvertTimeToString(remaining);
  // The price is cleared before the free case returns, so `HC` never keeps a figure from an
  // earlier paid state while the text reads "Free".
  HC = 0;
  if (moneyText) moneyText->text = kFreeText;
  if (isFree) return;
  HC = TimedProcess::SkipCost(remaining);
  if (moneyText) moneyText->text = std::to_string(HC);
}

void InfoUI::Show() {
  gameObject->SetActive(true);
}
void InfoUI::Hide() {
  gameObject->SetActive(false);
}
bool InfoUI::IsShown() const {
  return gameObject->activeSelf();
}

void InfoUIForObstacles::Describe(engine::Fields<InfoUIForObstacles>& f) {
  f.add("timeBar", &InfoUIForObstacles::timeBar);
  f.property("HC", [](const InfoUIForObstacles& i) { return i.HC; });
}

void InfoUIForObstacles::SetContent(engine::TimeSpan time, int seconds) {
  HC = TimedProcess::ObstacleSkipCost(DrawBar(timeBar, time, seconds));
}

void InfoUIForObstacles::Show() {
  gameObject->SetActive(true);
}
void InfoUIForObstacles::Hide() {
  gameObject->SetActive(false);
}
bool InfoUIForObstacles::IsShown() const {
  return gameObject->activeSelf();
}

void TimeUI::Describe(engine::Fields<TimeUI>& f) {
  f.part("fill", &TimeUI::fill, "Fill");
  f.property("fillAmount", [](const TimeUI& t) { return t.FillAmount(); });
  f.method("SetContent", &TimeUI::SetContent);
}

void TimeUI::SetContent(float seconds) {
  if (!fill) return;
  // A fill still running under this tag is stopped first; otherwise two tweens would write the
  // same fillAmount.
  world().tweens.Kill(FillTag());
  engine::TweenFillAmount(*fill, 1, seconds)->SetEase(engine::Ease::Linear).SetId(FillTag());
}

void TimeUI::SetProgress(engine::TimeSpan elapsed, float seconds) {
  if (!fill) return;
  // A duration of zero or less counts as finished, which also avoids dividing by zero. The clamp
  // below covers elapsed times outside the duration. With 15 s elapsed of 60, the share is 0.25
  // and SetContent gets the remaining 45 s.
  const double done = seconds > 0 ? elapsed.TotalSeconds() / seconds : 1.0;
  const float share = static_cast<float>(std::clamp(done, 0.0, 1.0));
  // Set before SetContent, because the tween starts from the current fill.
  fill->fillAmount = share;
  SetContent(seconds * (1 - share));
}

float TimeUI::FillAmount() const {
  return fill ? fill->fillAmount : 0;
}
