#pragma once
// The daily gold: once every 24 hours after the last claim an offer button stands in the HUD and
// the daily gold panel opens; the player claims the gold by watching a rewarded advertisement to
// its end. The offer is looked at whenever an advertisement of its unit has loaded (the ad
// manager loads the unit again after every showing); the first is asked for once the tutorial
// is over. The gold is credited the moment the
// advertisement pays, together with the claim's time, as one action; the coin that flies from
// the button to the gold panel only shows it.
//
// The record is the ProcessData "Processes/DailyGold": Time is the UTC moment of the last claim.
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "platform/component.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
struct AdInfo;
struct AdReward;
}  // namespace engine
class DailyGoldUI;

class DailyGold : public engine::Component {
 public:
  SEABED_COMPONENT(DailyGold)
  static void Describe(engine::Fields<DailyGold>& f);

  int money = 0;                            // the gold paid
  std::string adsId;                        // the rewarded advertisement unit
  engine::Ref<engine::RectTransform> rect;  // its own rectangle, where the coin starts
  engine::Ref<engine::GameObject> button;   // the offer button ("Button")
  engine::Ref<DailyGoldUI> ui;              // the panel, found under the UI root when not named
  DataStructures::ProcessData* data = nullptr;

  static constexpr const char* kRecordId = "DailyGold";
  static constexpr int kPeriodSeconds = 86400;
  static constexpr float kPickupSpeed = 160;
  // Until the tutorial is over, whether it is is asked this often.
  static constexpr float kRetrySeconds = 1;
  static constexpr const char* kLoadMethod = "LoadAdvertisement";

  // The panel's claim button: closes the panel and plays the advertisement.
  void GetReward();
  // The offer button: opens the panel again.
  void ShowOffer();
  void CheckProcess();
  // Credits the gold and starts the next 24 hours.
  void GenerateItem();
  bool Due() const;
  // Asks for the advertisement of the offer once the tutorial is over.
  void LoadAdvertisement();

  void Start() override;

 private:
  void OnAdLoaded(const std::string& adUnitId, const engine::AdInfo& info);
  void OnRewardReceived(const std::string& adUnitId, const engine::AdReward& reward,
                        const engine::AdInfo& info);
  void SetOffer(bool shown);
  bool awaitingAd_ = false;  // the player asked for the advertisement of this offer
  std::unique_ptr<DataStructures::ProcessData> made_;
};

// The daily gold panel: "x" + the amount, the claim button and a close button. Announced as
// "DailyGold".
class DailyGoldUI : public ContentUI {
 public:
  SEABED_COMPONENT(DailyGoldUI)
  static void Describe(engine::Fields<DailyGoldUI>& f);

  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  engine::Ref<engine::Text> amountText;         // "Panel/AmountPanel/AmountText"

  static constexpr const char* kEventName = "DailyGold";
  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;

  void ShowPanel(int amount);
  void HidePanel();
  // The claim button: the daily gold's GetReward.
  void GetReward();
};
