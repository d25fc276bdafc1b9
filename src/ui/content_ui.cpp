/*
 * Runs the opening and closing of panels. In the fading pair, _isShow changes at the start of
 * either direction, while the canvas is disabled and the camera released only when the closing
 * tweens end. Show and hide tweens carry separate tags per panel, so one direction can stop the
 * other without touching other panels. In the sliding pair, _isShow stays true until the bar has
 * left.
 */
#include "ui/content_ui.h"

#include "core/hooks.h"
#include "platform/anim/transform_tweens.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/ui_controller.h"

void ContentUI::Awake() {
  canvas = GetComponent<engine::Canvas>();
}

void ContentUI::SetIsShow(bool value) {
  _isShow = value;
  // Hiding stops here and leaves the controller's CurrentContent as it was.
  if (!value) return;
  engine::Log::Debug("Showing " + name());
  if (UIController* ui = UIController::Of(world())) ui->CurrentContent = this;
}

bool ContentUI::ShowFrame(engine::CanvasGroup* background, engine::Transform* panel,
                          const std::string& eventName) {
  if (_isShow) return false;
  SetIsShow(true);
  PauseCameraControl(world(), true);
  // Reopening during a close must stop that close, whose completion would otherwise release the
  // camera and disable the canvas under the open panel.
  world().tweens.Kill(HideTag());
  if (canvas) canvas->SetEnabled(true);
  OpenPanelTweens(*this, background, panel, 0.3f, ShowTag());
  ShowEvent.Invoke(eventName, true);
  return true;
}

bool ContentUI::HideFrame(engine::CanvasGroup* background, engine::Transform* panel,
                          const std::string& eventName, std::function<void()> whenHidden) {
  if (!_isShow) return false;
  SetIsShow(false);
  world().tweens.Kill(ShowTag());
  ShowEvent.Invoke(eventName, false);
  // The closing outlasts this call and the panel may be destroyed meanwhile, so the callback holds
  // a Ref and checks it first.
  engine::Ref<ContentUI> self = this;
  ClosePanelTweens(*this, background, panel, 0.3f, HideTag(), [self, whenHidden = std::move(whenHidden)] {
    if (!self) return;
    PauseCameraControl(self->world(), false);
    if (self->canvas) self->canvas->SetEnabled(false);
    if (whenHidden) whenHidden();
  });
  return true;
}

bool ContentUI::BeginSlideIn() {
  // Unlike ShowFrame, this neither pauses the camera control nor raises ShowEvent.
  if (_isShow) return false;
  SetIsShow(true);
  world().tweens.Kill(HideTag());
  if (canvas) canvas->SetEnabled(true);
  return true;
}

void ContentUI::SlideOutThenHide(engine::RectTransform* bar, engine::Vector2 to, float seconds) {
  engine::Ref<ContentUI> self = this;
  const auto hidden = [self] {
    if (!self) return;
    self->SetIsShow(false);
    if (self->canvas) self->canvas->SetEnabled(false);
  };
  if (bar) {
    engine::TweenAnchoredPosition(*bar, to, seconds)->SetId(HideTag()).OnComplete(hidden);
  } else {
    hidden();
  }
}

void SlideBar(engine::RectTransform* bar, engine::Vector2 to, float seconds, const std::string& tag) {
  if (bar) engine::TweenAnchoredPosition(*bar, to, seconds)->SetId(tag);
}

void OpenPanelTweens(const engine::Component& /*owner*/, engine::CanvasGroup* background,
                     engine::Transform* panel, float seconds, const std::string& tag) {
  if (background) engine::TweenAlpha(*background, 1, seconds)->SetEase(engine::Ease::Linear).SetId(tag);
  if (panel) engine::ScaleTo(*panel, 1.0f, seconds)->SetEase(engine::Ease::OutBack).SetId(tag);
}

void ClosePanelTweens(const engine::Component& owner, engine::CanvasGroup* background,
                      engine::Transform* panel, float seconds, const std::string& tag,
                      std::function<void()> done) {
  engine::TweenPtr last;
  if (background) last = engine::TweenAlpha(*background, 0, seconds);
  if (last) last->SetEase(engine::Ease::Linear).SetId(tag);
  if (panel) {
    // Replaces the fade as the tween that carries done. Both run for the same time, so either may
    // signal the end, and done is attached to just one of them.
    last = engine::ScaleTo(*panel, 0.0f, seconds);
    last->SetEase(engine::Ease::InBack).SetId(tag);
  }
  if (!done) return;
  if (last) {
    last->OnComplete(std::move(done));
  } else {
    // Nothing to animate: closed at once, on the panel's own clock.
    owner.world().tweens.Delay(&owner, seconds, std::move(done))->SetId(tag);
  }
}

void PauseCameraControl(engine::World& world, bool paused) {
  GameHooks::Of(world).setCameraPause(paused);
}
