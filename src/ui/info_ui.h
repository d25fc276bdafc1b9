#pragma once
// The progress panels of timed processes. InfoUI (usually a building's "HUD/InfoPanel") shows
// the time left, the bar of elapsed time and the HC price of finishing at once; the price it
// computed last is `HC`, which the owner hands to the confirmation dialog. InfoUIForObstacles
// has only the bar and prices the minutes alone. TimeUI fills a radial image over the duration.
#include <string>

#include "platform/component.h"
#include "platform/time.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

class InfoUI : public engine::Component {
 public:
  SEABED_COMPONENT(InfoUI)
  static void Describe(engine::Fields<InfoUI>& f);

  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Slider> timeBar;
  int HC = 0;

  static constexpr const char* kFreeText = "Free";

  // time: elapsed since the start; seconds: the duration in effect.
  void SetContent(engine::TimeSpan time, int seconds, bool isFree);
  void Show();
  void Hide();
  bool IsShown() const;
};

class InfoUIForObstacles : public engine::Component {
 public:
  SEABED_COMPONENT(InfoUIForObstacles)
  static void Describe(engine::Fields<InfoUIForObstacles>& f);

  engine::Ref<engine::Slider> timeBar;
  int HC = 0;

  void SetContent(engine::TimeSpan time, int seconds);
  void Show();
  void Hide();
  bool IsShown() const;
};

class TimeUI : public engine::Component {
 public:
  SEABED_COMPONENT(TimeUI)
  static void Describe(engine::Fields<TimeUI>& f);

  engine::Ref<engine::Image> fill;  // "Fill"

  // Fills from where it is to full, evenly over `seconds`.
  void SetContent(float seconds);
  // A countdown already under way (after a restart, say): the fill starts at the share of
  // `seconds` that `elapsed` covers and reaches full when the time is up, as the record says.
  void SetProgress(engine::TimeSpan elapsed, float seconds);
  float FillAmount() const;

  std::string FillTag() const { return "TimeUI_" + std::to_string(GetInstanceID()); }
};
