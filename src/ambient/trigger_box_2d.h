#pragma once
// Tells whoever listens when another 2D collider enters or leaves the trigger area of the box
// collider on its object: Trigger(true, other) on entering, Trigger(false, other) on leaving.
#include "platform/component.h"
#include "platform/event.h"
#include "platform/physics/physics2d.h"

class TriggerBox2D : public engine::Component {
 public:
  SEABED_COMPONENT(TriggerBox2D)

  // (entered, the other collider); the other pointer is valid during the call only.
  engine::Event<bool, engine::BoxCollider2D*> Trigger;

  void Awake() override;
};
