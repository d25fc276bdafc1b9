#pragma once
// The Hopling: a registry creature that clears obstacles. It wanders between the shared wander
// points (a new one every 10 s); when a clearing starts, the obstacle hands itself over and the
// Hopling runs to the obstacle's target point, works there (its rock or plant animation) for the
// clearing's duration and goes back to wandering when that obstacle reports it cleared. Only the
// first Hopling works; it answers the obstacles' hook slots.
//
// Work in progress is not stored here: the obstacle's own process survives a restart, and the
// Hopling, made again by the registry, goes back to an obstacle still being cleared.
#include <array>

#include "creatures/creatures_manager.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace engine {
class Animator;
class CharacterController;
class NavMeshAgent;
class SpriteRenderer;
}  // namespace engine
class Obstacle;

class HoplingAI : public CreaturePlacement {
 public:
  SEABED_COMPONENT(HoplingAI)
  static void Describe(engine::Fields<HoplingAI>& f);

  enum class EStatus { WALK = 0, STANDING = 1, LOOKAROUND = 2, RUN = 3, ROCK = 4, PLANT = 5 };

  EStatus status = EStatus::WALK;
  engine::Ref<engine::CharacterController> character;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::SpriteRenderer> sprite;  // "Sprite"
  bool moving = false;
  bool running = false;
  bool isStandUp = false;
  engine::Ref<Obstacle> obstaclePoint;
  bool isRock = false;
  bool isPlant = false;
  engine::Vector3 target{};
  bool isBusy = false;
  float walkSpeed = 2;
  float runSpeed = 10;

  void LoadProcess() override;
  void Focus();
  void GoTarget(Obstacle& obstacle);
  // The clearing it works on has finished. A call while that obstacle is still being cleared
  // (another obstacle finished) changes nothing.
  void DoneWork();
  void Process();
  void Move();
  void Run();
  void CancelRun();
  void ObstacleRockTrue();
  void ObstacleRockFalse();
  void ObstaclePlantTrue();
  void ObstaclePlantFalse();
  void StandUpTrue();
  void StandUpFalse();
  void TriggerLookAround();
  void BoolTurnTrue();
  void StandUpToWalk();
  // After a restart: back to an obstacle whose clearing is still running.
  void ResumeWork();

  static constexpr float kFirstStep = 3;
  static constexpr float kStepEvery = 10;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Arrive();
  // Arrived: it stops, faces the obstacle and sets its work flag.
  void StartWork(const char* flag);
  void StartSteps(float delay);
  int standUpValue_ = -1;  // the stand-up count in progress, -1 when none
};

template <>
struct engine::EnumNames<HoplingAI::EStatus> {
  static constexpr std::array<const char*, 6> names{"WALK", "STANDING", "LOOKAROUND", "RUN", "ROCK", "PLANT"};
};

// A walker decoration: it toggles its walk animation now and then.
class CharacterAI : public engine::Component {
 public:
  SEABED_COMPONENT(CharacterAI)
  static void Describe(engine::Fields<CharacterAI>& f);
  int direction = 1;
  engine::Ref<engine::Animator> animator;
  void Walk();
  void Awake() override;
  void Start() override;
};
