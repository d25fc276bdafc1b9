#pragma once
// Bobs its object up and down without end: from its world height at the first frame to `move`
// above it and back, `duration` seconds each way. The tween carries the object's instance id,
// so it can be found and is killed with the object.
#include "platform/component.h"

class Oscillation : public engine::Component {
 public:
  SEABED_COMPONENT(Oscillation)
  static void Describe(engine::Fields<Oscillation>& f);

  float move = 0;      // height of the bob, in world units
  float duration = 1;  // seconds of one half-cycle

  void Start() override;
  void OnDestroy() override;
};
