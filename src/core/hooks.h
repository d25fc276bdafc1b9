#pragma once
// Calls from the game's lower layers into subsystems built on top of them.
//
// The core (and the world, production, ... folders) must not include the headers of the
// tutorial, the daily tasks, the level-up screen or the order board, yet their rules call into
// those: a harvest counts a daily task, a level-up opens its screen, an inventory change makes
// the order board re-check its orders. Each such call goes through a slot here. The subsystem
// that answers says so in its registration (Register<Name>Types), through the world's manager
// that gives the answer:
//
//   void RegisterDailyTypes(engine::TypeRegistry& registry) {
//     registry.Register<DailyTasksManager>();
//     GameHooks::Answer<DailyTasksManager>(&GameHooks::incrementTask,
//         [](DailyTasksManager& tasks, const std::string& id, int n) { tasks.IncrementTask(id, n); });
//   }
//
// (the manager makes itself the world's DailyTasksManager when it wakes: World::Service), and
// callers just call the slot: `GameHooks::Of(world()).incrementTask("algae", 1);`. An object
// may also fill a slot itself, bound to itself (`incrementTask.Set(this, ...)`), as the tests'
// stand-ins do. A slot that nobody answers, whose manager the world does not have, or whose
// owner has been destroyed, does nothing and answers its default, so the caller's own rule never
// depends on whether the later subsystem is there. The slots live in the world (one set per
// world), so every test world starts with only the registered answers.
//
// Two further calls upward are interfaces rather than slots, because the higher object is found
// in the scene: the storage building implements IStorage (core/inventory.h), which the inventory
// finds and fills; the pickup implements IPooledObject (core/object_pooler.h), which the pools
// hand out and land.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/reward_entry.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/world.h"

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
    present_ = nullptr;
  }
  // Fills the slot with an answer that holds while `present` says so (the world has the manager
  // that gives it).
  void SetAnswer(std::function<bool()> present, std::function<Signature> fn) {
    Set(nullptr, std::move(fn));
    present_ = std::move(present);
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
    present_ = nullptr;
  }
  bool IsSet() const { return fn_ && (!hasOwner_ || !life_.expired()) && (!present_ || present_()); }

 protected:
  // A copy to call: the callee may refill the slot while it runs.
  std::function<Signature> Callee() const { return fn_; }

 private:
  std::function<Signature> fn_;
  const engine::Object* owner_ = nullptr;
  std::weak_ptr<const void> life_;
  bool hasOwner_ = false;
  std::function<bool()> present_;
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

// What the game does, as the tutorial's gate is asked about it (GameHooks::tutorialAllows).
enum class TutorialAct {
  Tap,                 // a world tap chooses an object
  ClosePanel,          // a panel's own close request; object: the event name it announces
  ShopButton,          // the HUD's shop button
  ShopEntry,           // a shop entry's buy button; object: the item's name
  ShopEntryAgain,      // the next ghost of a building placed one after another
  Place,               // the placement panel's confirm button; object: the ghost's name
  CancelPlacement,     // the placement panel's cancel button
  OpenConstruction,    // a finished construction site's sign
  Plant,               // a farm's plant panel (asked) and a planted plot (told)
  Harvest,             // a ripe farm's tool panel (asked) and a harvested plot (told)
  Select,              // a tap that opens a building's panel (order, trade, creature center,
                       // energy hub, obstacle)
  Leave,               // that building is let go (told only)
  Unlock,              // a locked center's unlock button
  CollectUnlock,       // a finished unlock's sign
  ChooseOrder,         // an order card that can be filled
  Deliver,             // the order panel's deliver button
  OpenReward,          // the order center's reward chest
  ChooseTradeProduct,  // a product entry of the trade panel
  Trade,               // a destination's trade button
  Generate,            // the energy hub panel's recycle button
  CollectEnergy,       // a finished burn's energy
  CollectWaste,        // a house's waste button
  BuyCreature,         // the creature panel's buy button
  OpenChest,           // a creature center's chest sign
  Feed,                // algae dropped on a creature (asked) and its eating (told)
  ClearObstacle,       // the obstacle panel's clear button
  CollectObstacle,     // a cleared obstacle's sign
};

// The slots of one world. Add a slot here when a lower subsystem must reach a higher one;
// give it a harmless default.
struct GameHooks {
  // A new world's slots, with the registered answers in them.
  explicit GameHooks(engine::World& world);
  static GameHooks& Of(engine::World& world);

  // Registers, once for every world to come, that the world's T answers `slot` with
  // answer(T&, arguments...). Registering the same slot again replaces its answer.
  template <class T, class R, class... Args, class F>
  static void Answer(Hook<R(Args...)> GameHooks::*slot, F answer);

  // Tutorial (filled by TutorialManager) -------------------------------------------------
  // The tutorial's record says Finished (its own record, also one it has not saved yet). The
  // daily activities start then. Unanswered, they read the "Tutorial" record in the store.
  Hook<std::optional<bool>()> tutorialFinished{std::nullopt};
  // The gate. While the tutorial runs, a part of the game asks before it acts on an object
  // (`object`: the object's name, a shop item's name, or a panel's event name for ClosePanel)
  // and tells afterwards what it did:
  //   if (!hooks.tutorialAllows(TutorialAct::Plant, gameObject->name)) return;
  //   ... plant ...
  //   hooks.tutorialDid(TutorialAct::Plant, gameObject->name);
  // The tutorial answers from its current step and counts the report when the step waits for
  // it. A refusal points at the step's target again. Without a tutorial everything is allowed.
  Hook<bool(TutorialAct, const std::string&)> tutorialAllows{true};
  Hook<void(TutorialAct, const std::string&)> tutorialDid;
  // NextState(false): a panel that a finished step waits for (the level-up screen, the reward
  // panel) has closed; the tutorial moves on.
  Hook<void()> tutorialNextState;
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

  // Reward panel ----------------------------------------------------------------------------
  // RewardUI.Show(bundle, showAds): opens the reward panel with that bundle, which credits the
  // rewards as it opens. False when it did not open (it is open already, or there is no panel).
  Hook<bool(const std::vector<RewardEntry>&, bool)> showRewards{false};

  // Level-up screen (filled by LevelUpUI): LevelUpUI.Show() for the player's current level.
  Hook<void()> showLevelUp;

  // Advertising (filled by the ad service's owner): start the ad mediation service's
  // initialisation. The loader asks for it before it loads the game scene.
  Hook<void()> startAds;

  // Order board (filled by OrderUI): OrderUI.CheckOrders(), after the inventory changed.
  Hook<void()> checkOrders;
  // Order chest (filled by OrderUI): OrderUI.CheckReward(), when a locked building has just been
  // unlocked for good.
  Hook<void()> checkOrderReward;

  // Obstacle-clearing creature (filled by HoplingAI) -----------------------------------------
  // A Hopling is in the scene. Without one an obstacle shows its note and cannot be cleared.
  Hook<bool()> hoplingPresent{false};
  // isBusy: it works on an obstacle; the others refuse new work meanwhile.
  Hook<bool()> hoplingBusy{false};
  // GoTarget(obstacle): a clearing has started; the creature runs to the obstacle (the land
  // folder's Obstacle: its TargetPoint, its type, InvokeEffect and CancelEffect) and works.
  Hook<void(engine::Component&)> hoplingGoTarget;
  // DoneWork(): the clearing it worked on has finished.
  Hook<void()> hoplingDoneWork;

  // Houses (filled by the production buildings): House.GenerateWaste() on the house of that
  // unique name, when the zeppelin's cargo lands on it or the game is paused or closed while it
  // flies there. False when there is no such house, or its waste timer runs or waits already.
  Hook<bool(const std::string&)> generateWaste{false};

  // Camera control (filled by CameraController) --------------------------------------------
  // The screens open and close while the camera rig may not be there (tests, the loader).
  // `pause`: a panel is open and camera input is off. `move`: the world may be dragged.
  Hook<void(bool)> setCameraPause;
  Hook<void(bool)> setCameraMove;
  // Moves the camera to look at a point of the world (an away summary's entry).
  Hook<void(engine::Vector3)> focusCamera;
};

namespace hooks_detail {
// One registered answer: which slot it fills, and how it fills a world's.
struct Answer {
  std::type_index slotType;
  std::shared_ptr<const void> slot;  // the member pointer, of slotType
  std::function<bool(const void* otherSlot)> sameSlot;
  std::function<void(GameHooks&, engine::World&)> install;
};
void Register(Answer answer);
}  // namespace hooks_detail

template <class T, class R, class... Args, class F>
void GameHooks::Answer(Hook<R(Args...)> GameHooks::*slot, F answer) {
  using Slot = Hook<R(Args...)> GameHooks::*;
  hooks_detail::Answer entry{typeid(Slot), std::make_shared<Slot>(slot),
                             [slot](const void* other) { return *static_cast<const Slot*>(other) == slot; },
                             [slot, answer](GameHooks& hooks, engine::World& world) {
                               engine::World* w = &world;
                               (hooks.*slot)
                                   .SetAnswer([w] { return w->template Service<T>() != nullptr; },
                                              [w, answer](Args... args) -> R {
                                                return answer(*w->template Service<T>(),
                                                              std::forward<Args>(args)...);
                                              });
                             }};
  hooks_detail::Register(std::move(entry));
}
