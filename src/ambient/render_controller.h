#pragma once
// Idle variations of decorations and characters: the object's animation state machine is told
// which variation it plays ("MotionID" = `motionId`) and is fired its `triggerName` trigger now
// and then, at a random pause after each run of the idle animation. That animation calls
// FinishAnim through an event at its end.
#include <string>

#include "platform/anim/animator.h"
#include "platform/component.h"

class RenderController : public engine::Component {
 public:
  SEABED_COMPONENT(RenderController)
  static void Describe(engine::Fields<RenderController>& f);

  std::string triggerName = "Idle";
  bool setMotion = true;
  int motionId = 0;
  engine::Ref<engine::Animator> anim;  // the object's own, found on creation

  // The pauses before the first idle run after enabling and between runs, in seconds.
  static constexpr float kFirstDelayMax = 2;
  static constexpr float kNextDelayMin = 0.5f;
  static constexpr float kNextDelayMax = 3.5f;

  void PlayAnim();
  void FinishAnim();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};
