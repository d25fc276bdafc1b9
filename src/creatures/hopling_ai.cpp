/*
 * Moves the Hopling between wandering and clearing obstacles, and plays a simple walking
 * decoration. A repeating step calls Process, which wanders or runs according to `status`;
 * GoTarget stops that repeat and starts a run, Update notices the arrival and starts the work
 * animation, and DoneWork returns it to wandering. `moving` and `running` decide what the frame
 * updates do: the first lets the motor carry it, the second arms the arrival test. `isBusy` stays
 * set from GoTarget until DoneWork accepts the end of the work.
 */
#include "creatures/hopling_ai.h"

#include "core/hooks.h"
#include "creatures/walking.h"
#include "land/obstacle.h"
#include "platform/anim/animator.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/nav/navigation.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "world/camera_controller.h"

namespace {
// Shared by the repeat and its cancellations: GoTarget and StartWork stop the steps by this name.
constexpr const char* kStepMethod = "Process";
}

void HoplingAI::Describe(engine::Fields<HoplingAI>& f) {
  CreaturePlacement::DescribeBase(f);
  f.add("walkSpeed", &HoplingAI::walkSpeed);
  f.add("runSpeed", &HoplingAI::runSpeed);
  f.part("sprite", &HoplingAI::sprite, "Sprite", engine::Part::Optional);
  f.property("status", [](const HoplingAI& h) { return h.status; });
  f.property("isBusy", [](const HoplingAI& h) { return h.isBusy; });
  f.property("moving", [](const HoplingAI& h) { return h.moving; });
  f.property("running", [](const HoplingAI& h) { return h.running; });
  f.property("isRock", [](const HoplingAI& h) { return h.isRock; });
  f.property("isPlant", [](const HoplingAI& h) { return h.isPlant; });
  f.property("working", [](const HoplingAI& h) {
    return h.m_Animator &&
           (h.m_Animator->GetBool("ReachedForRock") || h.m_Animator->GetBool("ReachedForPlant"));
  });
  f.property("obstacle", [](const HoplingAI& h) {
    return h.obstaclePoint ? h.obstaclePoint->gameObject->name : std::string();
  });
  f.method("Process", &HoplingAI::Process);
  f.method("Focus", &HoplingAI::Focus);
  f.method("DoneWork", &HoplingAI::DoneWork);
  f.method("StandUpTrue", &HoplingAI::StandUpTrue);
  f.method("StandUpFalse", &HoplingAI::StandUpFalse);
  f.method("TriggerLookAround", &HoplingAI::TriggerLookAround);
  f.method("StandUpToWalk", &HoplingAI::StandUpToWalk);
}

void HoplingAI::Awake() {
  if (!character) character = GetComponent<engine::CharacterController>();
  if (!m_Animator) m_Animator = GetComponentInChildren<engine::Animator>(true);
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  // Only the first Hopling works.
  if (!world().Service<HoplingAI>()) world().SetService(this);
}

void HoplingAI::OnDestroy() {
  // Clears the service only if this Hopling holds it, so removing another one leaves the working
  // Hopling registered.
  if (world().Service<HoplingAI>() == this) world().SetService<HoplingAI>(nullptr);
}

void HoplingAI::StartSteps(float delay) {
  InvokeRepeating(
      kStepMethod, [this] { Process(); }, delay, kStepEvery);
}

void HoplingAI::LoadProcess() {
  LoadData();
  // LoadData may have moved the transform, so the agent is warped there before the first step asks
  // it for a path.
  if (engine::NavMeshAgent* a = agent.get()) a->Warp(transform().position());
  StartSteps(kFirstStep);
  // The obstacles poll their records as they start; one still being cleared then calls us back.
  Invoke(
      "ResumeWork", [this] { ResumeWork(); }, 0.5f);
}

void HoplingAI::ResumeWork() {
  // An obstacle may have called GoTarget during the half-second wait; that job is kept.
  if (isBusy || world().Service<HoplingAI>() != this) return;
  for (Obstacle* obstacle : world().FindObjectsOfType<Obstacle>()) {
    if (obstacle->processing && !obstacle->Done()) {
      GoTarget(*obstacle);
      return;
    }
  }
}

void HoplingAI::Focus() {
  if (!GameHooks::Of(world()).tutorialRunning()) {
    if (CameraController* camera = world().Service<CameraController>())
      camera->FocusTarget(transform().position(), 0.5f);
  }
  StartSteps(kFirstStep);
}

// A STANDING Hopling matches neither branch, so steps still arriving from the repeat leave it in
// place.
void HoplingAI::Process() {
  if (status == EStatus::WALK) {
    Move();
  } else if (status == EStatus::RUN) {
    Run();
  }
}

// Picks a random shared point and leaves the agent to plan only; FixedUpdate does the carrying.
// Each call draws a new point, so a step can change the destination before the old one is reached.
// With no points the flags and speed are still set, but no destination is.
void HoplingAI::Move() {
  moving = true;
  running = false;
  const PointController* shared = world().Service<PointController>();
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  a->speed = walkSpeed;
  a->updatePosition = false;  // the motor carries it while it walks
  if (!shared || shared->points.empty()) return;
  const auto i = static_cast<size_t>(world().random.Range(0, static_cast<int>(shared->points.size())));
  a->isStopped = false;
  a->SetDestination(shared->points[i]);
}

void HoplingAI::Run() {
  if (engine::Animator* anim = m_Animator.get()) anim->SetBool("ObstacleSelected", true);
  // Stops WalkStep, so the motor and the agent do not both move the body.
  moving = false;
  if (engine::NavMeshAgent* a = agent.get()) {
    a->speed = runSpeed;
    a->updatePosition = true;  // while running the agent alone carries it
    a->isStopped = false;
    // Asks the obstacle for its point at this moment; `target`, stored by GoTarget, serves if the
    // obstacle has gone.
    a->SetDestination(obstaclePoint ? obstaclePoint->TargetPoint() : target);
  }
  // The arrival test starts once the new path is in use.
  Invoke(
      "Running", [this] { running = true; }, 0.1f);
}

void HoplingAI::CancelRun() {
  if (status != EStatus::RUN) return;
  status = EStatus::WALK;
  if (engine::Animator* anim = m_Animator.get()) anim->SetBool("ObstacleSelected", false);
}

// Sets the whole job up before calling Run, which reads `obstaclePoint`. The step repeat is
// cancelled first, since a step during the run would call Run again.
void HoplingAI::GoTarget(Obstacle& obstacle) {
  CancelInvoke(kStepMethod);
  status = EStatus::RUN;
  target = obstacle.TargetPoint();
  isBusy = true;
  isRock = obstacle.type == Obstacle::Type::ROCK;
  isPlant = obstacle.type == Obstacle::Type::PLANT;
  obstaclePoint = &obstacle;
  Run();
}

void HoplingAI::Update() {
  engine::NavMeshAgent* a = agent.get();
  // The agent halts on the edge of its stopping distance: arrived, or within it.
  const bool there = a && (a->arrived() || a->remainingDistance() <= a->stoppingDistance);
  if (running && there) {
    Arrive();
  } else if (moving && there && a->hasPath()) {
    // Ends a walk at its point and drops the path; the next Move sets off again. `there` already
    // implies a non-null agent.
    a->isStopped = true;
    a->ResetPath();
  }
  // Counts frames, not seconds: -1 means idle, and StandUpToWalk sets 0. The animator then gets 0
  // to 99 over 100 updates, after which the count returns to -1 and the walk begins.
  if (standUpValue_ >= 0) {
    if (engine::Animator* anim = m_Animator.get())
      anim->SetFloat("EndStandUp", static_cast<float>(standUpValue_));
    if (++standUpValue_ > 99) {
      standUpValue_ = -1;
      Move();
      Invoke(
          "BoolTurnTrue", [this] { BoolTurnTrue(); }, 1);
    }
  }
}

void HoplingAI::FixedUpdate() {
  if (!moving || !agent || !character) return;
  WalkStep(*agent, *character, sprite.get(), world().clock.fixedDeltaTime);
}

void HoplingAI::Arrive() {
  // Whatever is not a rock is worked as a plant.
  if (isRock) {
    ObstacleRockTrue();
  } else {
    ObstaclePlantTrue();
  }
}

void HoplingAI::ObstacleRockTrue() {
  StartWork("ReachedForRock");
  if (Obstacle* o = obstaclePoint.get()) o->InvokeEffect();
}

void HoplingAI::ObstaclePlantTrue() {
  StartWork("ReachedForPlant");
}

// Clearing `running` keeps Update from arriving again on the next frame. The status goes back to
// WALK, yet it stays at the obstacle because the path is dropped and the steps are cancelled;
// DoneWork starts them again.
void HoplingAI::StartWork(const char* flag) {
  moving = false;
  running = false;
  status = EStatus::WALK;
  // It faces the obstacle.
  const engine::Vector3 at = obstaclePoint ? obstaclePoint->transform().position() : target;
  // The sprite is flipped for an obstacle on the right: with the obstacle at x 5 and the Hopling
  // at x 3, flipX is true.
  if (engine::SpriteRenderer* s = sprite.get()) s->flipX = at.x > transform().position().x;
  if (engine::NavMeshAgent* a = agent.get()) {
    a->isStopped = true;
    a->ResetPath();
  }
  CancelInvoke(kStepMethod);
  if (engine::Animator* anim = m_Animator.get()) {
    anim->SetBool("ObstacleSelected", false);
    anim->SetBool(flag, true);
  }
}

// DoneWork calls this and ObstaclePlantFalse whatever the obstacle's kind, so both work flags end
// up lowered.
void HoplingAI::ObstacleRockFalse() {
  moving = true;
  running = false;
  if (engine::Animator* anim = m_Animator.get()) anim->SetBool("ReachedForRock", false);
  status = EStatus::WALK;
  Move();
  Invoke(
      "BoolTurnTrue", [this] { BoolTurnTrue(); }, 1);
  if (Obstacle* o = obstaclePoint.get()) o->CancelEffect();
}

void HoplingAI::ObstaclePlantFalse() {
  moving = true;
  running = false;
  if (engine::Animator* anim = m_Animator.get()) anim->SetBool("ReachedForPlant", false);
  status = EStatus::WALK;
  Move();
  Invoke(
      "BoolTurnTrue", [this] { BoolTurnTrue(); }, 1);
}

void HoplingAI::DoneWork() {
  // Only the obstacle it works on frees it: that one has finished (or is gone) by now.
  if (Obstacle* working = obstaclePoint.get(); working && working->processing && !working->Done()) return;
  // The run is ended before Process, which would otherwise start it afresh instead of wandering.
  CancelRun();
  status = EStatus::WALK;
  Process();
  ObstacleRockFalse();
  ObstaclePlantFalse();
  // Released only after ObstacleRockFalse, which needs it to cancel the obstacle's effect.
  obstaclePoint = nullptr;
  isBusy = false;
  StartSteps(0);
}

void HoplingAI::StandUpTrue() {
  moving = false;
  if (engine::NavMeshAgent* a = agent.get()) {
    a->isStopped = true;
    a->ResetPath();
  }
  isStandUp = true;
  status = EStatus::STANDING;
  if (engine::Animator* anim = m_Animator.get()) anim->SetBool("StandUp", true);
}

void HoplingAI::StandUpFalse() {
  // Lowers the animator flag alone; `status` and `moving` stay as StandUpTrue left them.
  if (engine::Animator* anim = m_Animator.get()) anim->SetBool("StandUp", false);
}

void HoplingAI::TriggerLookAround() {
  if (engine::Animator* anim = m_Animator.get()) anim->SetTrigger("LookAround");
}

void HoplingAI::BoolTurnTrue() {
  moving = true;
}

void HoplingAI::StandUpToWalk() {
  standUpValue_ = 0;
}

// The walker decoration ------------------------------------------------------------------------

void CharacterAI::Describe(engine::Fields<CharacterAI>& f) {
  f.add("direction", &CharacterAI::direction);
  f.add("animator", &CharacterAI::animator);
  f.method("Walk", &CharacterAI::Walk);
}

void CharacterAI::Awake() {
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
  // The direction reaches the animator once, here; changing the field later does not turn the
  // walker.
  if (engine::Animator* a = animator.get()) a->SetInteger("Direction", direction);
}

void CharacterAI::Start() {
  engine::Random& random = world().random;
  const float first = random.Range(0.0f, 4.0f);
  // The shortest period, 4 s, is longer than the 1.5 s a walk lasts, so one walk ends before the
  // next begins. The random start and period keep several walkers from moving in step.
  const float period = random.Range(4.0f, 10.0f);
  InvokeRepeating(
      "Walk", [this] { Walk(); }, first, period);
}

void CharacterAI::Walk() {
  engine::Animator* a = animator.get();
  if (!a) return;
  a->SetBool("Walk", true);
  // Held as a Ref because the animator may be destroyed before the delayed call, which then does
  // nothing.
  engine::Ref<engine::Animator> ref = a;
  Invoke(
      "EndWalk",
      [ref] {
        if (ref) ref->SetBool("Walk", false);
      },
      1.5f);
}
