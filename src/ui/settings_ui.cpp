/*
 * Turns taps into requests to the world's GameSettings and draws five labels from it. A tap method
 * reads the current value, hands the next one to a setter and leaves the labels alone; the
 * settings' Changed event, joined in Awake, leads to Refresh. No setting is stored in this class,
 * so Refresh can run at any moment and in any number.
 */
#include "ui/settings_ui.h"

#include "core/game_settings.h"
#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "ui/ui_controller.h"

namespace {
constexpr int kSoundOpens = 12;
constexpr int kSoundChanges = 2;
}  // namespace

void SettingsUI::Describe(engine::Fields<SettingsUI>& f) {
  DescribeBase(f);
  f.part("background", &SettingsUI::background, "Background");
  f.part("panel", &SettingsUI::panel, "Panel");
  f.part("soundText", &SettingsUI::soundText, "Panel/Sound/Value");
  f.part("musicText", &SettingsUI::musicText, "Panel/Music/Value");
  f.part("muteText", &SettingsUI::muteText, "Panel/Mute/Toggle/Label");
  f.part("timersText", &SettingsUI::timersText, "Panel/Timers/Toggle/Label");
  f.part("textSizeText", &SettingsUI::textSizeText, "Panel/TextSize/Value");
  f.add("volumeStep", &SettingsUI::volumeStep);
  f.add("textScales", &SettingsUI::textScales);
  f.add("textSizeNames", &SettingsUI::textSizeNames);
  f.add("onText", &SettingsUI::onText);
  f.add("offText", &SettingsUI::offText);
  f.method("Show", &SettingsUI::Show);
  f.method("Hide", &SettingsUI::Hide);
  f.method("SoundDown", &SettingsUI::SoundDown);
  f.method("SoundUp", &SettingsUI::SoundUp);
  f.method("MusicDown", &SettingsUI::MusicDown);
  f.method("MusicUp", &SettingsUI::MusicUp);
  f.method("ToggleMute", &SettingsUI::ToggleMute);
  f.method("ToggleTimers", &SettingsUI::ToggleTimers);
  f.method("TextSmaller", &SettingsUI::TextSmaller);
  f.method("TextLarger", &SettingsUI::TextLarger);
}

void SettingsUI::Awake() {
  ContentUI::Awake();
  GameSettings& settings = GameSettings::Of(world());
  // The sizes on offer come from this screen's content, so the settings must receive them before
  // the first Refresh reads the chosen size.
  settings.SetTextScales(textScales);
  settings.Changed.Add(this, [this] { Refresh(); });
  Refresh();
}

void SettingsUI::Show() {
  Refresh();
  // The sound depends on ShowFrame's result: when it returns false, Show stays silent.
  if (ShowFrame(background, panel ? &panel->transform : nullptr, kEventName))
    UIController::Sound(world(), kSoundOpens);
}

void SettingsUI::Hide() {
  HideFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

void SettingsUI::SoundDown() {
  GameSettings& s = GameSettings::Of(world());
  // The step is applied without a bound here: from 5 with a step of 10 the setter is asked for -5,
  // so keeping the range is the setter's part.
  s.SetSoundVolume(s.soundVolume() - volumeStep);
  UIController::Sound(world(), kSoundChanges);
}

void SettingsUI::SoundUp() {
  GameSettings& s = GameSettings::Of(world());
  s.SetSoundVolume(s.soundVolume() + volumeStep);
  UIController::Sound(world(), kSoundChanges);
}

void SettingsUI::MusicDown() {
  GameSettings& s = GameSettings::Of(world());
  s.SetMusicVolume(s.musicVolume() - volumeStep);
}

void SettingsUI::MusicUp() {
  GameSettings& s = GameSettings::Of(world());
  s.SetMusicVolume(s.musicVolume() + volumeStep);
}

void SettingsUI::ToggleMute() {
  GameSettings& s = GameSettings::Of(world());
  s.SetMuted(!s.muted());
}

void SettingsUI::ToggleTimers() {
  GameSettings& s = GameSettings::Of(world());
  s.SetShowTimers(!s.showTimers());
  UIController::Sound(world(), kSoundChanges);
}

void SettingsUI::TextSmaller() {
  GameSettings& s = GameSettings::Of(world());
  // The size is an index into textScales, smallest first, so one less is one size smaller; at
  // index 0 the setter is asked for -1.
  s.SetTextSize(s.textSize() - 1);
}

void SettingsUI::TextLarger() {
  GameSettings& s = GameSettings::Of(world());
  s.SetTextSize(s.textSize() + 1);
}

void SettingsUI::Refresh() {
  const GameSettings& s = GameSettings::Of(world());
  if (soundText) soundText->text = std::to_string(s.soundVolume());
  if (musicText) musicText->text = std::to_string(s.musicVolume());
  if (muteText) muteText->text = s.muted() ? onText : offText;
  if (timersText) timersText->text = s.showTimers() ? onText : offText;
  if (textSizeText) {
    const size_t size = static_cast<size_t>(s.textSize());
    // Names may be fewer than scales: with two names, index 1 shows the second name and index 2
    // shows the number 3. The cast to an unsigned type also makes a negative index fail the
    // comparison instead of reading before the list.
    textSizeText->text = size < textSizeNames.size() ? textSizeNames[size] : std::to_string(size + 1);
  }
}
