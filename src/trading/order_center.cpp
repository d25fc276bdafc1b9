/*
 * Flies the zeppelin through a delivery and answers taps, moves and chest openings for the order
 * center. A flight runs from OrderCenter::Deliver to MoveToTarget, Drop and GoToTheCenter, each
 * leg started by the completion callback of the one before. Moving is true from departure to
 * touchdown and turns away a second delivery, while houseName is held just until the waste is
 * started. The center keeps no order data itself: it passes chest and panel work to OrderUI, which
 * calls back to deliver and to show the chest.
 */
#include "trading/order_center.h"

#include <cmath>

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/house.h"
#include "production/production_common.h"
#include "trading/locked_center_fields.h"
#include "trading/order_ui.h"
#include "trading/orders.h"
#include "ui/ui_controller.h"
#include "world/placeable_object.h"

namespace {
OrderUI* PanelOf(engine::World& world) {
  UIController* ui = UIController::Of(world);
  return ui ? ui->Screen<OrderUI>() : nullptr;
}
}  // namespace

// Zeppelin -----------------------------------------------------------------------------------------

void Zeppelin::Describe(engine::Fields<Zeppelin>& f) {
  f.part("product", &Zeppelin::product, "Product");
  f.part("orderView", &Zeppelin::orderView, "HUD/OrderPopup");
  f.part("rotatingObject", &Zeppelin::rotatingObject, "Propeller", engine::Part::Optional);
  f.add("sfx", &Zeppelin::sfx);
  f.property("Moving", [](const Zeppelin& z) { return z.Moving; });
  f.property("houseName", [](const Zeppelin& z) { return z.houseName; });
}

void Zeppelin::Awake() {
  orderCenter = GetComponentInParent<OrderCenter>();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
}

void Zeppelin::Update() {
  if (propellerSpeed == 0) return;
  if (engine::GameObject* propeller = rotatingObject.get()) {
    engine::Vector3 euler = propeller->transform.localEulerAngles();
    // The angle wraps at a full turn: 350 + 15 = 365 becomes 5.
    euler.z = std::fmod(euler.z + propellerSpeed, 360.0f);
    propeller->transform.SetLocalEulerAngles(euler);
  }
}

void Zeppelin::TurnTowards(engine::Vector3 point, float seconds) {
  const engine::Vector3 from = transform().position();
  // Yaw is measured from the z axis towards x and ignores height: a point straight along +z gives
  // 0 degrees, one along +x gives 90.
  const float yaw = std::atan2(point.x - from.x, point.z - from.z) * 57.29578f;
  engine::RotateTo(transform(), {0, yaw, 0}, seconds)->SetId(FlightTag());
}

void Zeppelin::MoveToTarget(::House* house, engine::GameObject* deliverView,
                            engine::GameObject* loadingView) {
  // Moving is set below before any tween starts, so a second call during the flight stops here and
  // cannot replace the house being served.
  if (!house || Moving) return;
  targetHouse = house;
  houseName = house->UniqueName();
  Moving = true;
  if (AudioManager* a = sfx.get()) a->PlayOneShot(0);
  HideOrderPopup();
  // The delivery-under-way bar fills over 12 s, then the deliver button is back.
  engine::Ref<engine::GameObject> deliver = deliverView;
  engine::Ref<engine::GameObject> loading = loadingView;
  engine::Image* fill = nullptr;
  if (loadingView) {
    // The search includes inactive children and does not stop at a match, so if several images are
    // called "Fill" the last one is used.
    for (engine::Image* image : loadingView->GetComponentsInChildren<engine::Image>(true)) {
      if (image->gameObject->name == "Fill") fill = image;
    }
  }
  // The views are captured as checked references because the panel may be destroyed during the 12
  // seconds.
  const auto barDone = [deliver, loading] {
    if (loading) loading->SetActive(false);
    if (deliver) deliver->SetActive(true);
  };
  // The 12 seconds equal a full flight with cargo: 1 up, 4 out, 1 for the drop, 1 to turn, 4 back
  // and 1 down. Changing a leg means changing kFillSeconds too, or the deliver button returns at
  // the wrong time. Without a fill image a plain delay of the same length brings the button back.
  if (fill) {
    fill->fillAmount = 0;
    engine::TweenFillAmount(*fill, 1, kFillSeconds)->SetEase(engine::Ease::Linear).OnComplete(barDone);
  } else {
    world().tweens.Delay(this, kFillSeconds, barDone);
  }
  propellerSpeed = kPropellerSpeed;
  engine::GameObject* target = house->TargetPoint ? house->TargetPoint.get() : house->gameObject;
  // The position is copied here, so the rest of the flight does not need the house object to
  // exist.
  engine::Vector3 point = target->transform.position();
  TurnTowards(point, 1);
  engine::TweenPtr rise = engine::LocalMoveYTo(transform(), kFlightHeight, 1);
  rise->SetId(FlightTag());
  engine::Ref<Zeppelin> self = this;
  rise->OnComplete([self, point]() mutable {
    if (!self) return;
    // The height is read once the rise has ended, which keeps the flight level instead of sinking
    // towards the house's own height.
    point.y = self->transform().position().y;
    engine::TweenPtr fly = engine::MoveTo(self->transform(), point, 4);
    fly->SetId(self->FlightTag()).OnComplete([self] {
      if (!self) return;
      engine::GameObject* cargo = self->product.get();
      // Without a cargo object there is nothing to animate, but the waste and the return must
      // still happen.
      if (!cargo) {
        self->Drop();
        return;
      }
      // The resting scale is kept before it is doubled, so the cargo can be put back for the next
      // flight.
      const engine::Vector3 rest = cargo->transform.localScale;
      cargo->SetActive(true);
      cargo->transform.localPosition = engine::Vector3::zero();
      cargo->transform.localScale = rest * 2;
      // Shrinking starts after 0.75 s and takes 0.25 s, so the cargo vanishes just as its
      // one-second fall ends.
      engine::ScaleTo(cargo->transform, 0.0f, 0.25f)->SetDelay(0.75f).SetId(self->FlightTag());
      engine::LocalMoveYTo(cargo->transform, -15, 1)->SetId(self->FlightTag()).OnComplete([self, rest] {
        if (!self) return;
        if (engine::GameObject* c = self->product.get()) {
          c->SetActive(false);
          c->transform.localScale = rest;
          c->transform.localPosition = engine::Vector3::zero();
        }
        self->Drop();
      });
    });
  });
}

void Zeppelin::Drop() {
  // The waste comes before the return, since starting it is also what lets go of the house.
  StartWasteNow();
  GoToTheCenter();
}

void Zeppelin::StartWasteNow() {
  // Only a flight that still holds its house starts it, and the hook never starts a house that
  // already piles up or holds waste: one delivery, one waste.
  if (!houseName.empty()) GameHooks::Of(world()).generateWaste(houseName);
  targetHouse = nullptr;
  houseName.clear();
}

void Zeppelin::GoToTheCenter() {
  engine::Transform* mooring = transform().parent();
  // The nose turns towards the center, or towards the parent if no center was found, or towards
  // the world origin if there is neither.
  const engine::Vector3 center = orderCenter ? orderCenter->transform().position()
                                 : mooring   ? mooring->position()
                                             : engine::Vector3::zero();
  TurnTowards(center, 1);
  engine::Ref<Zeppelin> self = this;
  engine::TweenPtr back = engine::LocalMoveTo(transform(), {0, kReturnHeight, 0}, 4);
  // The one-second delay lets the turn finish before the zeppelin moves off.
  back->SetDelay(1).SetId(FlightTag());
  back->OnComplete([self] {
    if (!self) return;
    engine::LocalRotateTo(self->transform(), {0, 180, 0}, 1)->SetId(self->FlightTag());
    engine::LocalMoveYTo(self->transform(), 0, 1)->SetId(self->FlightTag()).OnComplete([self] {
      if (!self) return;
      self->propellerSpeed = 0;
      // Moving is cleared before CheckOrders, which shows the order popup just when the zeppelin
      // is not moving; the other way round the popup would stay hidden.
      self->Moving = false;
      UIController* ui = UIController::Of(self->world());
      if (OrderUI* orders = ui ? ui->Screen<OrderUI>() : nullptr) orders->CheckOrders();
    });
  });
}

void Zeppelin::ShowOrderPopup() {
  if (orderView && !Moving) orderView->SetActive(true);
}

void Zeppelin::HideOrderPopup() {
  if (orderView) orderView->SetActive(false);
}

void Zeppelin::OnApplicationPause(bool paused) {
  // On the way back Moving is still true but houseName is already empty, so a pause then starts
  // nothing.
  if (paused && Moving) StartWasteNow();
}

void Zeppelin::OnApplicationQuit() {
  if (Moving) StartWasteNow();
}

// OrderCenter --------------------------------------------------------------------------------------

void OrderCenter::Describe(engine::Fields<OrderCenter>& f) {
  LockedCenter::DescribeUnlock(f);
  f.part("Zeppelin", &OrderCenter::Zeppelin, "Soket/Zeppelin");
  f.part("Chest", &OrderCenter::Chest, "Chest");
  f.part("RewardView", &OrderCenter::RewardView, "HUD/RewardPopup");
  f.part("SpawnPoint", &OrderCenter::SpawnPoint, "SpawnPoint");
  f.method("Open", &OrderCenter::Open);
  f.method("Complete", &OrderCenter::Complete);
  f.method("OpenReward", &OrderCenter::OpenReward);
  f.method("CheckProcess", &OrderCenter::CheckProcess);
}

void OrderCenter::Start() {
  if (::PlaceableObject* placed = PlaceableObject()) {
    placed->EditEvent.Add(
        this, [this] { EditEvent(); }, "EditEvent");
    placed->PlaceEvent.Add(
        this, [this] { PlaceEvent(); }, "PlaceEvent");
  }
  // The record is loaded before PlaceEvent, which ends in a chest check that needs Locked();
  // without the record the center would count as locked and a full chest would stay hidden.
  LoadUnlock();
  PlaceEvent();
}

void OrderCenter::Unlocked() {
  // Both checks keep the chest and the order popup hidden while the center is locked, so they are
  // run again now that it is open.
  if (OrderUI* panel = PanelOf(world())) {
    panel->CheckReward();
    panel->CheckOrders();
  }
}

void OrderCenter::Choose() {
  if (!TapOpens()) return;
  GameHooks& hooks = GameHooks::Of(world());
  // This is read before the tap is reported, so the answer belongs to the step the tap was made
  // in, whatever the report changes.
  const bool tutorial = hooks.tutorialRunning();
  hooks.tutorialDid(TutorialAct::Select, PlacedName());
  // In the tutorial the panel waits for the zeppelin's return.
  if (OrderUI* panel = PanelOf(world()); panel && !(tutorial && Zeppelin && Zeppelin->Moving))
    panel->ShowContent();
  Squash();
}

void OrderCenter::Leave(bool /*hideUI*/) {
  if (!Reachable()) return;
  GameHooks::Of(world()).tutorialDid(TutorialAct::Leave, PlacedName());
  // Passing true makes HideContent ask the tutorial whether the panel may close; Deliver passes
  // false and skips that question.
  if (OrderUI* panel = PanelOf(world())) panel->HideContent(true);
}

void OrderCenter::Deliver(::House* house, engine::GameObject* deliverView, engine::GameObject* loadingView) {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::Deliver, PlacedName())) return;
  if (hooks.tutorialRunning()) {
    hooks.tutorialDid(TutorialAct::Deliver, PlacedName());
    // The tutorial's delivery closes the panel: the next step points at the world.
    if (OrderUI* panel = PanelOf(world())) panel->HideContent(false);
  }
  if (Zeppelin) Zeppelin->MoveToTarget(house, deliverView, loadingView);
}

void OrderCenter::OpenReward() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::OpenReward, PlacedName())) return;
  hooks.tutorialDid(TutorialAct::OpenReward, PlacedName());
  if (RewardView) RewardView->gameObject->SetActive(false);
  if (OrderUI* panel = PanelOf(world())) panel->OpenReward();
}

void OrderCenter::ShowChest(bool full) {
  if (Chest) Chest->gameObject->SetActive(full);
  if (RewardView) RewardView->gameObject->SetActive(full);
}

void OrderCenter::PlaceEvent() {
  const bool flipped = spriteRenderer && spriteRenderer->flipX;
  if (engine::SpriteRenderer* chest = Chest.get()) {
    chest->flipX = flipped;
    // Flipping the building swaps the chest's x and z, (2.9, -5) becoming (-5, 2.9), and keeps its
    // height. The reward button's x changes sign in the same way.
    engine::Vector3 at = chest->transform().localPosition;
    chest->transform().localPosition =
        flipped ? engine::Vector3{-5, at.y, 2.9f} : engine::Vector3{2.9f, at.y, -5};
  }
  if (RewardView)
    RewardView->anchoredPosition = flipped ? engine::Vector2{-9.25f, 14} : engine::Vector2{9.25f, 14};
  // EditEvent hides the chest while the center is moved; this check brings it back if the counter
  // is still full.
  if (OrderUI* panel = PanelOf(world())) panel->CheckReward();
}

void OrderCenter::EditEvent() {
  ShowChest(false);
}
