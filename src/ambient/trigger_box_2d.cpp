#include "ambient/trigger_box_2d.h"

void TriggerBox2D::Awake() {
  auto* box = GetComponent<engine::BoxCollider2D>();
  if (!box) return;
  // The listener belongs to this component and goes with it.
  box->onTrigger.Add(this, [this](bool entered, engine::BoxCollider2D* other) { Trigger(entered, other); });
}
