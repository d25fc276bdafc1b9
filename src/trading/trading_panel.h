#pragma once
// The order and trade panels open the same way: the background fades in and their two columns
// slide in from the screen's sides to the middle; closing fades and slides them back out. The
// small pop-ups over them (nothing to deliver, not enough energy, not enough HC) share one flag,
// so only one is up at a time; the buy panels grow and fade in over them.
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/ui/canvas.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

class TradingPanel : public ContentUI {
 public:
  // The two small pop-ups' parts, for the panels' descriptions.
  template <class F>
  static void DescribeShortages(F& f) {
    f.part("enoughContent", &TradingPanel::enoughContent, "EnoughPanel");
    f.part("enoughPanel", &TradingPanel::enoughPanel, "EnoughPanel/Panel");
    f.part("enoughBackground", &TradingPanel::enoughBackground, "EnoughPanel/Background");
    f.part("enoughHCContent", &TradingPanel::enoughHCContent, "EnoughHCPanel");
    f.part("enoughHCPanel", &TradingPanel::enoughHCPanel, "EnoughHCPanel/Panel");
    f.part("enoughHCBackground", &TradingPanel::enoughHCBackground, "EnoughHCPanel/Background");
    f.property("showEnoughPanel", [](const TradingPanel& p) { return p.showEnoughPanel; });
  }

  engine::Ref<engine::GameObject> enoughContent;  // "EnoughPanel": nothing to deliver / no energy
  engine::Ref<engine::GameObject> enoughPanel;
  engine::Ref<engine::CanvasGroup> enoughBackground;
  engine::Ref<engine::GameObject> enoughHCContent;  // "EnoughHCPanel"
  engine::Ref<engine::GameObject> enoughHCPanel;
  engine::Ref<engine::CanvasGroup> enoughHCBackground;
  bool showEnoughPanel = false;

  void ShowEnoughPanel();
  void HideEnoughPanel();
  void ShowEnoughHCPanel();
  void HideEnoughHCPanel();

  static constexpr float kOpenSeconds = 0.3f;
  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;

 protected:
  // Marks the panel shown, pauses the camera, enables the canvas, fades the background in and
  // slides both columns to (0, 0) over 0.3 s; `slid` runs when the slide has ended. False when
  // already shown.
  bool SlideIn(engine::CanvasGroup* background, engine::RectTransform* left, engine::RectTransform* right,
               const std::string& eventName, std::function<void()> slid = nullptr);
  // Marks it hidden, raises the event, fades the background out over `fade` s and slides the
  // columns away over `slide` s; then `hidden` runs, the camera is freed and the canvas disabled.
  bool SlideOut(engine::CanvasGroup* background, engine::RectTransform* left, engine::Vector2 leftTo,
                engine::RectTransform* right, engine::Vector2 rightTo, float fade, float slide,
                const std::string& eventName, std::function<void()> hidden = nullptr);
};

// The buy panels (missing products for HC): the background fades and the panel grows to 1 over
// 0.3 s under "ShowProduct_" + id; closing fades and shrinks them under "HideProduct_" + id and
// then deactivates the panel's object.
void OpenBuyPanel(engine::Component& owner, engine::CanvasGroup* background, engine::GameObject* panel);
void CloseBuyPanel(engine::Component& owner, engine::CanvasGroup* background, engine::GameObject* panel);
