#pragma once
// The settings screen, opened from the HUD's gear: the effects' and the music's volume in steps,
// the mute (the M key toggles the same setting), countdowns over busy buildings without a tap,
// and the text size among the sizes its content offers. Every change goes through the world's
// GameSettings, which keeps it in the data directory; the screen shows what the settings hold,
// also when they change elsewhere (the M key).
#include <string>
#include <vector>

#include "platform/component.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class SettingsUI : public ContentUI {
 public:
  SEABED_COMPONENT(SettingsUI)
  static void Describe(engine::Fields<SettingsUI>& f);
  static constexpr const char* kEventName = "Settings";

  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  engine::Ref<engine::Text> soundText;          // "Panel/Sound/Value"
  engine::Ref<engine::Text> musicText;          // "Panel/Music/Value"
  engine::Ref<engine::Text> muteText;           // "Panel/Mute/Toggle/Label"
  engine::Ref<engine::Text> timersText;         // "Panel/Timers/Toggle/Label"
  engine::Ref<engine::Text> textSizeText;       // "Panel/TextSize/Value"
  // How much one tap on a volume's - or + moves it (of 100).
  int volumeStep = 10;
  // The text sizes on offer, smallest first, as factors of the texts' own sizes, and their names.
  std::vector<float> textScales{1.0f};
  std::vector<std::string> textSizeNames;
  std::string onText = "ON";
  std::string offText = "OFF";

  void Awake() override;
  void Show();
  void Hide();
  void SoundDown();
  void SoundUp();
  void MusicDown();
  void MusicUp();
  void ToggleMute();
  void ToggleTimers();
  void TextSmaller();
  void TextLarger();
  // Shows the settings' current values.
  void Refresh();
};
