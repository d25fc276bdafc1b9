#pragma once
// Calls from the game's lower layers into subsystems built on top of them.
//
// The core (and the world, production, ... folders) must not include the headers of the
// tutorial, the daily tasks, the level-up screen or the order board, yet their rules call into
// those: a harvest counts a daily task, a level-up opens its screen, an inventory change makes
// the order board re-check its orders. Each such call goes through a slot here. The subsystem
// that answers fills its slots when it wakes, bound to itself:
//
//   void DailyTasksManager::Awake() {
//     GameHooks::Of(world()).incrementTask.Set(this, [this](const std::string& id, int n) {
//       IncrementTask(id, n);
//     });
//   }
//
// and callers just call the slot: `GameHooks::Of(world()).incrementTask("algae", 1);`.
// A slot that nobody filled, or whose owner has been destroyed, does nothing and answers its
// default, so the caller's own rule never depends on whether the later subsystem is there.
// The slots live in the world (one set per world), so every test world starts with empty slots.
//
// Two further calls upward are interfaces rather than slots, because the higher object is found
// in the scene: the storage building implements IStorage (core/inventory.h), which the inventory
// finds and fills; the pickup implements IPooledObject (core/object_pooler.h), which the pools
// hand out and land.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/object.h"

namespace engine {
class World;
}

// What every slot keeps: the function, and the owner whose destruction empties it.
template <class Signature>
class HookSlot {
 public:
  // Fills the slot; it empties itself once `owner` is destroyed.
  void Set(const engine::Object* owner, std::function<Signature> fn) {
    fn_ = std::move(fn);
    owner_ = owner;
    life_ = owner ? owner->LifeToken() : std::weak_ptr<const void>();
    hasOwner_ = owner != nullptr;
  }
  // Empties the slot if `owner` is the one that filled it (a later filler keeps its slot).
  void Clear(const engine::Object* owner) {
    if (owner_ == owner) Reset();
  }
  void Reset() {
    fn_ = nullptr;
    owner_ = nullptr;
    life_.reset();
    hasOwner_ = false;
  }
  bool IsSet() const { return fn_ && (!hasOwner_ || !life_.expired()); }

 protected:
  // A copy to call: the callee may refill the slot while it runs.
  std::function<Signature> Callee() const { return fn_; }

 private:
  std::function<Signature> fn_;
  const engine::Object* owner_ = nullptr;
  std::weak_ptr<const void> life_;
  bool hasOwner_ = false;
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> : public HookSlot<R(Args...)> {
 public:
  Hook() = default;
  // The answer of an empty slot.
  explicit Hook(R fallback) : fallback_(std::move(fallback)) {}

  R operator()(Args... args) const {
    if (!this->IsSet()) return fallback_;
    return this->Callee()(std::forward<Args>(args)...);
  }

 private:
  R fallback_{};
};

template <class... Args>
class Hook<void(Args...)> : public HookSlot<void(Args...)> {
 public:
  void operator()(Args... args) const {
    if (this->IsSet()) this->Callee()(std::forward<Args>(args)...);
  }
};

// The slots of one world. Add a slot here when a lower subsystem must reach a higher one;
// give it a harmless default.
struct GameHooks {
  static GameHooks& Of(engine::World& world);

  // Tutorial (filled by TutorialManager) -------------------------------------------------
  // TutorialManager.Continue: the tutorial runs. Records created while it runs are free.
  Hook<bool()> tutorialRunning{false};
  // The current step's focusObjectName and action (GetStateEvent()); empty when none.
  Hook<std::string()> tutorialFocusName{std::string()};
  Hook<std::string()> tutorialAction{std::string()};
  // SetAction(wait): counts one action of the current step.
  Hook<void(bool)> tutorialSetAction;
  // FocusObject(): points at the current step's target again.
  Hook<void()> tutorialFocusObject;
  // ClearTools(): removes the tutorial's pointers.
  Hook<void()> tutorialClearTools;
  // The current step's count of reported actions (the record's Action).
  Hook<int()> tutorialActionCount{0};
  // LoadState(): starts the current step once the camera's opening zoom has ended. When no
  // tutorial fills it, the camera releases itself as a finished tutorial would.
  Hook<void()> tutorialLoadState;

  // Daily tasks (filled by DailyTasksManager) ----------------------------------------------
  // IncrementTask(taskID, amount).
  Hook<void(const std::string&, int)> incrementTask;

  // Level-up screen (filled by LevelUpUI): LevelUpUI.Show() for the player's current level.
  Hook<void()> showLevelUp;

  // Advertising (filled by the ad service's owner): start the ad mediation service's
  // initialisation. The loader asks for it before it loads the game scene.
  Hook<void()> startAds;

  // Order board (filled by OrderUI): OrderUI.CheckOrders(), after the inventory changed.
  Hook<void()> checkOrders;

  // Camera control (filled by CameraController) --------------------------------------------
  // The screens open and close while the camera rig may not be there (tests, the loader).
  // `pause`: a panel is open and camera input is off. `move`: the world may be dragged.
  Hook<void(bool)> setCameraPause;
  Hook<void(bool)> setCameraMove;
};
