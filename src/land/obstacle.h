#pragma once
// A rock or a plant standing on the grid and blocking its cells until it is cleared. The player
// pays elixir in the obstacle panel; the clearing creature (the Hopling, reached through the hook
// slots) runs to the obstacle and works on it for the obstacle's timed process, skippable for HC;
// once it has finished, a tap on the sign removes the obstacle, frees its cells and pays waste and
// experience. Without a Hopling a tap only shows the obstacle's note.
//
//   standing -> being cleared (`processing`) -> cleared (`done`, the sign) -> removed (the
//   record's Unlock; deactivated, and again at every later start)
//
// Obstacles keep their records as land fields do, "Fields/" + the scene name: "obstacle_<n>" for
// the scene's (named by the Fields container), "s_obstacle_<n>" for spawned ones. A removed
// obstacle takes no cells at start, and clears only the cells it took itself.
#include <array>
#include <string>

#include "land/land_piece.h"
#include "platform/fields.h"

namespace engine {
class Button;
class ParticleSystem;
}  // namespace engine
class AudioManager;
class InfoUIForObstacles;

class Obstacle : public LandPiece {
 public:
  SEABED_COMPONENT(Obstacle)
  static void Describe(engine::Fields<Obstacle>& f);

  // The creature works on each kind in its own way.
  enum class Type { ROCK = 0, PLANT = 1 };

  Type type = Type::ROCK;
  int id = 0;  // the look, the animation's integer "Id"
  engine::Ref<engine::ParticleSystem> brawlingEffect;
  engine::Ref<engine::GameObject> completeView;  // "HUD/CompleteView"
  engine::Ref<engine::Button> wasteProductBtn;   // its button, bound to Open
  engine::Ref<InfoUIForObstacles> infoUI;        // "HUD/ProcessPanel"
  engine::Ref<AudioManager> sfx;                 // 0: removed
  engine::Ref<engine::GameObject> targetPoint;   // "TargetPoint": where the creature stands
  int wasteAmount = 0;                           // paid with the experience when the obstacle is removed

  engine::Vector3 TargetPoint() const;
  engine::Vector3 WasteView() const;
  bool Done() const { return done; }
  bool Removed() const { return Gone(); }
  // A clearing may start now: the obstacle stands (neither removed, nor being cleared, nor
  // cleared) and a Hopling is there and free.
  bool CanStartClearing() const;

  void Choose() override;
  void Leave(bool hideUI) override;
  // Starts the clearing: true when it has started (the caller pays for it then), false when it
  // cannot (see CanStartClearing), and nothing changes.
  bool Expand();
  void CheckProcess();
  // The sign of a cleared obstacle: removes it and pays its waste and experience.
  void Open();
  void ClearObstacle();
  void ShowPopup();
  // The creature has started and stopped working: the rock's dust, every 0.6 s from 0.5 s on.
  void InvokeEffect();
  void CancelEffect();
  void PlayEffect();

  static constexpr float kPickupSpeed = 180;
  static constexpr int kSoundRemoved = 0;

  void Awake() override;
  void Start() override;
};

template <>
struct engine::EnumNames<Obstacle::Type> {
  static constexpr std::array<const char*, 2> names{"ROCK", "PLANT"};
};
