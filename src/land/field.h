#pragma once
// One land field: ground around the starting area that stays covered (its cells taken on the
// grid) until the player opens it. A field is
//   unreachable (`unlock`: no open neighbour; a tap shows its note) ->
//   expandable (the signboard: a tap opens the expansion panel) ->
//   expanding (the timed process, skippable for HC) ->
//   finished (the completion sign) ->
//   opened (the record's Unlock: the field fades away, frees its cells, makes its neighbours
//   reachable, pays its experience and may leave an obstacle behind).
// Expanding costs the shared price of the Fields container in gold; the panel also asks for the
// shared population requirement. The record is "Fields/" + the field's scene name.
//
// Reachability is never saved: at every start the opened fields clear themselves again at their
// first check, which makes their neighbours reachable. An opened field takes no cells at start
// and clears only the cells it took itself, so what stands on opened land keeps its cells.
#include <string>

#include "land/land_piece.h"
#include "platform/asset_refs.h"

namespace engine {
class ParticleSystem;
}  // namespace engine
class InfoUI;

class Field : public LandPiece {
 public:
  SEABED_COMPONENT(Field)
  static void Describe(engine::Fields<Field>& f);

  // Not reachable yet: no open neighbour. The fields beside the starting area start without it.
  bool unlock = true;
  engine::Ref<engine::ParticleSystem> smokeEffect;
  // The layers searched for neighbouring fields, and how far from the field's centre.
  engine::LayerMask layerMask;
  float neighbourRadius = 15;
  engine::Ref<engine::GameObject> completeView;   // "HUD/CompleteView", its button opens the field
  engine::Ref<engine::GameObject> completeIcon;   // its "Icon": where the experience leaves from
  engine::Ref<engine::GameObject> signboardView;  // "Sprite/Signboard"
  engine::Ref<InfoUI> infoUI;                     // "HUD/ProcessPanel"

  // The field has been opened for good (its record says so).
  bool Opened() const { return Gone(); }
  // No open neighbour yet, not opened, and not started.
  bool Expandable() const;

  // Starts the expansion for the shared price in gold. Nothing once opened, while expanding or
  // when finished: a second press never pays twice.
  void Expand();
  void CheckProcess();
  // The completion sign: opens the field.
  void Open();
  // Makes the neighbours reachable, frees the cells and fades the field away.
  void ClearField();
  void CheckHitFields();
  // A neighbour has been opened: the field is reachable.
  void Unlock();
  void ShowPopup();
  void Choose() override;

  static constexpr float kPickupSpeed = 160;
  static constexpr float kObstacleChance = 0.7f;  // a draw at or above it leaves an obstacle
  static constexpr float kCameraDistance = 5;
  static constexpr float kCameraSeconds = 0.3f;
  static constexpr float kFadeSeconds = 0.5f;

  void Awake() override;
  void Start() override;

 private:
  void ShowSignboard(bool shown);
  void SetAnimatorBool(const char* name, bool value);
  void PlayStartAnimation();
  engine::Vector3 spriteRest_{};
};
