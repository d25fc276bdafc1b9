/*
 * Replays a rise and a fade on each enable, first undoing the faded colour and raised position
 * that an earlier run left behind.
 */
#include "ui/popup.h"

#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/render/text_mesh.h"
#include "platform/world.h"

void Popup::Describe(engine::Fields<Popup>& f) {
  f.add("moveY", &Popup::moveY);
  f.add("duration", &Popup::duration);
}

void Popup::Awake() {
  text = GetComponentInChildren<engine::TextMesh>(true);
}

void Popup::OnEnable() {
  engine::TextMesh* label = text.get();
  if (label) label->color = engine::Color::white();
  transform().SetPosition(engine::Vector3::zero());
  const engine::Vector3 top = transform().up() * moveY;
  engine::MoveTo(transform(), top, duration)->SetEase(engine::Ease::Linear);
  // With a duration of 1.5 the fade starts at 1.0 and ends at 1.2, before the rise does.
  if (label) engine::FadeTo(*label, 0, kFadeSeconds)->SetDelay(duration / 1.5f);
}
