/*
 * Plays a short note over an object: reset, rise, fade, hide. The tweens share one tag, so a
 * repeated call restarts the note.
 */
#include "world/note_popup.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"

void ShowRisingNote(engine::World& world, engine::RectTransform* view, engine::CanvasGroup* group,
                    const std::string& tag, engine::Vector2 from, engine::Vector2 to) {
  if (!view) return;
  // The old tweens stop before the alpha and position are reset, or they would go on changing
  // them.
  world.tweens.Kill(tag);
  view->gameObject->SetActive(true);
  if (group) group->alpha = 1;
  view->anchoredPosition = from;
  engine::Ref<engine::RectTransform> ref(view);
  const auto hide = [ref] {
    if (ref) ref->gameObject->SetActive(false);
  };
  auto rise = engine::TweenAnchoredPosition(*view, to, 1.5f);
  rise->SetEase(engine::Ease::OutQuad).SetId(tag);
  // With no group to fade, the note hides as soon as the rise ends.
  if (!group) {
    rise->OnComplete(hide);
    return;
  }
  auto fade = engine::TweenAlpha(*group, 0, 0.5f);
  fade->SetId(tag).OnComplete(hide);
  rise->Then(fade);
}

void ShowUnlockNote(engine::World& world, engine::Text* label, int requiredLevel, engine::RectTransform* view,
                    engine::CanvasGroup* group, const std::string& tag, engine::Vector2 from,
                    engine::Vector2 to) {
  // The text is set even when there is no view to show it in.
  if (label) label->text = "Unlock at Level " + std::to_string(requiredLevel);
  ShowRisingNote(world, view, group, tag, from, to);
}
