/*
 * Plays an idle trigger in a loop driven by delayed calls. Enabling schedules PlayAnim, which
 * fires the trigger, and FinishAnim schedules the next PlayAnim. The loop goes on only while
 * something calls FinishAnim after each run; PlayAnim does not reschedule itself.
 */
#include "ambient/render_controller.h"

#include "platform/fields.h"
#include "platform/world.h"

void RenderController::Describe(engine::Fields<RenderController>& f) {
  f.add("triggerName", &RenderController::triggerName);
  f.add("setMotion", &RenderController::setMotion);
  f.add("motionId", &RenderController::motionId);
  f.method("PlayAnim", &RenderController::PlayAnim);
  f.method("FinishAnim", &RenderController::FinishAnim);
}

void RenderController::Awake() {
  anim = GetComponent<engine::Animator>();
  if (setMotion && anim) anim->SetInteger("MotionID", motionId);
}

void RenderController::OnEnable() {
  if (anim) anim->SetEnabled(true);
  Invoke("PlayAnim", world().random.Range(0.0f, kFirstDelayMax));
}

void RenderController::OnDisable() {
  // Drops the pending call, so enabling again starts one chain of triggers and not a second beside
  // the old one.
  CancelInvoke("PlayAnim");
  if (anim) anim->SetEnabled(false);
}

void RenderController::FinishAnim() {
  Invoke("PlayAnim", world().random.Range(kNextDelayMin, kNextDelayMax));
}

void RenderController::PlayAnim() {
  if (anim) anim->SetTrigger(triggerName);
}
