#pragma once
// The flying pickup. Every gain in the game is shown as one: the giving part takes a copy from
// the pool (ObjectPooler::SpawnFromPool, which calls OnObjectSpawn), sets it up with
// SetData(speed, amount); the pickup hops out, flies in an arc to its side panel and hands the
// amount over when it lands (SidePanel::EnterItem). Product pickups (`addItem`) credit the
// inventory when they are set up and only make the storage panel redraw when they land.
//
// Nothing in flight is lost: when the application is paused or quits every active pickup lands
// at once, and a copy the pool hands out again while still in flight lands first. The panel only
// shows the gain: a pickup whose panel is missing (or gone before it lands) goes back to its pool
// and credits its `resource` to the wallet at once (a product pickup has credited the inventory
// already), with one line in the log.
#include <optional>
#include <string>

#include "core/object_pooler.h"
#include "core/wallet.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace engine {
class AudioSource;
class Camera;
class SpriteRenderer;
class TextMesh;
}  // namespace engine
class SidePanel;

class Item : public engine::Component, public IPooledObject {
 public:
  SEABED_COMPONENT(Item)
  static void Describe(engine::Fields<Item>& f);

  std::string name;       // the product credited to the inventory (product pickups)
  std::string panelName;  // the object name of the side panel it flies to
  bool addItem = false;   // credit the inventory at once when the amount is set
  // What a pickup without a product carries (its panel credits it as it lands).
  std::optional<::Resource> resource;
  engine::Ref<engine::Camera> cam;
  engine::Ref<SidePanel> panel;
  engine::Ref<engine::AudioSource> sfx;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::TextMesh> amountText;  // the child "Amount", if any
  engine::Ref<engine::GameObject> trail;     // the child "Sprite/Trail"
  float arcHeight = 0;
  engine::Vector3 _startPosition{};
  float _stepScale = 0;
  float _progress = 0;
  int amount = 1;
  float duration = 60;  // the flight speed, in world units per second
  bool move = false;
  bool credited = false;  // CreditNow has handed the amount over

  const std::string& Name() const { return name; }

  static constexpr float kHopDown = 5;
  static constexpr float kHopHeight = 3;
  static constexpr float kHopSeconds = 1;

  void OnObjectSpawn(engine::Vector3 direction) override;
  // Handed out again while still flying: it lands first, so its amount is credited.
  void OnObjectReclaimed() override;
  void SetData(float speed, int newAmount);
  // Thrown from where it stands with `amount`, the way a giving part spawns one (for the runner
  // and the tests, which have no building to take it from).
  void Launch(int newAmount);
  static constexpr float kLaunchSpeed = 160;
  // Lands: the panel's target pulses, the pickup goes back to the pool, the panel takes the amount.
  // Without its panel it goes back to the pool and credits the amount itself.
  void Arrived();
  // Hands the amount to its panel now, as part of what gave it (a sale pays when it is made);
  // the flight only shows it, and landing credits nothing more.
  void CreditNow();

  // Where the pickup is headed now: the panel target's world position, or for a target on a
  // screen-space canvas the world point under it at the pickup's own depth.
  engine::Vector3 TargetPosition() const;
  // The world point under a screen point, for pickups that start on a screen-space widget
  // (the storage sale): kScreenDepth in front of the main camera.
  static engine::Vector3 WorldPointOf(engine::Vector2 screen);
  static constexpr float kScreenDepth = 10;

  void Awake() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  std::string HopTag() const { return "ItemHop_" + std::to_string(GetInstanceID()); }

 private:
  void StartFlight();
  void CreditWithoutPanel();
};
