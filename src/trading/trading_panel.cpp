/*
 * Moves the trading panels in and out, along with the buy panels and shortage pop-ups over them.
 * Opening and closing tweens carry separate tags, and a close first kills the tweens still
 * opening. SlideIn and SlideOut check the shown state and return false, starting nothing, when it
 * already matches. The follow-up work hangs on the right column's tween, or on a plain delay where
 * that column is absent. The pop-ups only pass their parts and one shared flag to
 * ProductionCommon.
 */
#include "trading/trading_panel.h"

#include "platform/anim/transform_tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/production_common.h"

bool TradingPanel::SlideIn(engine::CanvasGroup* background, engine::RectTransform* left,
                           engine::RectTransform* right, const std::string& eventName,
                           std::function<void()> slid) {
  if (!BeginSlideIn()) return false;
  PauseCameraControl(world(), true);
  if (background)
    engine::TweenAlpha(*background, 1, kOpenSeconds)->SetEase(engine::Ease::Linear).SetId(ShowTag());
  SlideBar(left, {0, 0}, kOpenSeconds, ShowTag());
  // The right column's tween also times `slid`; with no right column a delay of the same 0.3 s
  // takes its place, so the callback still runs.
  engine::TweenPtr last = right ? engine::TweenAnchoredPosition(*right, {0, 0}, kOpenSeconds) : nullptr;
  if (last) last->SetId(ShowTag());
  if (slid) {
    if (last) {
      last->OnComplete(std::move(slid));
    } else {
      world().tweens.Delay(this, kOpenSeconds, std::move(slid))->SetId(ShowTag());
    }
  }
  ShowEvent.Invoke(eventName, true);
  return true;
}

bool TradingPanel::SlideOut(engine::CanvasGroup* background, engine::RectTransform* left,
                            engine::Vector2 leftTo, engine::RectTransform* right, engine::Vector2 rightTo,
                            float fade, float slide, const std::string& eventName,
                            std::function<void()> hidden) {
  if (!isShow()) return false;
  SetIsShow(false);
  // An opening cut short would otherwise keep driving the alpha to 1 and the columns to (0, 0)
  // against the tweens started below.
  world().tweens.Kill(ShowTag());
  ShowEvent.Invoke(eventName, false);
  if (background) engine::TweenAlpha(*background, 0, fade)->SetEase(engine::Ease::Linear).SetId(HideTag());
  SlideBar(left, leftTo, slide, HideTag());
  engine::Ref<TradingPanel> self = this;
  // Runs `slide` seconds later, when the panel may be gone, so the Ref is tested first.
  const auto closed = [self, hidden = std::move(hidden)] {
    if (!self) return;
    if (hidden) hidden();
    PauseCameraControl(self->world(), false);
    if (self->canvas) self->canvas->SetEnabled(false);
  };
  // The end depends on `slide` alone: with fade 0.5 and slide 0.3 the canvas goes off at 0.3 s,
  // before the fade is through.
  engine::TweenPtr last = right ? engine::TweenAnchoredPosition(*right, rightTo, slide) : nullptr;
  if (last) {
    last->SetId(HideTag()).OnComplete(closed);
  } else {
    world().tweens.Delay(this, slide, closed)->SetId(HideTag());
  }
  return true;
}

void OpenBuyPanel(engine::Component& owner, engine::CanvasGroup* background, engine::GameObject* panel) {
  const std::string id = std::to_string(owner.GetInstanceID());
  // Stops this owner's running close, whose end would deactivate the object being opened; the
  // instance id keeps other owners' tweens out of it.
  owner.world().tweens.Kill("HideProduct_" + id);
  owner.gameObject->SetActive(true);
  if (background) engine::TweenAlpha(*background, 1, 0.3f)->SetId("ShowProduct_" + id);
  if (panel)
    engine::ScaleTo(panel->transform, 1.0f, 0.3f)->SetEase(engine::Ease::OutBack).SetId("ShowProduct_" + id);
}

void CloseBuyPanel(engine::Component& owner, engine::CanvasGroup* background, engine::GameObject* panel) {
  const std::string id = std::to_string(owner.GetInstanceID());
  owner.world().tweens.Kill("ShowProduct_" + id);
  engine::Ref<engine::GameObject> object = owner.gameObject;
  const auto off = [object] {
    if (object) object->SetActive(false);
  };
  if (background) engine::TweenAlpha(*background, 0, 0.3f)->SetId("HideProduct_" + id);
  if (panel) {
    engine::ScaleTo(panel->transform, 0.0f, 0.3f)
        ->SetEase(engine::Ease::InBack)
        .SetId("HideProduct_" + id)
        .OnComplete(off);
  } else {
    // With no panel there is no shrink to wait for, so the object goes off at once.
    off();
  }
}

void TradingPanel::ShowEnoughPanel() {
  ProductionCommon::OpenShortage(*this, enoughContent.get(), enoughPanel.get(), enoughBackground.get(),
                                 showEnoughPanel);
}
void TradingPanel::HideEnoughPanel() {
  ProductionCommon::CloseShortage(*this, enoughContent.get(), enoughPanel.get(), enoughBackground.get(),
                                  showEnoughPanel);
}
void TradingPanel::ShowEnoughHCPanel() {
  ProductionCommon::OpenShortage(*this, enoughHCContent.get(), enoughHCPanel.get(), enoughHCBackground.get(),
                                 showEnoughPanel);
}
void TradingPanel::HideEnoughHCPanel() {
  ProductionCommon::CloseShortage(*this, enoughHCContent.get(), enoughHCPanel.get(), enoughHCBackground.get(),
                                  showEnoughPanel);
}
