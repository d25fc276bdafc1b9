#pragma once
// A world is everything one run of the game has: its scenes and objects, the clocks and the
// random source, the scheduler and the tweens, and the platform services. Tests create many
// worlds in one process; each starts clean.
//
// One frame (RunFrame):
//   1. pending Start calls                       5. scheduled calls that are due
//   2. fixed physics steps that fall in the frame 6. tweens
//      (FixedUpdate, then the physics hooks)      7. LateUpdate
//   3. the before-update hooks (input, UI events) 8. end of frame: destroyed objects go
//   4. Update                                        (OnDisable, OnDestroy), end-of-frame hooks
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/tween.h"

namespace engine {

struct TemplateNode;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  std::vector<GameObject*> roots;
  GameObject* FindRoot(const std::string& rootName) const;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose frame is running, or the last one created (for code without an object).
  static World* Current();
  void MakeCurrent();

  Clock clock;
  Random random;
  Scheduler scheduler;
  TweenManager tweens;

  // Hooks for platform services that run around the game's own steps.
  Event<> beforeUpdate;    // input and pointer events are delivered here
  Event<> afterFixedStep;  // physics: triggers, pickups' flight is the game's own FixedUpdate
  Event<> endOfFrame;      // asynchronous scene loads take their step here

  // Scenes --------------------------------------------------------------------------------
  Scene* CreateScene(const std::string& name, int buildIndex = -1);
  Scene* activeScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene) { activeScene_ = scene; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene* FindScene(const std::string& name) const;

  // Objects -------------------------------------------------------------------------------
  // A new empty object, active, under `parent` (or a root of the active scene).
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  // Marks for destruction at the end of the frame (children too).
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Finds an object by absolute path "/Root/Child" or "Root/Child" in any loaded scene.
  GameObject* FindObject(const std::string& path) const;
  std::vector<GameObject*> RootObjects() const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* root : RootObjects()) {
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* root : RootObjects())
      root->CollectInChildren<T>(out, includeInactive);
    return out;
  }

  // Templates -----------------------------------------------------------------------------
  void AddTemplate(const std::string& name, std::shared_ptr<const TemplateNode> node);
  const TemplateNode* FindTemplate(const std::string& name) const;
  // Builds a copy of a template tree under `parent` (or in the active scene) and wakes it.
  // On a fault (unknown type or field, bad value, dangling reference) nothing is left behind,
  // null is returned and `error` says where.
  GameObject* Instantiate(const TemplateNode& node, GameObject* parent, std::string* error = nullptr);
  GameObject* Instantiate(const std::string& templateName, GameObject* parent, std::string* error = nullptr);
  GameObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                          GameObject* parent, std::string* error = nullptr);
  // Builds a whole scene from root nodes: every object exists before any wakes. With `wake` false
  // the objects stay dormant (no component runs), so content can be checked before the game starts.
  bool BuildScene(Scene& scene, const std::vector<const TemplateNode*>& roots, std::string* error = nullptr,
                  bool wake = true);
  // Builds a template's tree, resolves its references against this world and throws it away
  // without waking anything: true when Instantiate would succeed here.
  bool CheckTemplate(const TemplateNode& node, std::string* error = nullptr);

  // Layer names by number, for masks in content.
  std::vector<std::string> layerNames = std::vector<std::string>(32);
  int LayerFromName(const std::string& layerName) const;

  // The frame driver ------------------------------------------------------------------------
  void RunFrame(double dt);
  // Application pause and resume, and quit: every live component hears it.
  void SetApplicationPaused(bool paused);
  void Quit();
  bool quitRequested = false;
  bool IsRunningFrame() const { return inFrame_; }

  // Services --------------------------------------------------------------------------------
  // One instance per type, made on first use (constructed from the world when it can be).
  template <class S>
  S& Get() {
    auto it = services_.find(std::type_index(typeid(S)));
    if (it != services_.end()) return *static_cast<S*>(it->second.get());
    std::shared_ptr<S> made;
    if constexpr (std::is_constructible_v<S, World&>) {
      made = std::make_shared<S>(*this);
    } else {
      made = std::make_shared<S>();
    }
    S& ref = *made;
    services_[std::type_index(typeid(S))] = std::move(made);
    return ref;
  }
  template <class S>
  S* Find() const {
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  template <class S>
  void Set(std::shared_ptr<S> service) {
    services_[std::type_index(typeid(S))] = std::move(service);
  }

  // Scene components that serve the whole world: the managers of a game scene (the record
  // store, the player, the catalogue, the pools ...), one per type. A manager makes itself the
  // world's T when it wakes; the slot reads null before that and once that component is
  // destroyed, so every world (every test) starts without any.
  template <class T>
  T* Service() const {
    const size_t slot = ServiceIndex<T>();
    Component* c = slot < componentServices_.size() ? componentServices_[slot].get() : nullptr;
    return static_cast<T*>(c);
  }
  // Makes `component` the world's T (null empties the slot).
  template <class T>
  void SetService(T* component) {
    const size_t slot = ServiceIndex<T>();
    if (slot >= componentServices_.size()) componentServices_.resize(slot + 1);
    componentServices_[slot] = static_cast<Component*>(component);
  }

  // Lifecycle plumbing used by GameObject and Component -----------------------------------------
  void OnComponentAttached(Component& component, bool wakeNow);
  void OnActiveChanged(GameObject& object);
  void OnEnabledChanged(Component& component);

  int objectCount() const { return static_cast<int>(objects_.size()); }

 private:
  friend class GameObject;
  void Wake(GameObject& object);   // Awake + OnEnable for a subtree becoming active
  void Sleep(GameObject& object);  // OnDisable for a subtree becoming inactive
  void WakeAll(const std::vector<GameObject*>& batch);
  void TakeParts(Component& c);
  void CallEnable(Component& c);
  void CallDisable(Component& c);
  void Register(Component& c);
  // Puts the components woken since the last call into the lists, in order.
  void MergeRegistered();
  // Takes the components destroyed in this flush out of the lists.
  void UnlistDropped();
  // One of FixedUpdate, Update, LateUpdate on every started, live, enabled component in order,
  // among those whose class has that step.
  void RunStep(int phase, void (Component::*step)());
  void ForEachLive(const std::function<void(Component&)>& fn);
  void RunPendingStarts();
  void FlushDestroyed();
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  GameObject* BuildDormant(const TemplateNode& node, GameObject* parent, Scene* scene,
                           class TemplateContext& ctx);
  // Where an instance's root goes instead of where its template puts it.
  struct RootPlace {
    Vector3 localPosition;
    Quaternion localRotation;
  };
  GameObject* InstantiatePlaced(const TemplateNode& node, GameObject* parent, const RootPlace* place,
                                std::string* error);
  // The template of that name, or null with "unknown template" in `error`.
  const TemplateNode* TemplateNamed(const std::string& name, std::string* error) const;
  void DiscardDormant(GameObject* root);
  GameObject* Adopt(std::unique_ptr<GameObject> object);
  bool Owns(const GameObject* object) const {
    return object->slot_ < objects_.size() && objects_[object->slot_].get() == object;
  }
  std::unique_ptr<GameObject> Release(GameObject* object);
  void TearDown();
  void Detach(GameObject& object);
  std::vector<Component*> ComponentsInTree(GameObject& root) const;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  // Every live object, each knowing its slot: a town adds tens of thousands at start, and a
  // hash map of them cost more than building them.
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Objects destroyed during FlushDestroyed, freed when it ends, so a queued pointer to one of
  // them can still be asked whether it lives.
  std::vector<std::unique_ptr<GameObject>> destroyed_;
  // Woken components: all of them in waking order, then per step (fixed, update, late) those
  // whose class may have that step, in execution order then waking order. A step's list is kept
  // in runs of one execution order each, so a newcomer is added at the end of its run whatever
  // the size of the town; a component whose class has no such step is passed over from its
  // first call and taken out once they make up a good share of the run.
  struct StepRun {
    int order = 0;
    std::vector<Component*> components;
    size_t skipping = 0;  // how many of them have no such step
  };
  // The bit a component's empty default of each step sets.
  static constexpr unsigned char kStepSkipBits[3] = {Component::kSkipsFixedUpdate, Component::kSkipsUpdate,
                                                     Component::kSkipsLateUpdate};
  std::vector<Component*> updateList_;
  std::vector<StepRun> stepLists_[3];
  std::vector<Component*> registered_;         // woken, waiting for MergeRegistered
  std::vector<Component*> dropped_;            // destroyed, waiting for UnlistDropped
  std::vector<GameObject*> wakeBatchScratch_;  // the lists of Wake, Sleep and WakeAll, kept
  std::vector<Component*> wakeComponentsScratch_;
  std::vector<std::weak_ptr<const void>> wakeLivesScratch_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::unordered_map<std::string, std::shared_ptr<const TemplateNode>> templates_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  // Indexed by ServiceIndex<T>(): a number per type, the same in every world.
  std::vector<Ref<Component>> componentServices_;
  static size_t NextServiceIndex();
  template <class T>
  static size_t ServiceIndex() {
    static const size_t index = NextServiceIndex();
    return index;
  }
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool tearingDown_ = false;
  int wakeDepth_ = 0;
  World* previousCurrent_ = nullptr;
};

}  // namespace engine
