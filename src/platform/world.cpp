/*
 * Owns the game objects and drives their lives: creation, waking, the steps of each frame,
 * destruction and building from templates. Woken components are registered first and merged into
 * the step lists before the next step, so the lists do not grow while they are being run. Destroy
 * only marks and queues; FlushDestroyed runs the callbacks and frees at the end of the frame.
 * Callbacks may create, disable or destroy things, so loops around them work on copies and check
 * life tokens. Templates are built dormant and woken only when free of errors.
 */
#include "platform/world.h"

#include <algorithm>

#include "platform/asset_usage.h"
#include "platform/fields.h"
#include "platform/template.h"

namespace engine {

namespace {
// Set by the constructor, MakeCurrent and RunFrame. The destructor puts back the world that was
// current before.
World* currentWorld = nullptr;

int OrderOf(const Component* c) {
  return c->ExecutionOrder();
}

// Stable, by execution order. Batches are mostly a few components: those are sorted in place
// (std::stable_sort takes a buffer from the heap even for two).
void SortByOrder(std::vector<Component*>& list) {
  auto byOrder = [](const Component* a, const Component* b) { return OrderOf(a) < OrderOf(b); };
  if (list.size() > 32) {
    std::stable_sort(list.begin(), list.end(), byOrder);
    return;
  }
  // Insertion sort. upper_bound places an element after its equals, which keeps it stable: orders
  // 0, 5, 0 become 0, 0, 5 with the two zeros in their first order.
  for (auto it = list.begin(); it != list.end(); ++it)
    std::rotate(std::upper_bound(list.begin(), it, *it, byOrder), it, it + 1);
}

// Lists parents before children. An inactive or dying object cuts off its whole branch, even
// children that are active themselves.
void CollectActive(GameObject& object, std::vector<GameObject*>& out) {
  if (!object.activeSelf() || object.IsDestroying()) return;
  out.push_back(&object);
  for (GameObject* child : object.children())
    CollectActive(*child, out);
}

// Includes inactive and dying objects, as destruction has to reach them all.
void CollectAll(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (GameObject* child : object.children())
    CollectAll(*child, out);
}
}  // namespace

GameObject* Scene::FindRoot(const std::string& rootName) const {
  for (GameObject* root : roots) {
    if (root->name == rootName && !root->IsDestroying()) return root;
  }
  return nullptr;
}

World::World() {
  previousCurrent_ = currentWorld;
  currentWorld = this;
  layerNames[0] = "Default";
  layerNames[1] = "TransparentFX";
  layerNames[2] = "Ignore Raycast";
  layerNames[4] = "Water";
  layerNames[5] = "UI";
}

World::~World() {
  // Torn down before the current world changes, so callbacks that ask for the current world still
  // find this one if it was current.
  TearDown();
  if (currentWorld == this) currentWorld = previousCurrent_;
}

size_t World::NextServiceIndex() {
  static size_t next = 0;
  // The counter is shared by all worlds, so an index is not handed out twice.
  return next++;
}

World* World::Current() {
  return currentWorld;
}
void World::MakeCurrent() {
  currentWorld = this;
}

int World::LayerFromName(const std::string& layerName) const {
  for (size_t i = 0; i < layerNames.size(); ++i) {
    if (layerNames[i] == layerName) return static_cast<int>(i);
  }
  return -1;
}

// Scenes and objects ----------------------------------------------------------------------------

Scene* World::CreateScene(const std::string& name, int buildIndex) {
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->buildIndex = buildIndex;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  // The first scene becomes the active one, which receives objects created without a parent.
  if (!activeScene_) activeScene_ = raw;
  return raw;
}

Scene* World::FindScene(const std::string& name) const {
  for (const auto& s : scenes_) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
  GameObject* raw = Adopt(std::make_unique<GameObject>(*this, name));
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(raw);
    // The parent may be inactive, so the child's state in the hierarchy is worked out once the
    // link is made.
    raw->RefreshActive();
  } else {
    if (!activeScene_) CreateScene("Scene");
    raw->scene_ = activeScene_;
    activeScene_->roots.push_back(raw);
  }
  return raw;
}

// Returns a copy, so the caller may create or detach roots while going through it.
std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& s : scenes_) {
    for (GameObject* r : s->roots) {
      if (!r->IsDestroying()) roots.push_back(r);
    }
  }
  return roots;
}

// Takes "/Town/House/Door" apart into the root name "Town" and the rest "House/Door" for Find.
// Several roots may share a name: if the rest is not found under one, the search goes on with the
// next.
GameObject* World::FindObject(const std::string& path) const {
  std::string_view p = path;
  while (!p.empty() && p.front() == '/')
    p.remove_prefix(1);
  const size_t slash = p.find('/');
  const std::string rootName(p.substr(0, slash));
  for (const auto& s : scenes_) {
    for (GameObject* r : s->roots) {
      if (r->name != rootName || r->IsDestroying()) continue;
      if (slash == std::string_view::npos) return r;
      if (GameObject* found = r->Find(p.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

// Unlinks the object from its parent or from its scene's roots, not both. Afterwards no list of
// the tree holds it, so the caller must link it again or release it.
void World::Detach(GameObject& object) {
  if (object.parent_) {
    auto& siblings = object.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
  } else if (object.scene_) {
    auto& roots = object.scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
  }
  object.RefreshActive();
}

// Marks the whole tree at once, so a later Destroy on a descendant returns early, but queues only
// its top. The objects stay in memory until FlushDestroyed.
void World::Destroy(GameObject* object) {
  if (!object || object->destroying_ || tearingDown_ || !Owns(object)) return;
  std::vector<GameObject*> tree;
  CollectAll(*object, tree);
  for (GameObject* o : tree)
    o->destroying_ = true;
  destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->removed_ || tearingDown_) return;
  // Set at once, so the steps pass the component over and a second Destroy does not queue it
  // twice.
  component->removed_ = true;
  componentDestroyQueue_.push_back(component);
}

// A snapshot in tree order, so callbacks may change the tree while the caller goes through it.
std::vector<Component*> World::ComponentsInTree(GameObject& root) const {
  std::vector<GameObject*> tree;
  CollectAll(root, tree);
  std::vector<Component*> out;
  for (GameObject* o : tree) {
    for (const auto& c : o->components_)
      out.push_back(c.get());
  }
  return out;
}

// Lifecycle -----------------------------------------------------------------------------------

void World::Register(Component& c) {
  if (c.registered_) return;
  c.registered_ = true;
  registered_.push_back(&c);
}

// The newcomers are added at the end of their execution order's run in every step's list, in
// waking order: the lists stay in execution order, then waking order, and a component woken in a
// town of thousands costs what it costs in an empty one.
void World::MergeRegistered() {
  if (registered_.empty()) return;
  for (Component* c : registered_) {
    updateList_.push_back(c);
    const int order = OrderOf(c);
    for (auto& runs : stepLists_) {
      // Runs are sorted by order, with one run for each value. With runs 0 and 10, a newcomer of
      // order 5 gets a new run between them.
      auto run = std::lower_bound(runs.begin(), runs.end(), order,
                                  [](const StepRun& r, int o) { return r.order < o; });
      if (run == runs.end() || run->order != order) run = runs.insert(run, StepRun{order, {}, 0});
      run->components.push_back(c);
    }
  }
  registered_.clear();
}

void World::UnlistDropped() {
  if (dropped_.empty()) return;
  // Sorted for the binary search in isDropped, which compares addresses only: a component
  // destroyed on its own is already freed by now.
  std::sort(dropped_.begin(), dropped_.end());
  auto isDropped = [this](Component* c) { return std::binary_search(dropped_.begin(), dropped_.end(), c); };
  std::erase_if(updateList_, isDropped);
  for (int phase = 0; phase < 3; ++phase) {
    const unsigned char skipBit = kStepSkipBits[phase];
    for (StepRun& run : stepLists_[phase]) {
      // isDropped must be asked first, because stepsSkipped_ may not be read from a freed
      // component. Components without this step are removed in the same pass, so the count goes
      // back to zero.
      std::erase_if(run.components,
                    [&](Component* c) { return isDropped(c) || (c->stepsSkipped_ & skipBit) != 0; });
      run.skipping = 0;
    }
  }
  dropped_.clear();
}

// The flag is set before the callback, so switching things from inside OnEnable cannot call it a
// second time. Start is queued once at most, guarded by startPending_.
void World::CallEnable(Component& c) {
  if (c.enableCalled_) return;
  c.enableCalled_ = true;
  c.OnEnable();
  if (!c.started_ && !c.startPending_) {
    c.startPending_ = true;
    pendingStart_.push_back(&c);
  }
}

// Does nothing unless OnEnable came first, so the two callbacks stay paired.
void World::CallDisable(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
}

// An object made in code has no content to name its parts: it takes them from its own children
// as it wakes. Built from content, it has them already.
void World::TakeParts(Component& c) {
  if (c.partsGiven_) return;
  const TypeInfo* info = c.GetTypeInfo();
  if (!info || !info->hasParts) return;
  for (const FieldInfo& field : info->fields) {
    // The null asks for no message: a part missing here goes unreported, unlike in a template.
    if (field.part) field.part->take(&c, *c.gameObject, nullptr);
  }
}

// Wakes a batch in execution order. A new, enabled component gets Awake and then OnEnable before
// the next one's Awake. One that woke earlier only gets OnEnable, and only if it is not enabled
// already.
void World::WakeAll(const std::vector<GameObject*>& batch) {
  // Lists kept between calls (an object switched on and off by an animation allocates nothing);
  // a wake inside this one (from an Awake) takes fresh ones.
  std::vector<Component*> comps;
  // The swap leaves the member empty, so a nested call cannot touch the list in use here.
  comps.swap(wakeComponentsScratch_);
  comps.clear();
  for (GameObject* o : batch) {
    for (const auto& c : o->components_)
      comps.push_back(c.get());
  }
  SortByOrder(comps);
  // Components may be destroyed by earlier Awake calls; only touch ones still attached.
  std::vector<std::weak_ptr<const void>> lives;
  // Taken for the whole batch before the first callback; after that a raw pointer may only be
  // followed once its token has been checked.
  lives.swap(wakeLivesScratch_);
  lives.clear();
  for (Component* c : comps)
    lives.push_back(c->LifeToken());
  ++wakeDepth_;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (lives[i].expired()) continue;
    Component* c = comps[i];
    // An earlier callback may have removed this component or switched its object off.
    if (c->removed_ || !c->gameObject->activeInHierarchy()) continue;
    c->gameObject->awakened_ = true;
    if (!c->awoken_) {
      // Marked first, so a nested wake from Awake does not wake it again. Parts are taken before
      // Awake, which can then use them.
      c->awoken_ = true;
      Register(*c);
      TakeParts(*c);
      c->Awake();
      if (lives[i].expired()) continue;
    }
    // Everything is asked again, since Awake may have disabled or removed the component or
    // switched its object off.
    if (c->enabled_ && !c->removed_ && c->gameObject->activeInHierarchy()) CallEnable(*c);
  }
  --wakeDepth_;
  comps.clear();
  lives.clear();
  // A nested call may have left its own buffer in the member; the larger of the two is kept.
  if (wakeComponentsScratch_.capacity() < comps.capacity()) wakeComponentsScratch_.swap(comps);
  if (wakeLivesScratch_.capacity() < lives.capacity()) wakeLivesScratch_.swap(lives);
}

void World::Wake(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  // The object itself is active in the hierarchy; collect it and its active descendants.
  std::vector<GameObject*> batch;
  batch.swap(wakeBatchScratch_);
  batch.clear();
  batch.push_back(&object);
  for (GameObject* child : object.children_)
    CollectActive(*child, batch);
  WakeAll(batch);
  batch.clear();
  if (wakeBatchScratch_.capacity() < batch.capacity()) wakeBatchScratch_.swap(batch);
}

// The object itself is added without a test, since it is usually the one just switched off.
// Branches below it that were inactive already are asleep and are left out.
void World::Sleep(GameObject& object) {
  std::vector<GameObject*> batch;
  batch.swap(wakeBatchScratch_);
  batch.clear();
  batch.push_back(&object);
  for (GameObject* child : object.children_)
    CollectActive(*child, batch);
  for (GameObject* o : batch) {
    // By index, because an OnDisable that attaches a component would invalidate an iterator.
    for (size_t i = 0; i < o->components_.size(); ++i)
      CallDisable(*o->components_[i]);
  }
  batch.clear();
  if (wakeBatchScratch_.capacity() < batch.capacity()) wakeBatchScratch_.swap(batch);
}

void World::OnComponentAttached(Component& component, bool wakeNow) {
  if (!wakeNow || !component.gameObject->activeInHierarchy()) return;
  // Goes over all components of the object; those already awake and enabled are left as they are
  // by their flags.
  WakeAll({component.gameObject});
}

void World::OnActiveChanged(GameObject& object) {
  if (object.activeInHierarchy()) {
    Wake(object);
  } else {
    Sleep(object);
  }
}

void World::OnEnabledChanged(Component& component) {
  // Before waking, only enabled_ matters, and WakeAll reads it when the time comes.
  if (!component.awoken_ || !component.gameObject->activeInHierarchy()) return;
  if (component.enabled_) {
    CallEnable(component);
  } else {
    CallDisable(component);
  }
}

// A Start may wake components that need a Start of their own. They run in the next round of the
// same call, up to 16 rounds; what is left stays queued for the next call.
void World::RunPendingStarts() {
  for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Component* a, const Component* b) { return OrderOf(a) < OrderOf(b); });
    std::vector<std::weak_ptr<const void>> lives;
    for (Component* c : batch)
      lives.push_back(c->LifeToken());
    for (size_t i = 0; i < batch.size(); ++i) {
      if (lives[i].expired()) continue;
      Component* c = batch[i];
      // Cleared before the tests below, so that a component passed over can be queued again by its
      // next OnEnable.
      c->startPending_ = false;
      if (c->started_ || c->removed_) continue;
      // Disabled since it was enabled: Start waits for the next OnEnable.
      if (!c->enableCalled_ || !c->isActiveAndEnabled()) continue;
      // Set before the call, so that being switched off and on inside Start does not queue a
      // second one.
      c->started_ = true;
      c->Start();
    }
  }
}

// Destruction -----------------------------------------------------------------------------------

void World::DestroyComponentNow(Component* component) {
  GameObject* owner = component->gameObject;
  if (owner->activeInHierarchy()) CallDisable(*component);
  if (component->awoken_) component->OnDestroy();
  scheduler.Cancel(component);
  component->Expire();
  if (component->registered_) dropped_.push_back(component);
  std::erase(registered_, component);
  std::erase(pendingStart_, component);
  auto& list = owner->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
  // Frees the component, so nothing may use the pointer after this.
  if (it != list.end()) list.erase(it);
}

void World::DestroyNow(GameObject* object) {
  // The object may have gone already with a parent that was queued before it.
  if (!Owns(object)) return;
  // The whole tree hears OnDisable before anything in it hears OnDestroy.
  if (object->activeInHierarchy()) Sleep(*object);
  std::vector<GameObject*> tree;
  CollectAll(*object, tree);
  for (GameObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) c->OnDestroy();
    }
  }
  // OnDestroy may have added children; collect again before freeing.
  tree.clear();
  CollectAll(*object, tree);
  Detach(*object);
  for (GameObject* o : tree) {
    for (const auto& c : o->components_) {
      scheduler.Cancel(c.get());
      c->Expire();
      if (c->registered_) dropped_.push_back(c.get());
      std::erase(registered_, c.get());
      std::erase(pendingStart_, c.get());
      // A component queued on its own would otherwise leave a dangling pointer in the queue.
      std::erase(componentDestroyQueue_, c.get());
    }
    o->Expire();
  }
  // Kept in destroyed_ for now: the memory must last until the step lists have dropped these
  // components.
  for (GameObject* o : tree)
    destroyed_.push_back(Release(o));
}

GameObject* World::Adopt(std::unique_ptr<GameObject> object) {
  // Each object knows its place in objects_, which lets Release find it without a search.
  object->slot_ = objects_.size();
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

// Fills the gap with the last object, so removal takes constant time but objects_ keeps no order.
// Releasing slot 1 of five moves the object in slot 4 to slot 1 and updates its slot_.
std::unique_ptr<GameObject> World::Release(GameObject* object) {
  const size_t slot = object->slot_;
  std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
  if (slot + 1 != objects_.size()) {
    objects_[slot] = std::move(objects_.back());
    objects_[slot]->slot_ = slot;
  }
  objects_.pop_back();
  // No real index, so the object no longer points at a slot that now belongs to another.
  owned->slot_ = SIZE_MAX;
  return owned;
}

void World::FlushDestroyed() {
  // OnDestroy may destroy more, which the next round picks up. After 64 rounds the rest stays
  // queued for the next flush.
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
    std::vector<Component*> components;
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      // Skip components whose object went away with an object destroyed this frame.
      if (Owns(c->gameObject) && !c->gameObject->destroying_) DestroyComponentNow(c);
    }
    // Taken after the components are done, so objects destroyed by their callbacks go in the same
    // round.
    std::vector<GameObject*> objects;
    objects.swap(destroyQueue_);
    for (GameObject* o : objects)
      DestroyNow(o);
  }
  // Before the destroyed are freed: a freed address taken again by a new component is only ever
  // in registered_, never in the lists.
  UnlistDropped();
  destroyed_.clear();
}

void World::TearDown() {
  // From here on Destroy does nothing, so callbacks cannot queue work that would never be flushed.
  tearingDown_ = true;
  // Everything still alive hears OnDisable and OnDestroy, so class-wide instances are released.
  for (auto& scene : scenes_) {
    // A copy, because a callback may add or detach roots.
    for (GameObject* root : std::vector<GameObject*>(scene->roots)) {
      if (root->activeInHierarchy()) Sleep(*root);
    }
  }
  for (auto& scene : scenes_) {
    for (GameObject* root : std::vector<GameObject*>(scene->roots)) {
      for (Component* c : ComponentsInTree(*root)) {
        if (c->awoken_) c->OnDestroy();
      }
    }
  }
  tweens.KillAll();
  // All tokens expire before anything is freed, so a destructor that looks at another object sees
  // it as gone.
  for (const auto& owned : objects_) {
    for (const auto& c : owned->components_)
      c->Expire();
    owned->Expire();
  }
  // These lists hold raw pointers and are emptied before their components are freed.
  updateList_.clear();
  for (auto& runs : stepLists_)
    runs.clear();
  registered_.clear();
  dropped_.clear();
  pendingStart_.clear();
  objects_.clear();
  destroyed_.clear();
  scenes_.clear();
  services_.clear();
  componentServices_.clear();
}

// Frames ----------------------------------------------------------------------------------------

void World::RunFrame(double dt) {
  World* previous = currentWorld;
  currentWorld = this;
  inFrame_ = true;
  clock.Advance(dt);

  RunPendingStarts();
  // A long pause counts for a third of a second at most. With a fixedDeltaTime of 0.02, a frame of
  // 0.05 makes two steps and leaves 0.01 for the next; a frame of 2 seconds from an empty
  // accumulator makes 16.
  fixedAccumulator_ += std::min(dt, 0.3333);
  int steps = 0;
  // The small tolerance keeps rounding from delaying a step that is due. Time beyond 20 steps
  // stays in the accumulator.
  while (fixedAccumulator_ + 1e-9 >= clock.fixedDeltaTime && steps < 20) {
    fixedAccumulator_ -= clock.fixedDeltaTime;
    ++steps;
    RunStep(0, &Component::FixedUpdate);
    afterFixedStep.Invoke();
    RunPendingStarts();
  }

  beforeUpdate.Invoke();
  // Handlers of beforeUpdate may create objects; this gives them their Start before the first
  // Update.
  RunPendingStarts();
  RunStep(1, &Component::Update);
  scheduler.Run(clock.time);
  tweens.Update(dt);
  RunStep(2, &Component::LateUpdate);
  // Comes before endOfFrame, so its handlers find destroyed objects already gone. What they
  // destroy themselves waits for the next frame's flush.
  FlushDestroyed();
  endOfFrame.Invoke();
  inFrame_ = false;
  // With no world current before, this one stays current after the frame.
  currentWorld = previous ? previous : this;
}

void World::RunStep(int phase, void (Component::*step)()) {
  MergeRegistered();
  // Components woken during the step wait for the next one. Destruction waits for the frame's
  // end, so every listed component lives through the step.
  const unsigned char skipBit = kStepSkipBits[phase];
  // The runs are in ascending order, so walking them in turn calls the components in execution
  // order.
  for (StepRun& run : stepLists_[phase]) {
    std::vector<Component*>& list = run.components;
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i];
      if ((c->stepsSkipped_ & skipBit) != 0 || !c->started_ || c->removed_ || !c->isActiveAndEnabled())
        continue;
      (c->*step)();
      // The bit was clear before the call, so it was set during it. From now on the test above
      // passes this component over, which means it is counted once.
      if ((c->stepsSkipped_ & skipBit) != 0) ++run.skipping;
    }
    // Taken out in one pass once an eighth of the run has no such step: a pass per newcomer
    // would cost the whole run each time something wakes.
    if (run.skipping > 0 && run.skipping * 8 >= list.size()) {
      // In a run of 40 this happens at the fifth, as 5 * 8 >= 40.
      std::erase_if(list, [skipBit](const Component* c) { return (c->stepsSkipped_ & skipBit) != 0; });
      run.skipping = 0;
    }
  }
}

void World::ForEachLive(const std::function<void(Component&)>& fn) {
  // Quit may come from inside a step: the lists are read here, not merged. Every woken
  // component in execution order, then waking order; those not merged yet last.
  std::vector<Component*> order(updateList_);
  std::stable_sort(order.begin(), order.end(),
                   [](const Component* a, const Component* b) { return OrderOf(a) < OrderOf(b); });
  order.insert(order.end(), registered_.begin(), registered_.end());
  // All tokens are taken before the first call, because fn may free components further along.
  std::vector<std::pair<Component*, std::weak_ptr<const void>>> live;
  for (Component* c : order)
    live.emplace_back(c, c->LifeToken());
  for (auto& [c, life] : live) {
    if (!life.expired() && !c->removed_) fn(*c);
  }
}

void World::SetApplicationPaused(bool paused) {
  ForEachLive([paused](Component& c) {
    // Only active and enabled components hear of a pause, while Quit tells every woken one.
    if (c.isActiveAndEnabled()) c.OnApplicationPause(paused);
  });
}

void World::Quit() {
  ForEachLive([](Component& c) { c.OnApplicationQuit(); });
  quitRequested = true;
}

// Templates -------------------------------------------------------------------------------------

void World::AddTemplate(const std::string& name, std::shared_ptr<const TemplateNode> node) {
  // Replaces a template of the same name. That may free the old node, so pointers from
  // FindTemplate should not be kept across this call.
  templates_[name] = std::move(node);
}

const TemplateNode* World::FindTemplate(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

namespace {
std::string Where(const TemplateNode& node, const GameObject* object) {
  std::string where = node.source.empty() ? std::string() : node.source + ": ";
  return where + "object \"" + object->Path() + "\"";
}
}  // namespace

// Carries the state of one build: the place being read, the errors so far, and the work that has
// to wait for the whole tree. It stores pointers into the template nodes and their type
// information, so those must outlive it. The order is At, a read, Note for each field, then
// ResolveDeferred once at the end.
class TemplateContext final : public FieldContext {
 public:
  explicit TemplateContext(World& world) : world_(world) {}

  // A leading slash searches the whole world; other paths start from the object being built.
  GameObject* ResolveObject(const std::string& path) override {
    if (!path.empty() && path.front() == '/') return world_.FindObject(path);
    return self ? self->Find(path) : nullptr;
  }
  bool HasTemplate(const std::string& name) override { return world_.FindTemplate(name) != nullptr; }
  void Defer(std::function<void()> fn) override {
    // The current place is stored along with the function, since by the time it runs the context
    // has moved on to other fields.
    deferred_.push_back({self, node, object, type, field, std::move(fn)});
  }
  void NoteAsset(const char* kind, const std::string& name) override {
    // Names are recorded only if the world has an AssetUsage. Every kind other than "sprite" goes
    // to the clips.
    if (AssetUsage* usage = world_.Find<AssetUsage>()) {
      (std::string_view(kind) == "sprite" ? usage->sprites : usage->clips).insert(name);
    }
  }

  // Runs one field read and keeps its error with the place it came from.
  void Note(bool ok) {
    // A read that returns true but leaves an error text still counts as failed.
    if (!ok || !error.empty()) {
      errors.push_back(Location() + ": " + (error.empty() ? std::string("invalid value") : error));
    }
    error.clear();
  }
  // A part content names no path for: taken by its own once the tree is there.
  void AddPart(const TemplateNode& at, GameObject* holder, Component* owner, const std::string& ownerType,
               const FieldInfo& part) {
    parts_.push_back({&at, holder, owner, &ownerType, &part});
  }
  void ResolveDeferred() {
    for (auto& d : deferred_) {
      // Puts back the place where the read was deferred, so relative paths and error messages
      // refer to the right object.
      self = d.self;
      node = d.node, object = d.object, type = d.type, field = d.field;
      error.clear();
      d.fn();
      Note(true);
    }
    deferred_.clear();
    // The message is made only for a part that is not there.
    for (const Part& p : parts_) {
      std::string why;
      // Tried after the deferred reads. A missing part is an error only when it is required.
      if (p.field->part->take(p.owner, *p.object, &why) || !p.field->part->required) continue;
      errors.push_back(Where(*p.node, p.object) + ", " + *p.type + "." + p.field->name + ": " + why);
    }
    parts_.clear();
  }

  // Where the value being read is: the object of a template node, its component type and field
  // (each when known). Spelled out only for a message or a deferred read, not for every field.
  void At(const TemplateNode& n, const GameObject& o, const std::string* componentType = nullptr,
          const std::string* fieldName = nullptr) {
    node = &n;
    object = &o;
    type = componentType;
    field = fieldName;
  }
  std::string Location() const {
    if (!node || !object) return {};
    std::string where = Where(*node, object);
    if (type) where += ", " + *type;
    if (type && field) where += "." + *field;
    return where;
  }

  std::vector<std::string> errors;

 private:
  // A read run once the tree is there, with the place it came from (spelled out only for a message).
  struct Deferred {
    GameObject* self;
    const TemplateNode* node;
    const GameObject* object;
    const std::string* type;
    const std::string* field;
    std::function<void()> fn;
  };
  struct Part {
    const TemplateNode* node;
    GameObject* object;
    Component* owner;
    const std::string* type;
    const FieldInfo* field;
  };
  std::vector<Part> parts_;
  World& world_;
  std::vector<Deferred> deferred_;
  const TemplateNode* node = nullptr;
  const GameObject* object = nullptr;
  const std::string* type = nullptr;
  const std::string* field = nullptr;
};

// Builds a node and its children without calling any lifecycle callback. Errors are collected and
// building goes on, so the caller must run ResolveDeferred, look at ctx.errors and then either
// wake the tree or discard it.
GameObject* World::BuildDormant(const TemplateNode& node, GameObject* parent, Scene* scene,
                                TemplateContext& ctx) {
  GameObject* object = Adopt(std::make_unique<GameObject>(*this, node.name));
  object->activeSelf_ = node.active;
  object->tag = node.tag;
  object->layer = node.layer;
  object->transform.localPosition = node.position;
  object->transform.localRotation = node.rotation;
  object->transform.localScale = node.scale;
  if (parent) {
    object->parent_ = parent;
    object->scene_ = parent->scene_;
    parent->children_.push_back(object);
  } else {
    object->scene_ = scene;
    scene->roots.push_back(object);
  }
  // Needs activeSelf_ and the parent link set above. The children then take their state from this
  // object in turn.
  object->RefreshActive();
  for (const ComponentSpec& described : node.components) {
    // The type found is remembered in the node, so later builds skip the lookup. The name is
    // compared in case the specification has changed since.
    if (!described.boundType || described.boundType->name != described.type)
      described.boundType = TypeRegistry::Global().Find(described.type);
    const TypeInfo* info = described.boundType;
    ctx.At(node, *object);
    if (!info) {
      ctx.errors.push_back(ctx.Location() + ": unknown component \"" + described.type + "\"");
      continue;
    }
    if (!info->create) {
      ctx.errors.push_back(ctx.Location() + ": component \"" + described.type + "\" cannot be created");
      continue;
    }
    Component* component = object->AttachComponent(info->create(), false);
    // Written directly, so no enable callback fires; WakeAll reads it later. partsGiven_ keeps
    // TakeParts away, because the context handles the parts here.
    component->enabled_ = described.enabled;
    component->partsGiven_ = true;
    ctx.self = object;
    if (!described.fields.is_object()) {
      ctx.At(node, *object, &described.type);
      ctx.errors.push_back(ctx.Location() + ": fields must be an object");
      continue;
    }
    // Remembers the field for each position in the object. `index` has to move along with `it`,
    // also after an unknown field, which is why both advance in the loop header.
    described.boundFields.resize(described.fields.size());
    size_t index = 0;
    for (auto it = described.fields.begin(); it != described.fields.end(); ++it, ++index) {
      ctx.At(node, *object, &described.type, &it.key());
      const FieldInfo*& bound = described.boundFields[index];
      if (!bound || bound->name != it.key()) bound = info->FindField(it.key());
      const FieldInfo* field = bound;
      if (!field) {
        ctx.errors.push_back(ctx.Location() + ": unknown field");
        continue;
      }
      ctx.Note(field->read(component, it.value(), ctx));
    }
    // The parts content names no path for are taken by their own, once the tree is there.
    if (!info->hasParts || node.skeleton) continue;
    for (const FieldInfo& field : info->fields) {
      // A part that content does name was read as an ordinary field above.
      if (field.part && !described.fields.contains(field.name))
        ctx.AddPart(node, object, component, described.type, field);
    }
  }
  for (const TemplateNode& child : node.children)
    BuildDormant(child, object, scene, ctx);
  return object;
}

// For trees that never woke: nothing was registered or told to wake, so there are no callbacks to
// call and no step lists to clean.
void World::DiscardDormant(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectAll(*root, tree);
  Detach(*root);
  for (GameObject* o : tree) {
    for (const auto& c : o->components_)
      c->Expire();
    o->Expire();
  }
  // The returned owner is dropped at once, which frees the object here and not at the end of the
  // frame.
  for (GameObject* o : tree)
    Release(o);
}

GameObject* World::Instantiate(const TemplateNode& node, GameObject* parent, std::string* error) {
  return InstantiatePlaced(node, parent, nullptr, error);
}

GameObject* World::InstantiatePlaced(const TemplateNode& node, GameObject* parent, const RootPlace* place,
                                     std::string* error) {
  if (!activeScene_ && !parent) CreateScene("Scene");
  TemplateContext ctx(*this);
  Scene* scene = parent ? parent->scene_ : activeScene_;
  GameObject* root = BuildDormant(node, parent, scene, ctx);
  // Overrides the template's position and rotation but leaves its scale.
  if (place) {
    root->transform.localPosition = place->localPosition;
    root->transform.localRotation = place->localRotation;
  }
  // Has to run before the errors are checked, as deferred reads and missing parts add their own.
  ctx.ResolveDeferred();
  if (!ctx.errors.empty()) {
    if (error) *error = ctx.errors.front();
    DiscardDormant(root);
    return nullptr;
  }
  // Does nothing if the root is inactive in the hierarchy; it then wakes when it is switched on.
  Wake(*root);
  return root;
}

const TemplateNode* World::TemplateNamed(const std::string& name, std::string* error) const {
  const TemplateNode* node = FindTemplate(name);
  if (!node && error) *error = "unknown template \"" + name + "\"";
  return node;
}

GameObject* World::Instantiate(const std::string& templateName, GameObject* parent, std::string* error) {
  const TemplateNode* node = TemplateNamed(templateName, error);
  return node ? Instantiate(*node, parent, error) : nullptr;
}

GameObject* World::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                               GameObject* parent, std::string* error) {
  const TemplateNode* node = TemplateNamed(templateName, error);
  if (!node) return nullptr;
  // Placed before it wakes, so Awake and OnEnable see the final position; the template's tree
  // itself is not copied for that.
  RootPlace place;
  // The given position and rotation are in world space and are turned into the parent's. Under an
  // unturned, unscaled parent at (10,0,0), a position of (12,0,0) becomes (2,0,0).
  place.localPosition = parent ? parent->transform.InverseTransformPoint(position) : position;
  place.localRotation = parent ? (parent->transform.rotation().Inverse() * rotation).Normalized() : rotation;
  return InstantiatePlaced(*node, parent, &place, error);
}

bool World::BuildScene(Scene& scene, const std::vector<const TemplateNode*>& roots, std::string* error,
                       bool wake) {
  // One context serves all roots, so a deferred read in one root can find an object in another
  // that is built later.
  TemplateContext ctx(*this);
  std::vector<GameObject*> built;
  for (const TemplateNode* node : roots)
    built.push_back(BuildDormant(*node, nullptr, &scene, ctx));
  ctx.ResolveDeferred();
  if (!ctx.errors.empty()) {
    if (error) *error = ctx.errors.front();
    // All or nothing: a single error removes every root built here.
    for (GameObject* root : built)
      DiscardDormant(root);
    return false;
  }
  if (!wake) return true;
  // All roots wake in one batch, so execution order holds across the scene and not just within
  // each root. With `wake` false the caller has to wake them.
  std::vector<GameObject*> batch;
  for (GameObject* root : built)
    CollectActive(*root, batch);
  WakeAll(batch);
  return true;
}

// A trial build in the active scene: everything is read and resolved as for a real instance, then
// discarded without waking. It can leave a new scene behind if there was none.
bool World::CheckTemplate(const TemplateNode& node, std::string* error) {
  if (!activeScene_) CreateScene("Scene");
  TemplateContext ctx(*this);
  GameObject* root = BuildDormant(node, nullptr, activeScene_, ctx);
  ctx.ResolveDeferred();
  DiscardDormant(root);
  if (ctx.errors.empty()) return true;
  if (error) *error = ctx.errors.front();
  return false;
}

}  // namespace engine
