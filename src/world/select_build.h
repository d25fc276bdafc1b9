#pragma once
// A building that stands in the scene from the start but locked: it shows its locked look, and
// from its required level on an unlock button; the unlock runs as a timed process that cannot be
// skipped and costs nothing but time; when it has finished, a tap on the sign completes it, pays
// experience, and the building is usable and movable from then on.
//
//   locked, below its level (a tap shows the level note) -> locked, available (the unlock
//   button) -> unlocking (the countdown) -> finished (the sign) -> unlocked for good
//
// The record is "Processes/" + the building's id: its start time is the unlock's start, and its
// Skipped flag means unlocked for good. The countdown goes on while the game is closed, and after
// a restart its fill starts from the share of the time already gone. PlaceableObject.Unlock
// (locked: it cannot be picked up) mirrors the record.
#include <memory>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "world/selectable_object.h"

namespace engine {
class CanvasGroup;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine
class AudioManager;
class TimeUI;

class SelectBuild : public SelectableObject {
 public:
  SEABED_COMPONENT(SelectBuild)
  static void Describe(engine::Fields<SelectBuild>& f);

  float unlockTotalSeconds = 0;
  int xpAmount = 0;
  engine::Ref<engine::ParticleSystem> smokeEffect;
  engine::Ref<engine::ParticleSystem> confettiEffect;
  engine::Ref<engine::GameObject> completedView;  // "HUD/Completed", its button completes
  engine::Ref<engine::GameObject> unlockSprite;   // "UnlockSprite": the locked look
  engine::Ref<engine::GameObject> unlockView;     // "HUD/UnlockView", the unlock button
  DataStructures::ProcessData* data = nullptr;
  engine::Ref<engine::CanvasGroup> popupCanvas;  // "HUD/Popup": the level note
  engine::Ref<engine::RectTransform> popupView;
  engine::Ref<engine::Text> popupText;  // "HUD/Popup/Text"
  engine::Ref<TimeUI> timeUI;           // "HUD/Time"
  engine::Ref<AudioManager> sfx;        // 0: unlock started, 1: unlock completed
  bool processing = false;
  bool done = false;

  // Unlocked for good.
  bool Unlocked() const { return data && data->Skipped; }
  int RequiredLevel() const;

  void LoadData();
  void SaveData();
  void Choose() override;
  void ShowUnlockPopup();
  // The unlock button: starts the unlock.
  void Open();
  void CheckProcess();
  void FinishProcessing();
  // The sign of a finished unlock: unlocked for good, with its experience.
  void Complete();
  // Every change of the player's resources: the unlock button follows the level.
  void PlayerDataEvent();

  static constexpr float kPickupSpeed = 160;
  static constexpr int kSoundStarted = 0;
  static constexpr int kSoundCompleted = 1;

  std::string PopupTag() const { return "Popup" + std::to_string(GetInstanceID()); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowBuilding(bool unlocked);
  void ShowCountdown(bool shown);
  void Pop();
  TimedProcess process;
  std::unique_ptr<DataStructures::ProcessData> made_;
};
