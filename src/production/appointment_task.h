#pragma once
// An appointment: a building that hands out a small random reward once every 24 hours. The
// reward is drawn in advance and kept as a short text ("G-20,F-1": 20 gold and one fruit).
// When the 24 hours have run out the claim button stands over the building; the player claims
// by watching a rewarded advertisement, and the reward panel hands the reward out. The claim
// draws the next reward and starts the next 24 hours at once, so a reward is claimed once and
// only the building's own claim renews it. Below its required level the building runs no timer
// and a tap shows "Unlock at Level N"; reaching the level starts it.
//
// The record is its ProcessData under "Processes/" + its unique name:
//   ready    Time absent (never drawn: "G-20,F-1"), Skipped, or 24 hours passed: the claim button
//   waiting  Time set, not skipped, less than 24 hours: the timer "HUD/InfoPanel" with its skip
// ProductName is the reward text.
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "core/reward_entry.h"
#include "core/timed_process.h"
#include "world/selectable_object.h"

namespace engine {
class Animator;
class CanvasGroup;
class RectTransform;
class Text;
struct AdInfo;
struct AdReward;
template <class S>
class StructFields;
}  // namespace engine
class InfoUI;

class AppointmentTask : public SelectableObject {
 public:
  SEABED_COMPONENT(AppointmentTask)
  static void Describe(engine::Fields<AppointmentTask>& f);

  // The reward item of one letter and the range its amount is drawn from (both ends included).
  struct RewardItem {
    RewardEntry item;
    int min = 1;
    int max = 1;
    static void Describe(engine::StructFields<RewardItem>& f);
  };

  std::string adsId;
  RewardItem hc{{"HC", {}, 0}, 1, 5};             // H
  RewardItem gold{{"Gold", {}, 0}, 20, 100};      // G
  RewardItem fruit{{"Fruit", {}, 0}, 1, 2};       // F
  RewardItem algae{{"Algae", {}, 0}, 2, 10};      // E
  engine::Ref<engine::CanvasGroup> popupCanvas;   // "HUD/Popup"
  engine::Ref<engine::RectTransform> popupView;   // "HUD/Popup"
  engine::Ref<engine::Text> popupText;            // "HUD/Popup/Text"
  engine::Ref<engine::GameObject> completedView;  // "HUD/Completed": the claim button
  engine::Ref<engine::Animator> animator;         // "IsAppointmentReady", when there is one
  engine::Ref<InfoUI> infoUI;                     // "HUD/InfoPanel"
  bool isRewardReady = false;
  DataStructures::ProcessData* data = nullptr;

  static constexpr int AppointmentTime = 86400;
  static constexpr const char* kFirstReward = "G-20,F-1";

  // The claim button: plays the advertisement.
  void ShowADS();
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward,
                                       const engine::AdInfo& adInfo);
  // The advertisement paid: the reward panel hands out the reward, and the next one is drawn.
  void OpenReward();
  void GenerateNewReward();
  void CheckProcess();
  void FinishProcessing();
  // The timer's skip button: the confirmation dialog with the price of now.
  void Complete();
  void SkipProcessing();
  void Choose() override;
  void ShowUnlockPopup();
  void PlayerDataEvent();
  void EditEvent();
  void PlaceEvent();
  void LoadData();
  void SaveData();

  // The rewards of a reward text, in its order; entries with an unknown letter or no amount
  // are skipped, amounts are held to the letter's range.
  std::vector<RewardEntry> RewardsOf(const std::string& text) const;
  // A new reward text: one to four entries of distinct letters in the order drawn.
  std::string DrawReward();
  std::string UniqueName() const;
  bool AtLevel() const;

  void Awake() override;
  void Start() override;

 private:
  const RewardItem* ItemOf(char letter) const;
  void ShowClaim(bool shown);
  void StartPolling(float delay);
  TimedProcess process;
  bool awaitingAd_ = false;  // this building asked for the advertisement playing now
  std::unique_ptr<DataStructures::ProcessData> made_;
};
