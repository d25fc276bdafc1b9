#pragma once
// The order center: the building from which orders are delivered by the zeppelin. It stands on
// the map from the start, locked until its level (LockedCenter); once unlocked, a tap opens the
// order panel. Beside it stands the order chest, shown while the delivery counter is full; its
// button opens the chest (the reward panel) and doubles the next chest's size.
//
// The zeppelin moors on the center's "Soket". A delivery sends it to a house that is neither
// producing nor ready; its cargo sinks onto the house and starts the house's waste timer, and
// it flies back. If the game is paused or closed while it flies out, the house's waste starts at
// once and the flight lets go of the house, so the drop after a resume starts nothing more: a
// delivery starts one house's waste exactly once.
#include <string>

#include "platform/component.h"
#include "trading/locked_center.h"

namespace engine {
class Image;
class RectTransform;
class SpriteRenderer;
}  // namespace engine
class AudioManager;
class House;
class OrderCenter;

class Zeppelin : public engine::Component {
 public:
  SEABED_COMPONENT(Zeppelin)
  static void Describe(engine::Fields<Zeppelin>& f);

  engine::Ref<OrderCenter> orderCenter;
  engine::Ref<::House> targetHouse;                // the house of the current flight
  std::string houseName;                           // its unique name, which the waste is started by
  engine::Ref<engine::GameObject> product;         // "Product": the cargo
  engine::Ref<engine::GameObject> orderView;       // "HUD/OrderPopup": a complete order waits
  engine::Ref<engine::GameObject> rotatingObject;  // "Propeller"
  engine::Ref<AudioManager> sfx;                   // clip 0 as it sets off
  float propellerSpeed = 0;                        // degrees per frame while flying
  bool Moving = false;

  static constexpr float kFillSeconds = 12;
  static constexpr float kFlightHeight = 20;
  static constexpr float kReturnHeight = 13;
  static constexpr float kPropellerSpeed = 15;

  // Sends the zeppelin to `house`; ignored without one or while flying.
  void MoveToTarget(::House* house, engine::GameObject* deliverView, engine::GameObject* loadingView);
  void GoToTheCenter();
  void ShowOrderPopup();
  void HideOrderPopup();
  // The cargo has reached the house: its waste starts, if the flight still holds it.
  void Drop();
  std::string FlightTag() const { return "Zeppelin_" + std::to_string(GetInstanceID()); }

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void StartWasteNow();
  void TurnTowards(engine::Vector3 point, float seconds);
};

class OrderCenter : public LockedCenter {
 public:
  SEABED_COMPONENT(OrderCenter)
  static void Describe(engine::Fields<OrderCenter>& f);

  engine::Ref<::Zeppelin> Zeppelin;               // "Soket/Zeppelin"
  engine::Ref<engine::SpriteRenderer> Chest;      // "Chest"
  engine::Ref<engine::RectTransform> RewardView;  // "HUD/RewardPopup"
  engine::Ref<engine::GameObject> SpawnPoint;     // "SpawnPoint"

  bool Processing() const { return Unlocking(); }
  bool Done() const { return UnlockDone(); }

  // The start-unlock and tap-to-finish buttons.
  void Open() { OpenUnlock(); }
  void Complete() { CompleteUnlock(); }
  void CheckProcess() { CheckUnlock(); }
  void Choose() override;
  void Leave(bool hideUI) override;
  void Deliver(::House* house, engine::GameObject* deliverView, engine::GameObject* loadingView);
  // The open-chest button.
  void OpenReward();
  // Shows the chest and its button exactly when `full`.
  void ShowChest(bool full);
  void PlaceEvent();
  void EditEvent();

  void Start() override;

 protected:
  void Unlocked() override;
};
