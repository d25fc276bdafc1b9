#pragma once
// The UI root's registry of screens. Every other part reaches a screen through it
// (UIController::Of(world)->HUD, ->Screen<BuildingUI>() ...), and it keeps the screens from
// piling up: every full panel announces its opening and closing (ContentUI::ShowEvent), and the
// controller then hides the HUD's bars and closes the panels that must not stay open with it.
//
// Which screens there are, what each one's opening closes and how it is closed with the others
// is registered by the subsystems that build them (ui/screen_registry.h). The controller finds
// each registered screen under its root when it wakes; a screen that is not there (not built
// yet, or not in this scene) is skipped by every call.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "ui/screen_registry.h"

class AudioManager;
class CompleteUI;
class ContentUI;
class HUD;
class SidePanel;
class StorageUI;

class UIController : public engine::Component {
 public:
  SEABED_COMPONENT(UIController)
  static void Describe(engine::Fields<UIController>& f);

  // Passed to the reward panel that the Space key opens.
  bool showAds = false;
  // Plays the interface sounds by clip index.
  engine::Ref<AudioManager> SFX;
  // The full panel shown last.
  engine::Ref<ContentUI> CurrentContent;

  // The shell's own screens.
  engine::Ref<::HUD> HUD;
  engine::Ref<::StorageUI> StorageUI;
  engine::Ref<::CompleteUI> CompleteUI;

  std::vector<engine::Ref<SidePanel>> panels;

  // The controller of the world's game, from its first frame on (through GameManager).
  static UIController* Of(const engine::World& world);
  // Plays interface sound `index` through the world's controller, if there is one.
  static void Sound(const engine::World& world, int index);
  void PlaySound(int index) const;

  // The registered screen of that type name found under the root, or null.
  engine::Component* Screen(std::string_view type) const;
  template <class T>
  T* Screen() const {
    return dynamic_cast<T*>(Screen(T::StaticTypeName()));
  }
  // What the shell asks of a screen of a later subsystem, by its type name (ui/screens.h).
  template <class I>
  I* Screen(std::string_view type) const {
    return dynamic_cast<I*>(Screen(type));
  }
  // Puts `screen` in the place of the screen of that type name (a stand-in).
  void SetScreen(std::string_view type, engine::Component* screen);

  // The first side panel whose object is named `name`, or null.
  SidePanel* FindPanel(const std::string& name) const;
  // The listener of every full panel's ShowEvent.
  void ShowEvent(const std::string& ui, bool isShow);
  // Every screen's opening and closing as announced to ShowEvent (the tutorial listens).
  engine::Event<const std::string&, bool> ScreenShown;
  // Closes every building panel.
  void AllClearBuildsUI();
  // Closes the interaction panels (edit, construction, the farming panels).
  void ClearIntectionsUI();
  // Closes the screens of a group, in the order they were registered.
  void Close(ScreenGroup group);
  // A panel that holds the taps on buildings (the edit or the construction panel) is open.
  bool BuildingOrConstructionShown() const;
  // The highest sorting order among the canvases shown under the UI root: a pop-up opened over
  // whatever is on the screen sorts above it.
  int TopSortingOrder() const;
  // Escape, as a phone's back button: closes the topmost thing open, the HUD's not-enough notice
  // first, else the shown screen whose canvas sorts highest (through its registered back, or its
  // first close). False when nothing was open.
  bool GoBack();
  void Back() { GoBack(); }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  struct Slot {
    ScreenEntry entry;
    engine::Ref<engine::Component> screen;
  };
  const Slot* Announcing(const std::string& event) const;
  std::vector<Slot> screens_;
};
