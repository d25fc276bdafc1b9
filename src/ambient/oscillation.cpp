#include "ambient/oscillation.h"

#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/world.h"

void Oscillation::Describe(engine::Fields<Oscillation>& f) {
  f.add("move", &Oscillation::move);
  f.add("duration", &Oscillation::duration);
}

void Oscillation::Start() {
  const float y = transform().position().y;
  // A gentle turn at both ends: a sea creature or a float slows before it turns back.
  engine::MoveYTo(transform(), y + move, duration)
      ->SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetId(gameObject->GetInstanceID());
}

void Oscillation::OnDestroy() {
  world().tweens.Kill(gameObject->GetInstanceID());
}
