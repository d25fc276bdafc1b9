/*
 * Runs a creature on two tracks that meet in the eating and done flags. Wandering is a state
 * machine in status, advanced by a repeating timer, while the feeding is a TimedProcess bound to
 * the creature's record, whose callbacks set the flags and the pop-ups. Start loads the record and
 * binds the process before either track begins. Taps and feedings cancel the wander timers, put
 * status back to IDLE and start them again, and eating, finishing and collecting each store the
 * record through SaveData.
 */
#include "creatures/creature_ai.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/inventory.h"
#include "core/object_pooler.h"
#include "core/products.h"
#include "core/records/data_manager.h"
#include "creatures/creature_center.h"
#include "creatures/nft.h"
#include "creatures/walking.h"
#include "platform/anim/animator.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/nav/navigation.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/farming_ui.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/item.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"
#include "world/camera_controller.h"
#include "world/select_controller.h"

namespace {
// These strings are the keys under which timers are started and cancelled, so an Invoke and its
// CancelInvoke must use the same one.
constexpr const char* kStepMethod = "Process";
constexpr const char* kLookAroundMethod = "LookAround";
constexpr const char* kSleepMethod = "Sleep";
constexpr const char* kHungryMethod = "ShowHungryPopup";
const engine::Vector3 kFacing{0, -135, 0};

FarmingUI* Farming(const engine::World& world) {
  UIController* ui = UIController::Of(world);
  return ui ? ui->Screen<FarmingUI>() : nullptr;
}

void ClearSelect(const engine::World& world) {
  if (SelectController* select = world.Service<SelectController>()) select->ClearSelect();
}

bool PanelsHoldTaps(const engine::World& world) {
  UIController* ui = UIController::Of(world);
  return ui && ui->BuildingOrConstructionShown();
}

}  // namespace

// The HUD -----------------------------------------------------------------------------------

void CreatureHUD::Describe(engine::Fields<CreatureHUD>& f) {
  f.part("nameText", &CreatureHUD::nameText, "FeedPanel/Content/NameText");
  f.part("amountText", &CreatureHUD::amountText, "FeedPanel/AlgaePanel/Amount");
  f.part("hungryPopup", &CreatureHUD::hungryPopup, "HungryPopup");
  f.part("eggPopup", &CreatureHUD::eggPopup, "EggPopup");
  f.part("sleepPopup", &CreatureHUD::sleepPopup, "SleepPopup");
  f.part("feedPanel", &CreatureHUD::feedPanel, "FeedPanel");
  f.part("infoUI", &CreatureHUD::infoUI, "InfoPanel");
}

void CreatureHUD::SetContent(const std::string& name, int amount) {
  if (engine::Text* t = nameText.get()) t->text = name;
  int held = 0;
  if (Inventory* inventory = world().Service<Inventory>()) held = inventory->HeldAmount(kAlgaeProduct);
  if (engine::Text* t = amountText.get()) t->text = std::to_string(held) + "/" + std::to_string(amount);
}

engine::GameObject* CreatureHUD::EggPopup() const {
  return eggPopup ? eggPopup->gameObject : nullptr;
}

// The tween ids carry the element's instance id, so a fade of one pop-up does not stop that of
// another. Show ends a running hide first, since that one would go on to deactivate the element
// when it completes.
void CreatureHUD::Show(engine::CanvasGroup* element) {
  if (!element) return;
  const std::string id = std::to_string(element->GetInstanceID());
  world().tweens.Kill("HideHUD_" + id);
  element->gameObject->SetActive(true);
  engine::TweenAlpha(*element, 1, kFadeSeconds)->SetId("ShowHUD_" + id);
}

void CreatureHUD::Hide(engine::CanvasGroup* element) {
  if (!element) return;
  const std::string id = std::to_string(element->GetInstanceID());
  world().tweens.Kill("ShowHUD_" + id);
  if (!element->gameObject->activeSelf()) return;
  // The callback holds a Ref and tests it, because the element may be destroyed before the fade
  // ends.
  engine::Ref<engine::CanvasGroup> ref = element;
  engine::TweenAlpha(*element, 0, kFadeSeconds)->SetId("HideHUD_" + id).OnComplete([ref] {
    if (ref) ref->gameObject->SetActive(false);
  });
}

// The creature ----------------------------------------------------------------------------------

void CreatureAI::Describe(engine::Fields<CreatureAI>& f) {
  SelectableObject::DescribeBase(f);
  f.add("name", &CreatureAI::name);
  f.add("totalSeconds", &CreatureAI::totalSeconds);
  f.add("algaeAmount", &CreatureAI::algaeAmount);
  f.add("defaultAttributes", &CreatureAI::defaultAttributes);
  f.add("points", &CreatureAI::points);
  f.add("sfx", &CreatureAI::sfx);
  f.part("hud", &CreatureAI::hud, "HUD");
  f.part("round", &CreatureAI::round, "Round", engine::Part::Optional);
  f.part("plantRenderer", &CreatureAI::plantRenderer, "Plant", engine::Part::Optional);
  f.property("status", [](const CreatureAI& c) { return c.status; });
  f.property("moving", [](const CreatureAI& c) { return c.moving; });
  f.property("eating", [](const CreatureAI& c) { return c.eating; });
  f.property("done", [](const CreatureAI& c) { return c.done; });
  f.property("nickname", [](const CreatureAI& c) { return c.Nickname(); });
  f.property("attributes", [](const CreatureAI& c) { return c.Attributes(); });
  f.property("productName", [](const CreatureAI& c) { return c.ProductName(); });
  f.property("recordId", [](const CreatureAI& c) { return c.RecordId(); });
  f.method("Eating", &CreatureAI::Eating);
  f.method("Collecting", &CreatureAI::Collecting);
  f.method("Complete", &CreatureAI::Complete);
  f.method("SkipEating", &CreatureAI::SkipEating);
  f.method("CheckProcess", &CreatureAI::CheckProcess);
  f.method("Process", &CreatureAI::Process);
  f.method("LookAround", &CreatureAI::LookAround);
  f.method("Sleep", &CreatureAI::Sleep);
  f.method("WakeUp", &CreatureAI::WakeUp);
  f.method("ShowHungryPopup", &CreatureAI::ShowHungryPopup);
  f.method("Trigger", &CreatureAI::Trigger);
}

// Climbs two levels, from the creature to its container and from there to the building, as in the
// center's "creatures/CreatureAI" path. The result is null when either level or the component is
// absent.
CreatureCenter* CreatureAI::homeCenter() const {
  engine::GameObject* container = gameObject->parent();
  engine::GameObject* building = container ? container->parent() : nullptr;
  return building ? building->GetComponent<CreatureCenter>() : nullptr;
}

// For a center named "Reef" and the name "CreatureAI-2" this gives "Creature_Reef-CreatureAI-2".
// The creatures of one center need different name fields, or they would share a record.
std::string CreatureAI::RecordId() const {
  const CreatureCenter* center = homeCenter();
  return "Creature_" + (center ? center->UniqueName() : std::string()) + "-" + name;
}

std::string CreatureAI::Attributes() const {
  return data && data->attributes ? *data->attributes : std::string();
}

std::string CreatureAI::Nickname() const {
  return data && data->nickname ? *data->nickname : std::string();
}

std::string CreatureAI::ProductName() const {
  const std::string stored = data && data->productName ? *data->productName : std::string();
  if (stored.empty()) return "Fruit";
  const Products* catalogue = world().Service<Products>();
  if (catalogue && !catalogue->FindProduct(stored)) return "Fruit";
  return stored;
}

void CreatureAI::Awake() {
  SelectableObject::Awake();
  if (!character) character = GetComponent<engine::CharacterController>();
  if (!m_Animator) m_Animator = GetComponentInChildren<engine::Animator>(true);
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
  if (!tokenController) tokenController = GetComponentInChildren<NFTLoader>(true);
}

void CreatureAI::Start() {
  LoadData();
  // Facing is set by this code, for example by the turn to kFacing, so the agent must not rotate
  // the creature along its path.
  if (engine::NavMeshAgent* a = agent.get()) a->updateRotation = false;
  // OnEnable does nothing until started_ is set, so the flag comes first and the call is made by
  // hand once the record and the process are ready.
  started_ = true;
  OnEnable();
}

// The record is fetched and repaired only while data is null, but the process is bound and its
// callbacks set on each call. That lets CustomizeCreatureToken load early and Start call this
// again.
void CreatureAI::LoadData() {
  if (!data) {
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetCreatureTokenData(RecordId());
    } else {
      made_ = std::make_unique<DataStructures::CreatureTokenData>(RecordId());
      data = made_.get();
    }
    // An edited save may leave out the feeding or hold numbers the game never writes.
    if (!data->Process) {
      engine::Log::Line("Creature " + RecordId() + ": no feeding in its record, starts hungry");
      data->Process = std::make_unique<DataStructures::ProcessData>(RecordId(), false);
    }
    // EXP is compared with itself to catch NaN, which equals nothing and would pass the test for
    // below zero.
    if (data->Level < 1 || data->EXP < 0 || !(data->EXP == data->EXP)) {
      engine::Log::Line("Creature " + RecordId() + ": level or experience out of range, reset");
      // Each value is mended by itself: Level 0 with EXP 20 becomes 1 and 20, while Level 7 with
      // EXP -4 or NaN becomes 7 and 0.
      data->Level = std::max(data->Level, 1);
      data->EXP = data->EXP >= 0 ? data->EXP : 0;
    }
    if (data->productName && !data->productName->empty() && ProductName() != *data->productName)
      engine::Log::Line("Creature " + RecordId() + ": unknown product \"" + *data->productName +
                        "\", lays Fruit");
  }
  // The process works on the record's own ProcessData, so it must be bound again whenever data
  // changes to another record, as SaveData does.
  process.Bind(*this, data->Process.get());
  process.duration = totalSeconds;
  process.freeDuration = totalSeconds;
  // Each callback sets both flags, so eating and done are not left true together: neither for
  // hungry, eating alone while running, done alone for the egg.
  process.onIdle = [this] {
    eating = false;
    done = false;
    if (CreatureHUD* h = hud.get()) h->ShowHungryPopup();
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool) {
    if (CreatureHUD* h = hud.get(); h && h->infoUI) h->infoUI->SetContent(elapsed, seconds, false);
    eating = true;
    done = false;
  };
  process.onFinish = [this] { FinishEating(); };
  Invoke(
      "LoadAttributeToObject", [this] { LoadAttributeToObject(); }, 0.1f);
}

void CreatureAI::SaveData() {
  if (!data) return;
  if (DataManager* store = world().Service<DataManager>()) {
    // The store returns the record to use from now on. Both data and the process move to it
    // together, so that they cannot work on different records.
    data = store->SaveData(data, RecordKeys::kCreatureTokens, RecordId());
    process.Bind(*this, data->Process.get());
  }
}

void CreatureAI::LoadAttributeToObject() {
  NFTLoader* loader = tokenController.get();
  const std::string look = Attributes();
  if (!loader || look.empty()) return;
  if (!loader->LoadNFTUsingDNA(look, false)) {
    engine::Log::Line("Creature " + RecordId() + ": its look cannot be read, shown as the default one");
    loader->LoadNFTUsingDNA(defaultAttributes, false);
  }
}

void CreatureAI::OnEnable() {
  if (!started_) return;
  StartSteps(0);
  process.StartPolling();
}

void CreatureAI::OnDisable() {
  if (engine::GameObject* r = round.get()) r->SetActive(false);
  CancelInvoke(kStepMethod);
  process.StopPolling();
}

void CreatureAI::StartSteps(float delay) {
  InvokeRepeating(
      kStepMethod, [this] { Process(); }, delay, kStepSeconds);
}

// The sleep timer goes too; otherwise a creature tapped while crouching would still fall asleep
// when the old 15 seconds ran out.
void CreatureAI::CancelSteps() {
  CancelInvoke(kLookAroundMethod);
  CancelInvoke(kStepMethod);
  CancelInvoke(kSleepMethod);
}

void CreatureAI::FixedUpdate() {
  if (!moving || !agent || !character) return;
  WalkStep(*agent, *character, spriteRenderer.get(), world().clock.fixedDeltaTime);
}

// IDLE and WALK clear both flags. The animator learns of a new status only here, so this must
// follow a change of status.
void CreatureAI::SetFlags() {
  if (engine::Animator* anim = m_Animator.get()) {
    anim->SetBool("Crouch", status == EStatus::CROUCH);
    anim->SetBool("Sleep", status == EStatus::SLEEP);
  }
}

// Takes one step of the wandering and draws the next state. From IDLE it always leaves, with a
// draw of 0 for CROUCH and anything else for WALK; from WALK it may stay.
void CreatureAI::Process() {
  engine::Random& random = world().random;
  const auto walkStep = [&] {
    // A draw of 0 or 1 gives CROUCH, 2 to 6 gives WALK and anything higher IDLE.
    const int r = random.Range(0, 10);
    status = r <= 1 ? EStatus::CROUCH : r <= 6 ? EStatus::WALK : EStatus::IDLE;
    moving = false;
  };
  switch (status) {
    case EStatus::IDLE:
      status = random.Range(0, 10) == 0 ? EStatus::CROUCH : EStatus::WALK;
      moving = false;
      break;
    case EStatus::WALK:
      walkStep();
      break;
    case EStatus::CROUCH:
      // A creature that is eating or holds an egg draws a new state at its next step; only a
      // hungry one goes on to look around and sleep.
      if (eating || done) {
        walkStep();
      } else {
        // The step timer ends here and two others take over. LookAround fires 3 and 10 seconds
        // later, and Sleep at 15 cancels the one due at 17. The early return also keeps the turn
        // to kFacing from running a second time.
        CancelInvoke(kStepMethod);
        InvokeRepeating(
            kLookAroundMethod, [this] { LookAround(); }, kLookAroundDelay, kLookAroundEvery);
        Invoke(
            kSleepMethod, [this] { Sleep(); }, kSleepAfter);
        SetFlags();
        return;
      }
      break;
    case EStatus::SLEEP:
      SetFlags();
      return;
  }
  if (status == EStatus::WALK) {
    Move();
  } else if (status == EStatus::CROUCH) {
    engine::RotateTo(transform(), kFacing, 0.5f);
  }
  SetFlags();
}

void CreatureAI::Move() {
  moving = true;
  if (points.empty()) return;
  // Range must leave out its upper bound here: with 4 points it may give 0 to 3.
  const auto i = static_cast<size_t>(world().random.Range(0, static_cast<int>(points.size())));
  // The points are laid out around the creature's home, wherever the center stands.
  const CreatureCenter* home = homeCenter();
  // Without a home center the origin is zero and the points count as world positions.
  const engine::Vector3 origin = home ? home->transform().position() : engine::Vector3{};
  if (engine::NavMeshAgent* a = agent.get()) {
    // TurnToCamera leaves the agent stopped, so it has to be released before it will walk.
    a->isStopped = false;
    a->SetDestination(origin + points[i]);
  }
}

void CreatureAI::LookAround() {
  if (engine::Animator* anim = m_Animator.get()) anim->SetTrigger("LookAround");
}

void CreatureAI::Sleep() {
  CancelInvoke(kLookAroundMethod);
  status = EStatus::SLEEP;
  SetFlags();
  if (CreatureHUD* h = hud.get()) {
    h->HideHungryPopup();
    h->ShowSleepPopup();
  }
  // A pop-up still waiting on its delay is cancelled as well, or it would appear over a sleeping
  // creature.
  CancelInvoke(kHungryMethod);
}

void CreatureAI::WakeUp() {
  StartSteps(kStepSeconds);
}

// Dropping the path as well as stopping keeps the agent from going on to the old target once it is
// released.
void CreatureAI::TurnToCamera(float seconds) {
  if (engine::NavMeshAgent* a = agent.get()) {
    a->isStopped = true;
    a->ResetPath();
  }
  engine::RotateTo(transform(), kFacing, seconds);
}

// The tutorial is asked first, so a refused tap changes neither the wandering nor the camera. An
// accepted one cancels the timers, resets status and starts them again.
void CreatureAI::Trigger() {
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  if (!hooks.tutorialAllows(TutorialAct::Feed, gameObject->name)) return;
  if (CameraController* camera = world().Service<CameraController>())
    camera->FocusTarget(transform().position() - transform().up() * 5, 0.3f);
  TurnToCamera(0.25f);
  PlaySound(world().random.Range(3, 5));
  CancelSteps();
  // This reads the old status, so it must come before the reset to IDLE: a creature that was
  // crouching or asleep gets no LookAt.
  if ((status == EStatus::IDLE || status == EStatus::WALK) && m_Animator) m_Animator->SetTrigger("LookAt");
  status = EStatus::IDLE;
  moving = false;
  // The first step waits 6 seconds, which gives the creature time to face the camera before it may
  // walk off.
  StartSteps(kStepSeconds);
  SetFlags();
  if (!eating && !done) {
    if (CreatureHUD* h = hud.get()) h->HideSleepPopup();
  }
}

// A waiting egg returns early, without showing round or calling Trigger; the other two cases share
// both at the end.
void CreatureAI::Choose() {
  if (PanelsHoldTaps(world())) return;
  FarmingUI* farming = Farming(world());
  CreatureHUD* h = hud.get();
  if (eating) {
    if (h && h->infoUI) h->infoUI->Show();
    if (farming) {
      farming->HidePlantPanel();
      farming->HideEatPanel();
      farming->HideToolPanel();
    }
  } else if (done) {
    return;  // the egg pop-up's own button collects
  } else {
    if (farming) {
      farming->HideToolPanel();
      farming->HidePlantPanel();
      farming->ShowEatPanel();
    }
    if (h) {
      h->SetContent(Nickname(), algaeAmount);
      h->ShowFeedPanel();
      h->HideHungryPopup();
    }
    // Leave may have a delayed pop-up waiting, which would otherwise come up over the feed panel.
    CancelInvoke(kHungryMethod);
  }
  if (engine::GameObject* r = round.get()) r->SetActive(true);
  Trigger();
}

void CreatureAI::Leave(bool hideUI) {
  if (PanelsHoldTaps(world())) return;
  if (CreatureHUD* h = hud.get()) {
    if (h->infoUI) h->infoUI->Hide();
    h->HideFeedPanel();
  }
  if (engine::GameObject* r = round.get()) r->SetActive(false);
  if (hideUI) {
    if (FarmingUI* farming = Farming(world())) {
      farming->HidePlantPanel();
      farming->HideToolPanel();
      farming->HideEatPanel();
    }
  }
  // Only a hungry creature gets its pop-up back, 2 seconds later; Choose, Eating and Sleep cancel
  // it if they come first.
  if (!eating && !done)
    Invoke(
        kHungryMethod, [this] { ShowHungryPopup(); }, kHungryPopupDelay);
}

void CreatureAI::ShowHungryPopup() {
  if (CreatureHUD* h = hud.get()) h->ShowHungryPopup();
}

void CreatureAI::Eating() {
  // The tests come before anything is taken. With algaeAmount 5, holding 4 ends here with no algae
  // removed and holding 5 goes on.
  if (!data || eating || done || process.CurrentState() != TimedProcess::State::Idle) return;
  Inventory* inventory = world().Service<Inventory>();
  if (!inventory || inventory->HeldAmount(kAlgaeProduct) < algaeAmount) return;
  // The algae taken and the feeding begun are saved as one action.
  RecordAction feeding(world());
  inventory->RemoveItem(kAlgaeProduct, algaeAmount);
  // Set now and not left to onProgress, so that a second drop is refused by the first test.
  eating = true;
  Eat();
  ShowPlantRenderer();
  if (CreatureHUD* h = hud.get()) {
    h->HideHungryPopup();
    h->HideFeedPanel();
  }
  CancelInvoke(kHungryMethod);
  GameHooks::Of(world()).incrementTask("feed", 1);
  const std::string algae = kAlgaeProduct;
  // Begin must come before SaveData, so that the saved record already holds the start time.
  process.Begin(world().clock.UtcNow(), &algae);
  SaveData();
  ClearSelect(world());
  if (UIController* ui = UIController::Of(world())) ui->Close(ScreenGroup::Cursor);
}

void CreatureAI::Eat() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::Feed, gameObject->name)) return;
  hooks.tutorialDid(TutorialAct::Feed, gameObject->name);
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  TurnToCamera(0.25f);
  CancelSteps();
  status = EStatus::IDLE;
  moving = false;
  if (engine::Animator* anim = m_Animator.get()) anim->SetTrigger("Eat");
  PlaySound(kSoundEat);
  StartSteps(kStepSeconds);
  SetFlags();
}

void CreatureAI::ShowPlantRenderer() {
  engine::SpriteRenderer* plant = plantRenderer.get();
  if (!plant) return;
  engine::Transform& t = plant->transform();
  // The last run left the sprite shrunk, transparent and lower down, so scale, position and colour
  // are reset before it is shown.
  t.localScale = engine::Vector3{2, 2, 2};
  t.localPosition = engine::Vector3{0, 14, 1.5f};
  plant->color = engine::Color::white();
  plant->gameObject->SetActive(true);
  engine::ScaleTo(t, 0, 0.4f)->SetDelay(0.3f);
  engine::FadeTo(*plant, 0, 0.4f)->SetDelay(0.3f);
  engine::Ref<engine::SpriteRenderer> ref = plant;
  // The move ends last, 0.9 seconds from the start, against 0.7 for the shrink and the fade. So
  // hiding the sprite belongs to its completion.
  engine::LocalMoveYTo(t, 8, 0.6f)->SetDelay(0.3f).OnComplete([ref] {
    if (ref) ref->gameObject->SetActive(false);
  });
}

void CreatureAI::CheckProcess() {
  process.Check();
}

void CreatureAI::FinishEating() {
  eating = false;
  done = true;
  if (CreatureHUD* h = hud.get()) {
    if (h->infoUI) h->infoUI->Hide();
    h->HideHungryPopup();
    h->ShowEggPopup();
  }
  SaveData();
}

void CreatureAI::Complete() {
  // The price is only shown; SkipEating does not receive it and relies on process.Skip for the
  // outcome.
  const int price = process.CurrentSkipCost();
  UIController* ui = UIController::Of(world());
  if (!ui || !ui->CompleteUI) return;
  ui->CompleteUI->SetContent(MakeAction("SkipEating", [this] { SkipEating(); }), price);
  ui->CompleteUI->Show();
}

void CreatureAI::SkipEating() {
  UIController* ui = UIController::Of(world());
  RecordAction skip(world());
  const TimedProcess::SkipResult result = process.Skip();
  if (result == TimedProcess::SkipResult::TooLittleHC) {
    if (ui && ui->HUD) ui->HUD->ShowEnoughHCPanel();
    return;
  }
  ClearSelect(world());
  if (ui && ui->CompleteUI) ui->CompleteUI->Hide();
}

void CreatureAI::Collecting() {
  // Only a waiting egg is collected, and it stops waiting before anything is handed out: a
  // second tap during the pop-up's fade finds nothing.
  if (!done || !data) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) return;
  UIController* ui = UIController::Of(world());
  engine::Ref<engine::Component> cache;
  // With a full storage done stays true, so the egg waits until there is room.
  if (IStorage* storage = FindStorage(world(), cache); storage && storage->IsFull()) {
    ClearSelect(world());
    if (ui && ui->StorageUI) ui->StorageUI->ShowFullPanel();
    return;
  }
  // The product credited and the egg gone are saved as one action.
  RecordAction collecting(world());
  done = false;
  const std::string product = ProductName();
  if (ObjectPooler* pooler = world().Service<ObjectPooler>()) {
    engine::GameObject* egg = hud ? hud->EggPopup() : nullptr;
    engine::GameObject* image = egg ? egg->Find("Image") : nullptr;
    engine::Transform& at = image ? image->transform : transform();
    const float speed = world().random.Range(2.0f, 4.0f);
    if (engine::GameObject* pickup = pooler->SpawnFromPool(product, at.position(), at.right() * speed)) {
      if (Item* item = pickup->GetComponent<Item>()) item->SetData(kPickupSpeed, 1);
    } else {
      engine::Log::Line("Creature " + RecordId() + ": no pickup for " + product);
    }
  }
  PlaySound(kSoundCollect);
  if (CreatureHUD* h = hud.get()) h->HideEggPopup();
  // The process is cleared before the save, so the stored record is already hungry again.
  process.Collect();
  eating = false;
  ClearSelect(world());
  SaveData();
  // The 2 seconds outlast the egg pop-up's 0.3 second fade, so the two pop-ups do not overlap.
  Invoke(
      kHungryMethod, [this] { ShowHungryPopup(); }, kHungryPopupDelay);
}

void CreatureAI::Focus() {
  if (CreatureHUD* h = hud.get()) {
    h->SetContent(Nickname(), algaeAmount);
    h->ShowFeedPanel();
    h->HideHungryPopup();
  }
  if (engine::GameObject* r = round.get()) r->SetActive(true);
  Trigger();
}

void CreatureAI::ReleaseFocus() {
  if (CreatureHUD* h = hud.get()) h->HideFeedPanel();
  if (engine::GameObject* r = round.get()) r->SetActive(false);
}

void CreatureAI::CustomizeCreatureToken(const std::string& newData, bool willGenerateNick,
                                        const std::string& fruitProduct) {
  if (!data) LoadData();
  // A cloth or an item adds to the look; the skin and everything else bought stay.
  data->attributes = MergeLook(Attributes(), newData);
  // An empty product is stored as it is; ProductName then reads it as Fruit.
  data->productName = fruitProduct;
  Invoke(
      "LoadAttributeToObject", [this] { LoadAttributeToObject(); }, 0.1f);
  if (willGenerateNick && !nickNames.empty()) {
    data->nickname =
        nickNames[static_cast<size_t>(world().random.Range(0, static_cast<int>(nickNames.size())))];
  } else {
    data->nickname = name;
  }
  SaveData();
}

void CreatureAI::PlaySound(int index) {
  if (AudioManager* a = sfx.get()) a->PlayOneShot(index);
}
