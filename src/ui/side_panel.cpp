/*
 * Opens and collapses a panel by scaling it, with Show and Hide each killing the other's tween by
 * its tag. The show flag stays true until a collapse has finished.
 */
#include "ui/side_panel.h"

#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/world.h"

void SidePanel::Describe(engine::Fields<SidePanel>& f) {
  DescribeBase(f);
}

engine::GameObject* SidePanel::Target() const {
  return target ? target.get() : gameObject;
}

void SidePanel::Show(bool hide) {
  if (locked) return;
  if (show) CancelInvoke("Hide");
  show = true;
  gameObject->SetActive(true);
  // Left running, the collapse would reach its completion and deactivate the panel that was just
  // shown again.
  world().tweens.Kill(HideTag());
  engine::ScaleTo(transform(), engine::Vector3::one(), 0.3f)->SetEase(engine::Ease::OutBack).SetId(ShowTag());
  if (hide)
    Invoke(
        "Hide", [this] { Hide(); }, kAutoHideSeconds);
}

void SidePanel::Hide() {
  if (locked) return;
  CancelInvoke("Hide");
  world().tweens.Kill(ShowTag());
  engine::Ref<SidePanel> self = this;
  engine::ScaleTo(transform(), engine::Vector3(0, 1, 1), 0.3f)
      ->SetEase(engine::Ease::InBack)
      .SetId(HideTag())
      .OnComplete([self] {
        if (!self) return;
        self->show = false;
        self->gameObject->SetActive(false);
      });
}
