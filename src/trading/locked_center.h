#pragma once
// What the order center and the trade center share: they stand on the map from the start, locked
// until the player reaches their level, then unlock through a timed process and a tap.
//
// The unlock is the ProcessData under "Processes/" + the center's unique name (IsFree false):
//   locked by level   level < requiredLevel                     "Unlock at Level N" on a tap
//   unlockable        Time absent, not Skipped                   the start-unlock button
//   unlocking         Time set, time not up                      the countdown "HUD/Time"
//   waiting           Time set, time up                          the tap-to-finish button
//   unlocked          Skipped (Time absent): unlocked for good    the mooring or launch pad
// The placed object's Unlock flag (true = still locked, it cannot be moved) is !Skipped.
//
// The start-unlock button follows every change of the player's data while the center is on the
// map: the listener goes with the center when it is disabled, destroyed or stored.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "world/selectable_object.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine
class AudioManager;
enum class TutorialAct;
class TimeUI;

class LockedCenter : public SelectableObject {
 public:
  // The unlock's fields, for the two centers' descriptions (locked_center_fields.h).
  template <class F>
  static void DescribeUnlock(F& f);

  float unlockTotalSeconds = 60;
  engine::Ref<AudioManager> sfx;  // clip 0 on starting the unlock, clip 1 on completing it
  engine::Ref<engine::GameObject> soket;
  engine::Ref<engine::GameObject> completedView;
  engine::Ref<engine::GameObject> unlockSprite;
  engine::Ref<engine::GameObject> unlockView;
  engine::Ref<engine::CanvasGroup> popupCanvas;
  engine::Ref<engine::RectTransform> popupView;
  engine::Ref<engine::Text> popupText;
  engine::Ref<TimeUI> timeUI;
  DataStructures::ProcessData* unlockData = nullptr;

  bool Unlocking() const { return unlock.processing; }
  bool UnlockDone() const { return unlock.done; }
  // Not unlocked for good yet.
  bool Locked() const { return !unlockData || !unlockData->Skipped; }
  int RequiredLevel() const;
  std::string UniqueName() const;
  engine::GameObject* UnlockView() const { return unlockView.get(); }

  static constexpr int kSoundOpen = 0;
  static constexpr int kSoundComplete = 1;
  static constexpr int kUnlockXP = 5;
  static constexpr float kXPSpeed = 160;
  static constexpr const char* kUnlockPoll = "CheckUnlockProcess";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The start-unlock button: the unlock begins now.
  void OpenUnlock();
  void CheckUnlock();
  void FinishUnlock();
  // The tap-to-finish button: 5 XP, the center unlocked for good, a bounce, then Unlocked().
  void CompleteUnlock();
  void ShowUnlockPopup();
  // The start-unlock button shown exactly when the level is reached and the unlock not begun.
  void PlayerDataEvent();
  void LoadUnlock();
  void SaveUnlock();
  // The tutorial lets a tap on this center's popup through (reporting it once); otherwise it
  // may be asked to point again.
  bool TutorialAllowsPopup(TutorialAct act);
  // Taps and leaves reach the center: not while it is moved or a building panel is open, and
  // while the tutorial runs only in a step about it ("Selecting" or "In_Clicking").
  bool Reachable();
  // A tap may open the center's panel: reachable, not unlocking, unlocked for good; below its
  // level it shows "Unlock at Level N" instead.
  bool TapOpens();
  // The unlock's bounce has ended: the center is open for business.
  virtual void Unlocked() = 0;
  // The countdown ended (the tutorial is asked to point at the next thing).
  void ShowUnlocked(bool unlocked);

  TimedProcess unlock;

 private:
  std::unique_ptr<DataStructures::ProcessData> made_;
};
