#pragma once
// The base of every full panel (shop, storage, orders, dialogs ...): it announces its opening
// and closing to the UI controller through ShowEvent, which then hides the HUD bars and closes
// the panels that must not stay open with it.
//
// The full-panel convention, written once here for the screens to use: showing does nothing
// when shown; otherwise it marks the panel shown, pauses the camera control, stops the panel's
// hide tweens, enables its canvas, fades its background to 1 and scales its inner panel to 1
// (0.3 s, out-back) under "ShowContent_" + id, and raises ShowEvent(name, true). Hiding does
// nothing when hidden; otherwise it clears the flag, stops the show tweens, raises
// ShowEvent(name, false), fades and scales to 0 (0.3 s, in-back) under "HideContent_" + id, and
// when that ends resumes the camera and disables the canvas. One id per panel.
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/event.h"

namespace engine {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine

class ContentUI : public engine::Component {
 public:
  SEABED_COMPONENT(ContentUI)
  template <class F>
  static void DescribeBase(F& f) {
    f.property("isShow", [](const ContentUI& c) { return c.isShow(); });
  }

  // (panel name, shown)
  engine::Event<const std::string&, bool> ShowEvent;
  engine::Ref<engine::Canvas> canvas;
  bool _isShow = false;

  bool isShow() const { return _isShow; }
  // True also logs "Showing " + the object's name and makes this the controller's CurrentContent.
  void SetIsShow(bool value);
  bool IsShow() const { return _isShow; }

  void Awake() override;

  std::string ShowTag() const { return "ShowContent_" + std::to_string(GetInstanceID()); }
  std::string HideTag() const { return "HideContent_" + std::to_string(GetInstanceID()); }

 protected:
  // The convention's two halves (see above); false when the panel was already in that state.
  bool ShowFrame(engine::CanvasGroup* background, engine::Transform* panel, const std::string& eventName);
  bool HideFrame(engine::CanvasGroup* background, engine::Transform* panel, const std::string& eventName,
                 std::function<void()> whenHidden = nullptr);

  // The sliding panels (the edit and the placement panel) move bars in from the screen's edges
  // instead of fading and scaling an inner panel.
  // Opening: false when already shown; otherwise marks the panel shown, stops its closing slide
  // and enables its canvas, for the caller to slide its bars in under ShowTag().
  bool BeginSlideIn();
  // Closing, once the caller has stopped the opening slide: slides `bar` to `to` under HideTag(),
  // then marks the panel hidden and disables its canvas (at once without a bar).
  void SlideOutThenHide(engine::RectTransform* bar, engine::Vector2 to, float seconds);
};

// Slides a panel's bar to an anchored position under `tag`; nothing without a bar.
void SlideBar(engine::RectTransform* bar, engine::Vector2 to, float seconds, const std::string& tag);

// The opening and closing animation of a panel: the background fades and the inner panel
// scales, each part optional. `tag` names the tweens; `done` runs when the closing ends.
void OpenPanelTweens(const engine::Component& owner, engine::CanvasGroup* background,
                     engine::Transform* panel, float seconds, const std::string& tag);
void ClosePanelTweens(const engine::Component& owner, engine::CanvasGroup* background,
                      engine::Transform* panel, float seconds, const std::string& tag,
                      std::function<void()> done);
// The camera control's `pause` flag, when there is a camera rig.
void PauseCameraControl(engine::World& world, bool paused);
