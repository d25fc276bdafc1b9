#pragma once
// The away summary: shortly after the game opens, when anything finished while it was closed
// (core/away_summary.h), a panel lists it; tapping an entry closes the panel and focuses the
// camera on that place. It shows once per opening, never while the tutorial runs.
#include <string>
#include <vector>

#include "platform/component.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class AwayItem;

class AwayUI : public ContentUI {
 public:
  SEABED_COMPONENT(AwayUI)
  static void Describe(engine::Fields<AwayUI>& f);
  static constexpr const char* kEventName = "Away";

  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  engine::Ref<engine::Text> moreText;           // "Panel/More": how many more than the list holds
  // Seconds after the start before it looks (the loader's curtain has gone, the polls have run).
  float showDelay = 1.5f;
  std::string moreFormat = "and {0} more";

  void Awake() override;
  void Start() override;
  // The moment the player leaves is kept for the next opening's summary.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void ShowIfAny();
  void Show();
  void Hide();
  // An entry's tap: the camera goes to it and the panel closes.
  void Focus(int index);
  int shownEntries() const { return static_cast<int>(shown_.size()); }

 private:
  std::vector<engine::Ref<AwayItem>> items_;
  std::vector<engine::Vector3> shown_;
};

// One line of the list, tapped to focus the camera on it.
class AwayItem : public engine::Component {
 public:
  SEABED_COMPONENT(AwayItem)
  static void Describe(engine::Fields<AwayItem>& f);

  engine::Ref<engine::Text> label;  // "Label"
  int index = 0;

  void Tap();
};
