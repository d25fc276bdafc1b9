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
#include <array>
#include <memory>
#include <vector>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "platform/asset_refs.h"
#include "platform/math.h"
#include "world/selectable_object.h"

namespace engine {
class Animator;
class BoxCollider;
class CanvasGroup;
class ParticleSystem;
class RectTransform;
}  // namespace engine
class InfoUI;

class Field : public SelectableObject {
 public:
  SEABED_COMPONENT(Field)
  static void Describe(engine::Fields<Field>& f);

  int totalSeconds = 0;
  int xpAmount = 0;
  // Not reachable yet: no open neighbour. The fields beside the starting area start without it.
  bool unlock = true;
  engine::Ref<engine::ParticleSystem> smokeEffect;
  // The layers searched for neighbouring fields, and how far from the field's centre.
  engine::LayerMask layerMask;
  float neighbourRadius = 15;
  DataStructures::FieldData* data = nullptr;
  engine::Vector3Int Size{};
  std::array<engine::Vector3, 4> Vertices{};
  engine::Ref<engine::CanvasGroup> popupCanvas;   // "HUD/Popup": the note of an unreachable field
  engine::Ref<engine::RectTransform> popupView;   // the same
  engine::Ref<engine::Animator> animator;         // bools "Construction" and "Completed"
  engine::Ref<engine::GameObject> completeView;   // "HUD/CompleteView", its button opens the field
  engine::Ref<engine::GameObject> completeIcon;   // its "Icon": where the experience leaves from
  engine::Ref<engine::GameObject> signboardView;  // "Sprite/Signboard"
  engine::Ref<InfoUI> infoUI;                      // "HUD/ProcessPanel"
  engine::Ref<engine::BoxCollider> coll;
  bool processing = false;
  bool done = false;

  // The field has been opened for good (its record says so).
  bool Opened() const { return data && data->Unlock; }
  // No open neighbour yet, not opened, and not started.
  bool Expandable() const;

  // Starts the expansion for the shared price in gold. Nothing once opened, while expanding or
  // when finished: a second press never pays twice.
  void Expand();
  void CheckProcess();
  void FinishProcessing();
  // The countdown's skip button: asks for confirmation of the skip price.
  void Complete();
  void SkipProcess();
  // The completion sign: opens the field.
  void Open();
  // Makes the neighbours reachable, frees the cells and fades the field away.
  void ClearField();
  void CheckHitFields();
  // A neighbour has been opened: the field is reachable.
  void Unlock();
  void ShowPopup();
  void Choose() override;

  std::array<engine::Vector3, 4> GetColliderVertexPositions() const;
  engine::Vector3Int CalculateSizeInCells() const;
  engine::Vector3 GetStartPosition() const;
  void LoadData();
  void SaveData();

  static constexpr float kPickupSpeed = 160;
  static constexpr float kObstacleChance = 0.7f;  // a draw at or above it leaves an obstacle
  static constexpr float kCameraDistance = 5;
  static constexpr float kCameraSeconds = 0.3f;
  static constexpr float kFadeSeconds = 0.5f;

  std::string PopupTag() const { return "Popup" + std::to_string(GetInstanceID()); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowSignboard(bool shown);
  void SetAnimatorBool(const char* name, bool value);
  void PlayStartAnimation();
  void TakeArea();
  void ClearArea();
  TimedProcess process;
  std::unique_ptr<DataStructures::FieldData> made_;
  engine::Vector3 spriteRest_{};
  bool areaTaken_ = false;
  std::vector<engine::Vector3Int> blockedBefore_;  // blocked before the field took its cells
};
