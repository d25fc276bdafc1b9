#pragma once
// The energy hub's panel, shared by every hub: the player's waste and energy, the time burning
// the waste would take, and one of three views for the hub it shows: recycle (idle), loading
// (burning, with a bar that fills until the energy is ready) and collect (ready). A recycle with
// no waste opens the not-enough-waste panel over it. Announced to the UI controller as
// "EnergyHub".
//
// The views follow the hub's record whenever the panel is shown or the hub changes, and only the
// hub the panel shows drives the bar, which starts again on every show, skip and collection.
#include "platform/component.h"
#include "platform/time.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine
class EnergyHub;

class EnergyHubUI : public ContentUI {
 public:
  SEABED_COMPONENT(EnergyHubUI)
  static void Describe(engine::Fields<EnergyHubUI>& f);

  engine::Ref<engine::Text> wasteText;                // "Content/Panel/Waste/Amount"
  engine::Ref<engine::Text> energyText;               // "Content/Panel/Energy/Amount"
  engine::Ref<engine::Text> timeText;                 // "Content/Panel/Time/Text"
  engine::Ref<engine::GameObject> recycleView;        // "Content/Panel/RecycleView"
  engine::Ref<engine::GameObject> loadingView;        // "Content/Panel/LoadingView"
  engine::Ref<engine::GameObject> collectView;        // "Content/Panel/CollectView"
  engine::Ref<engine::GameObject> enoughContent;      // "EnoughPanel"
  engine::Ref<engine::GameObject> enoughPanel;        // "EnoughPanel/Panel"
  engine::Ref<engine::CanvasGroup> enoughBackground;  // "EnoughPanel/Background"
  engine::Ref<engine::Image> loadingFill;             // "Content/Panel/LoadingView/Fill"
  engine::Ref<engine::CanvasGroup> background;        // "Content/Background"
  engine::Ref<engine::GameObject> panel;              // "Content/Panel"
  engine::Ref<EnergyHub> hub;                         // the hub shown, or none
  bool timing = false;                                // the bar fills
  bool showEnoughPanel = false;

  // The preview assumes this many seconds of burning per unit of energy.
  static constexpr int kPreviewSecondsPerEnergy = 10;
  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;

  // Opens for `hub`; refused while the camera may not move, another panel holds it, or shown.
  void Show(EnergyHub* shownHub);
  // With tutorial true, the tutorial's recycle step keeps the panel open.
  void Hide(bool tutorial);
  void SetContent(EnergyHub* shownHub);
  // The time left of the burn shown; the first call starts the bar.
  void SetTime(engine::TimeSpan time, int seconds);
  // `changed` started, finished or paid out: the views and the bar follow it if it is shown.
  void Refresh(EnergyHub& changed);
  // The recycle and collect buttons.
  void GenerateEnergy();
  void CollectEnergy();
  void ShowEnoughPanel();
  void HideEnoughPanel();

  std::string BarTag() const { return "EnergyBar_" + std::to_string(GetInstanceID()); }

 private:
  void ShowOnly(engine::GameObject* view);
  void RestartBar();
};
