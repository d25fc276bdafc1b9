#pragma once
// The trade center sends a rocket on trade runs. Locked until its level and unlocked like the
// order center (LockedCenter); then a tap opens the trade panel (TradeUI), where the player picks
// a raw product and a destination. A trade takes productAmount units of the product from storage
// and the destination's price in energy, launches the rocket, and after the destination's time
// the rocket lands and the player collects the destination's gold and 24 experience. One trade
// runs at a time.
//
// The trade is the record "Trades" (TradeData): its ProcessData holds the launch time (absent
// when no trade runs) and Skipped (finished early); TotalSeconds and RewardGold are the running
// trade's time and pay. The cycle: idle -> running (rocket away) -> landing -> done (the
// completed view over the building) -> idle (collected). A trade found running at start keeps
// running with the rocket away; one whose time has passed is done at once, without a landing.
// Collecting empties the record before anything is credited, so a trade pays once.
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "platform/component.h"
#include "platform/math.h"
#include "trading/locked_center.h"

namespace engine {
class ParticleSystem;
template <class S>
class StructFields;
}  // namespace engine
class AudioManager;
class InfoUI;
class TradeUI;

// One destination.
struct TradeElement {
  std::string Place;
  int Gold = 0;
  int TotalSeconds = 0;
  int Price = 0;  // energy
  static void Describe(engine::StructFields<TradeElement>& f);
};

class TradesController : public engine::Component {
 public:
  SEABED_COMPONENT(TradesController)
  static void Describe(engine::Fields<TradesController>& f);

  std::vector<TradeElement> trades;
  const std::vector<TradeElement>& Trades() const { return trades; }

  void Awake() override;
};

// The trade's timer panel over the building: an InfoUI on the same object, with the view shown
// while the trade runs and the one shown when it can be collected.
class TradePanel : public engine::Component {
 public:
  SEABED_COMPONENT(TradePanel)
  static void Describe(engine::Fields<TradePanel>& f);

  engine::Ref<engine::GameObject> processPanel;    // "ProcessPanel"
  engine::Ref<engine::GameObject> completedPanel;  // "CompletedPanel"
  engine::Ref<engine::GameObject> tick;            // "CompletedPanel/Tick"
  engine::GameObject* ProcessPanel() const { return processPanel.get(); }
  engine::GameObject* CompletedPanel() const { return completedPanel.get(); }
};

class Rocket : public engine::Component {
 public:
  SEABED_COMPONENT(Rocket)
  static void Describe(engine::Fields<Rocket>& f);

  engine::Vector3 target{0, 40, 0};  // its local position in flight
  engine::Vector3 lookAt{};          // its local rotation in flight, degrees
  engine::Ref<engine::ParticleSystem> leftEffect;
  engine::Ref<engine::ParticleSystem> rightEffect;
  engine::Ref<engine::ParticleSystem> middleEffect;
  engine::Ref<AudioManager> sfx;
  bool Flying = false;

  void Fly();
  void Landing(std::function<void()> callback);
  void GoTargetPosition();
  // Timings of a flight over `distance`: turning and climbing, as the tweens use them.
  static float TurnSeconds(float distance) { return distance / 40; }
  static float MoveSeconds(float distance) { return distance / 20; }
  std::string Tag(const char* what) const { return what + std::to_string(GetInstanceID()); }

  void Awake() override;

 private:
  void Effects(bool on);
};

class TradeCenter : public LockedCenter {
 public:
  SEABED_COMPONENT(TradeCenter)
  static void Describe(engine::Fields<TradeCenter>& f);

  int productAmount = 10;
  engine::Ref<TradePanel> panel;  // "HUD/TradePanel"
  engine::Ref<InfoUI> info;       // the same panel's timer
  DataStructures::TradeData* data = nullptr;
  engine::Ref<::Rocket> rocket;  // "Soket/Rocket"
  int gold = 0;
  int totalSeconds = 0;
  bool trading = false;
  bool done = false;

  static constexpr int kTradeXP = 24;
  static constexpr float kPickupSpeed = 180;

  int ProductAmount() const { return productAmount; }
  bool Done() const { return UnlockDone(); }

  // Starts a trade to `element` with `productName`; refused while one runs or without the energy.
  void Trade(const TradeElement& element, const std::string& productName);
  // The completed view's button.
  void CollectReward();
  // The timer panel's skip button: the confirmation dialog, also for a price of 0.
  void Complete();
  void SkipTrading();
  void FinishTrading();
  void CheckProcess();
  // The unlock's buttons and poll.
  void Open() { OpenUnlock(); }
  void CheckUnlockProcess() { CheckUnlock(); }
  void FinishUnlocking() { FinishUnlock(); }
  void CompleteUnlockButton() { CompleteUnlock(); }
  void Choose() override;

  void Awake() override;
  void Start() override;

 protected:
  void Unlocked() override {}

 private:
  void LoadData();
  void SaveData();
  void ShowViews(bool panelShown, bool process, bool completed);
  TradeUI* Ui() const;
  TimedProcess trade;
  std::unique_ptr<DataStructures::TradeData> made_;
};
