/*
 * Runs the tutorial as a state machine over `events`, with its position and report count in the
 * shared record `data`. LoadState resumes the saved step and StartStep sets the focus and action
 * names or opens a dialogue. The game's reports then pass from Did through TutorialGate to
 * SetAction, which counts them, and Complete leads to NextState after a short delay or once a
 * screen has closed. FocusObject aims the camera and places the pointers, and for some steps that
 * look itself is the report. `events` has to be filled before LoadState, and ReleaseFocus has to
 * come before NextState, which refuses to move while `focused` is set.
 */
#include "tutorial/tutorial_manager.h"

#include <algorithm>
#include <optional>

#include "core/game_manager.h"
#include "core/inventory.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/records/data_manager.h"
#include "core/records/record_keys.h"
#include "core/singleton.h"
#include "core/wallet.h"
#include "creatures/creature_ai.h"
#include "creatures/creature_center.h"
#include "creatures/creatures_manager.h"
#include "creatures/hopling_ai.h"
#include "land/obstacle.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "production/energy_hub.h"
#include "production/farmland.h"
#include "production/house.h"
#include "shop/store.h"
#include "shop/store_item.h"
#include "trading/order_center.h"
#include "trading/trade_center.h"
#include "trading/trade_ui.h"
#include "tutorial/dialogue.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/construction.h"
#include "world/world_timer.h"

namespace {

// The first object whose placed name contains `focus`, or null when none does. With several
// matches the world's search order decides.
template <class T>
T* FirstNamed(engine::World& world, const std::string& focus) {
  for (T* t : world.FindObjectsOfType<T>()) {
    if (TutorialGate::Names(t->PlacedName(), focus)) return t;
  }
  return nullptr;
}

// Falls back to the component's own position when there is no view, so a pointer still has a place
// to stand.
engine::Vector3 PositionOf(const engine::GameObject* view, const engine::Component& fallback) {
  return view ? view->transform.position() : fallback.transform().position();
}

}  // namespace

void TutorialManager::Describe(engine::Fields<TutorialManager>& f) {
  f.add("events", &TutorialManager::events);
  f.add("pointers", &TutorialManager::pointers);
  f.part("dialogueManager", &TutorialManager::dialogueManager, "Dialogue");
  f.part("arrow", &TutorialManager::arrow, "Arrow");
  f.part("hand", &TutorialManager::hand, "Hand");
  f.part("HandUI", &TutorialManager::HandUI, "Dialogue/HandUI");
  f.part("screenCanvas", &TutorialManager::screenCanvas, "Dialogue");
  f.property("Continue", [](const TutorialManager& t) { return t.Continue; });
  // State and Action read as 0 while no record is loaded, so they can be inspected before Awake.
  f.property("State", [](const TutorialManager& t) { return t.data ? t.data->State : 0; });
  f.property("Action", [](const TutorialManager& t) { return t.data ? t.data->Action : 0; });
  f.property("Finished", [](const TutorialManager& t) { return t.Finished(); });
  f.property("FocusObjectName", [](const TutorialManager& t) { return t.FocusObjectName; });
  f.property("StepAction", [](const TutorialManager& t) { return t.Action; });
  f.property("focused", [](const TutorialManager& t) { return t.focused; });
  f.property("focusObject",
             [](const TutorialManager& t) { return t.focusObject ? t.focusObject->name : std::string(); });
  f.property("advancing", [](const TutorialManager& t) { return t.Advancing(); });
  f.property("title", [](const TutorialManager& t) {
    const StateEvent* e = t.GetStateEvent();
    return e ? e->title : std::string();
  });
  f.method("LoadState", &TutorialManager::LoadState);
  f.method("NextState", &TutorialManager::NextState);
  f.method("FocusObject", &TutorialManager::FocusObject);
  f.method("ReleaseFocus", &TutorialManager::ReleaseFocus);
  f.method("ClearTools", &TutorialManager::ClearTools);
}

// The record is read on waking: the buildings ask whether the tutorial runs as they make their
// records (those made while it runs are free).
void TutorialManager::Awake() {
  ClaimService(*this);
  LoadData();
  // Set before any step has started, so Allows already answers from the step rules instead of
  // permitting everything.
  Continue = !data->Finished;
}

void TutorialManager::Start() {
  ClearTools();
  if (UIController* ui = UIController::Of(world())) {
    // A step that waits moves on when the screen its action opened has closed.
    ui->ScreenShown.Add(this, [this](const std::string& screen, bool shown) {
      if (!waiting_) return;
      if (shown) {
        // The first screen shown during the wait is taken as the one the action opened. Others
        // that open over it later don't replace the name, so closing those doesn't move the
        // tutorial on.
        if (waitingFor_.empty()) waitingFor_ = screen;
      } else if (screen == waitingFor_) {
        MoveOn();
      }
    });
  }
}

// Records --------------------------------------------------------------------------------------

DataStructures::TutorialData& TutorialManager::GetData() {
  // Loads on demand, so a caller that comes before Awake still gets a record.
  if (!data) LoadData();
  return *data;
}

void TutorialManager::LoadData() {
  // `data` doesn't own the record: it belongs to the DataManager, or to `made_` when the store has
  // none. The launch option is looked at only in that second case, so a stored record wins over
  // `skip`.
  if (DataManager* store = world().Service<DataManager>()) data = store->TutorialData.get();
  if (!data) {
    made_ = std::make_unique<DataStructures::TutorialData>();
    data = made_.get();
    if (const TutorialLaunch* launch = world().Find<TutorialLaunch>()) data->Finished = launch->skip;
  }
  // An edited save: a step past the list or a negative count starts over sensibly.
  if (data->State < 0) data->State = 0;
  if (data->Action < 0) data->Action = 0;
  // Valid steps run from 0 to size - 1: with 10 events a saved State of 9 resumes and 10 is
  // finished. An empty list is left out here, as every State would be past its end; LoadState
  // deals with it.
  if (!data->Finished && !events.empty() && data->State >= static_cast<int>(events.size())) {
    engine::Log::Line("Tutorial: the saved step " + std::to_string(data->State) +
                      " is past the last; finished");
    data->Finished = true;
  }
}

void TutorialManager::SaveData() {
  // The store's return value replaces `data`, so after a save the record has to be reached through
  // `data` again, not through a reference taken earlier.
  if (DataManager* store = world().Service<DataManager>())
    data = store->SaveData(data, RecordKeys::kTutorial);
}

const StateEvent* TutorialManager::GetStateEvent() const {
  // Null without a record or with State outside the list, which callers have to check. The result
  // points into `events`, so it lasts only as long as that list is left unchanged.
  if (!data || data->State < 0 || data->State >= static_cast<int>(events.size())) return nullptr;
  return &events[static_cast<size_t>(data->State)];
}

// The state machine ---------------------------------------------------------------------------------

void TutorialManager::SetCamera(bool free) {
  GameHooks& hooks = GameHooks::Of(world());
  hooks.setCameraMove(free);
  hooks.setCameraPause(!free);
}

// Ends at once, for a start that finds nothing left to play. The end reached by playing goes
// through NextState, which keeps the object active a moment longer.
void TutorialManager::Finish() {
  Continue = false;
  FocusObjectName.clear();
  Action.clear();
  SetCamera(true);
  gameObject->SetActive(false);
}

void TutorialManager::LoadState() {
  DataStructures::TutorialData& d = GetData();
  // A tutorial without steps counts as finished, and this is saved so that later starts take the
  // short way out below.
  if (events.empty()) {
    d.Finished = true;
    Finish();
    SaveData();
    return;
  }
  if (d.Finished) {
    Finish();
    return;
  }
  Continue = true;
  StartStep(/*announce=*/false);
}

// Starts the current step: points at its target or opens its dialogue.
void TutorialManager::StartStep(bool announce) {
  // `announce` is true when NextState has reached the step and false when a start resumes it. The
  // checks of what the town already shows run only on a resume.
  const StateEvent* step = GetStateEvent();
  if (!step) return;
  // `selected_` is deliberately not cleared with these: an object whose selection was counted in
  // an earlier step counts again only after a Leave has been reported for it.
  reported_.clear();
  advancing_ = false;
  waiting_ = false;
  GiveCreature(*step);
  if (step->FocusObject) {
    if (dialogueManager) dialogueManager->DismissDialogue();
    FocusObjectName = step->focusObjectName;
    Action = step->action;
    SetCamera(true);
    // The event joins both names, for example "FocusAction:Algae Farm:Buying".
    if (announce) {
      if (GameManager* game = world().Service<GameManager>())
        game->SendTutorialEvent("FocusAction:" + FocusObjectName + ":" + Action);
    } else if (FocusObjectName == "Algae Farm" && Action == "Buying") {
      // A restart in the middle of the farms: the ones standing count, built or still sites.
      for (Farmland* farm : world().FindObjectsOfType<Farmland>()) {
        if (TutorialGate::Names(farm->PlacedName(), "Algae")) ++data->Action;
      }
      // Sites count by the name of what they will become, so a farm still being built is found
      // here and a finished one in the loop above.
      for (Construction* site : world().FindObjectsOfType<Construction>()) {
        if (site->data && site->data->BuildName && TutorialGate::Names(*site->data->BuildName, "Algae"))
          ++data->Action;
      }
      // Standing already: the step has what it asks for.
      if (data->Action >= step->actionCount) {
        FocusObjectName = step->focusObjectName;
        // No pointers are placed for a step that is done already. Complete schedules the next one,
        // and reports are dropped until it starts.
        Complete(false);
        return;
      }
    }
    // A start after the step was done (the dialogue it moved on to is not saved): what the
    // town shows of it counts, or the step would wait for what can no longer happen (sites that
    // are gone, farms that are planted already or harvested).
    if (!announce && (Action == "Opening" || Action == "Planting" || Action == "Harvesting")) {
      // The larger value, not the sum, because the saved count and the town describe the same
      // work: 2 saved reports and 3 planted farms give 3, not 5. It also discards a negative
      // result from DoneAlready.
      data->Action = std::max(data->Action, DoneAlready(*step));
      if (data->Action >= step->actionCount) {
        Complete(false);
        return;
      }
    }
    // A start on a step inside the shop (choosing an entry, placing what it bought): the shop
    // is closed and a ghost held when the game closed is gone, and this step's gate keeps the
    // shop's button shut. The player goes back to the step that opens the shop.
    if (!announce && IsShopStep()) {
      // Without an opening step before it (-1), the step starts where it is.
      if (const int shop = ShopStepBefore(data->State); shop >= 0) {
        data->State = shop;
        data->Action = 0;
        // Saved before the restart, so closing the game again resumes at the shop's step. The call
        // below can't come back here, since that step's action is "Clicking" and IsShopStep
        // accepts only "Selecting" and "Buying".
        SaveData();
        StartStep(/*announce=*/false);
        return;
      }
    }
    // Forces FocusObject to place new pointers; with `focused` still set it might only turn the
    // camera back to the old target.
    focused = false;
    FocusObject();
  } else {
    // With an empty focus name FocusObject does nothing, so a refused action during a dialogue
    // neither moves the camera nor shows a pointer.
    FocusObjectName.clear();
    Action.clear();
    if (announce) {
      if (GameManager* game = world().Service<GameManager>())
        game->SendTutorialEvent("Dialog_" + std::to_string(step->index));
    }
    ShowDialog(step->title, step->description);
  }
}

void TutorialManager::SetAction(bool wait) {
  // Counts one report. Did calls it for the player's actions, PlacePointers and ReportSoon for
  // steps that are met by showing something.
  const StateEvent* step = GetStateEvent();
  if (!Continue || !step || Advancing()) return;
  ClearTools();
  data->Action += 1;
  // Worked out before Complete sets the count back to 0. With an actionCount of 3, the third
  // report raises Action from 2 to 3, and 3 > 2 completes the step.
  const bool complete = data->Action > step->actionCount - 1;
  if (complete) Complete(wait);
  // `step` is still the step just reported, because Complete only schedules the change of State.
  if (!step->SaveState) return;
  if (complete) {
    SaveStepDone();
  } else {
    SaveData();
  }
}

// A saving step's last report is saved as the step done, so a restart begins at the next step
// rather than at one whose target is used up (an unlocked center, an opened chest, a rocket
// away), which would wait for ever. The current step stays in memory until it moves on.
void TutorialManager::SaveStepDone() {
  const int state = data->State;
  // On the last of 5 steps State 4 is saved as 5 with Finished set, then put back to 4 and
  // unfinished in memory, so that NextState can still make the move itself.
  data->State = state + 1;
  data->Action = 0;
  data->Finished = data->State >= static_cast<int>(events.size());
  SaveData();
  data->State = state;
  data->Finished = false;
}

// The step's last report: it moves on after a moment, or, with `wait`, once the screen that the
// action opened (the reward panel, the level-up screen) has closed.
void TutorialManager::Complete(bool wait) {
  // Both counts go to 0 together. While the step is about to move on, a FocusObject call then
  // finds them equal and only re-aims the camera, rather than bringing the pointers back.
  data->Action = 0;
  currentAction = 0;
  if (wait) {
    waiting_ = true;
    waitingFor_.clear();
    // Update measures its time limit from here, in case no screen opens at all.
    waitingSince_ = world().clock.time;
    ReleaseFocus();
    return;
  }
  advancing_ = true;
  WorldTimer::After(*this, "NextStep", kAdvanceSeconds, [this] {
    // The order matters: the flag is dropped and the focus released first, since NextState returns
    // without moving while `focused` is set.
    advancing_ = false;
    ReleaseFocus();
    NextState(false);
  });
}

void TutorialManager::MoveOn() {
  if (!waiting_) return;
  // Cleared before the call, because NextState hands a waiting step back to this method. A second
  // closing then finds nothing to do.
  waiting_ = false;
  NextState(false);
}

void TutorialManager::NextState(bool wait) {
  // A focused pointing step holds here, so a stray call can't skip it; it has to be completed or
  // released first.
  if (wait || focused || !Continue) return;
  if (waiting_) {
    MoveOn();
    return;
  }
  DataStructures::TutorialData& d = GetData();
  d.State += 1;
  d.Action = 0;
  if (d.State >= static_cast<int>(events.size())) {
    d.Finished = true;
    Continue = false;
    FocusObjectName.clear();
    Action.clear();
    SetCamera(true);
    SaveData();
    if (dialogueManager) dialogueManager->DismissDialogue();
    // The object stays active for the delay and may be destroyed meanwhile, so the callback holds
    // a reference it can test instead of using `this`.
    engine::Ref<engine::GameObject> self(gameObject);
    world().tweens.Delay(this, kAdvanceSeconds, [self] {
      if (self) self->SetActive(false);
    });
    return;
  }
  Continue = true;
  // A gift and the step it comes with are saved as one: given once, however the game ends.
  RecordAction reached(world());
  const StateEvent* step = GetStateEvent();
  // Comes before StartStep, so the gift is already in the wallet or inventory when the step
  // begins.
  if (step) Give(*step);
  StartStep(/*announce=*/true);
  // A step with gifts is saved even when it isn't marked SaveState; otherwise a restart from an
  // earlier save would reach it again and give them twice.
  if (step && (step->SaveState || !step->gifts.empty())) SaveData();
}

// Only on reaching the step: a restart that resumes at it (LoadState) has had the gift already.
void TutorialManager::Give(const StateEvent& step) {
  const Products* catalogue = world().Service<Products>();
  Inventory* inventory = world().Service<Inventory>();
  for (const StepGift& gift : step.gifts) {
    // A negative amount in the content gives nothing rather than taking from the player.
    const int amount = std::max(gift.Amount, 0);
    // Resource names are tried first, so a name that is both a resource and a product goes to the
    // wallet. A name that fits neither is logged and the tutorial carries on.
    if (const std::optional<Resource> resource = ResourceNamed(gift.Name)) {
      Wallet::Of(world()).Credit(*resource, amount);
    } else if (catalogue && catalogue->FindProduct(gift.Name) && inventory) {
      inventory->AddItem(gift.Name, amount);
    } else {
      engine::Log::Line("Tutorial: the gift \"" + gift.Name + "\" is no product or resource; nothing given");
    }
  }
}

void TutorialManager::GiveCreature(const StateEvent& step) {
  // Runs at every start of the step, resumed ones included, so it can't rely on being called once.
  // A placed creature of the same template means it was given before, and no second one is made.
  if (step.giveCreature.empty()) return;
  CreaturesManager* registry = world().Service<CreaturesManager>();
  if (!registry) return;
  engine::TemplateRef ref;
  ref.name = step.giveCreature;
  const std::string name = registry->ConfiguredName(ref);
  for (CreaturePlacement* c : world().FindObjectsOfType<CreaturePlacement>()) {
    if (CreaturesManager::TemplateNameOf(c->name) == name) return;
  }
  registry->Give(step.giveCreature);
}

void TutorialManager::Update() {
  if (!Continue) return;
  // Applies only while no screen has been seen: a wait begun at 10 s moves on at 12 s. Once a
  // screen is open the wait lasts until it closes, however long the player takes.
  if (waiting_ && waitingFor_.empty() && world().clock.time - waitingSince_ >= kWaitForScreenSeconds) {
    MoveOn();
    return;
  }
  DialogueManager* dm = dialogueManager.get();
  Dialogue* box = dm ? dm->GetDialogue() : nullptr;
  // A tap counts only once the text is fully written, so one made while it is still being typed
  // out doesn't skip the dialogue.
  if (dm && dm->GeneratedDialogue && box && box->Showing && !box->Writing && PointerPressed(world()))
    NextState(false);
}

// The gate ------------------------------------------------------------------------------------------

int TutorialManager::DoneAlready(const StateEvent& step) const {
  // Only a town that has been built from its saves shows anything done.
  const Builds* town = world().Service<Builds>();
  if (!town || !town->data) return 0;
  // Takes what is left from what was asked: with an actionCount of 3 and one site standing, two
  // were opened. More sites than that give a negative number, which StartStep's maximum ignores.
  if (step.focusObjectName == "Construction" && step.action == "Opening")
    return step.actionCount - static_cast<int>(world().FindObjectsOfType<Construction>().size());
  int done = 0;
  for (Farmland* farm : world().FindObjectsOfType<Farmland>()) {
    if (!TutorialGate::Names(farm->PlacedName(), step.focusObjectName)) continue;
    // A Time in the farm's record means something is planted. A planting step counts the farms
    // that have one, a harvesting step those that don't.
    const bool planted = farm->data && farm->data->Time;
    if (planted == (step.action == "Planting")) ++done;
  }
  return step.action == "Planting" || step.action == "Harvesting" ? done : 0;
}

int TutorialManager::ShopStepBefore(int state) const {
  // Walks back from the step before `state`, passing over dialogues. With Store/Clicking at 4, a
  // dialogue at 5, House/Selecting at 6 and House/Buying at 7, a start at 7 gives 4. Any other
  // pointing step on the way ends the search.
  for (int at = std::min(state, static_cast<int>(events.size())) - 1; at >= 0; --at) {
    const StateEvent& step = events[static_cast<size_t>(at)];
    if (!step.FocusObject) continue;
    if (step.focusObjectName == "Store" && step.action == "Clicking") return at;
    if (!IsShopStep(step.focusObjectName, step.action)) return -1;
  }
  return -1;
}

bool TutorialManager::IsShopItem(const std::string& name) const {
  if (name.empty()) return false;
  const Store* store = world().Service<Store>();
  if (!store) return false;
  // The whole name has to match, unlike the gate's containment: "Farm" is no shop item merely
  // because "Algae Farm" is one.
  return std::any_of(store->items.begin(), store->items.end(),
                     [&](const Store::Item& i) { return i.Name == name; });
}

// A step at a shop entry ("House" / "Selecting"), not at the world's object of the same name
// ("House" / "Collecting").
bool TutorialManager::IsShopStep() const {
  return IsShopStep(FocusObjectName, Action);
}

bool TutorialManager::IsShopStep(const std::string& focus, const std::string& action) const {
  return (action == "Selecting" || action == "Buying") && IsShopItem(focus);
}

TutorialGate::Step TutorialManager::CurrentStep() const {
  TutorialGate::Step s;
  const StateEvent* e = GetStateEvent();
  // A dialogue gives the default step with an empty focus and action, which is how the gate
  // recognises it.
  if (!e || !e->FocusObject) return s;
  s.focus = FocusObjectName;
  s.action = Action;
  s.actionCount = e->actionCount;
  // Complete has already zeroed the record's count, so a finished step reports its full count
  // here; otherwise the gate would take it for one that hasn't begun.
  s.count = Advancing() ? e->actionCount : (data ? data->Action : 0);
  s.shopItem = IsShopStep();
  return s;
}

bool TutorialManager::Allows(TutorialAct act, const std::string& object) {
  if (!Continue) return true;
  const TutorialGate::Step step = CurrentStep();
  // Answered before FocusObject runs, because placing the pointers can itself report and so change
  // the step.
  const bool allowed = TutorialGate::Allows(step, act, object);
  // A tap first points again; so does every refusal of something the player did.
  if ((act == TutorialAct::Tap && !step.focus.empty()) || (!allowed && act != TutorialAct::ClosePanel))
    FocusObject();
  return allowed;
}

void TutorialManager::Did(TutorialAct act, const std::string& object) {
  if (!Continue) return;
  // Handled ahead of the Advancing check, so a selection let go while the step is moving on is
  // still forgotten and can count in the next one.
  if (act == TutorialAct::Leave) {
    selected_.erase(object);
    return;
  }
  // Reports of a step that is complete and about to move on count for nothing.
  if (Advancing()) return;
  const TutorialGate::Step step = CurrentStep();
  if (!TutorialGate::Reports(step, act, object)) return;
  // Apart from ShopEntryAgain, which counts every time, a repeat on the same object is dropped.
  // Harvesting "Algae Farm_2" twice in a step counts once, and "Algae Farm_3" is then the second
  // report. Selections are kept in their own set because they outlast the step.
  if (act == TutorialAct::Select) {
    if (!selected_.insert(object).second) return;
  } else if (act != TutorialAct::ShopEntryAgain) {
    if (!reported_.insert({act, object}).second) return;
  }
  const bool wait =
      TutorialGate::Waits(act) || (act == TutorialAct::OpenConstruction && WaitsAfterOpening(object));
  SetAction(wait);
  // The count has changed, so this places the pointers configured for the new count.
  if (!Advancing()) FocusObject();
}

// The energy hub's site, or any site whose experience fills the level bar: the level-up screen
// comes, and the step after it waits until it has been claimed.
bool TutorialManager::WaitsAfterOpening(const std::string& site) const {
  // The site has to be in the world with its data when the opening is reported; if it isn't found
  // the step doesn't wait.
  for (Construction* c : world().FindObjectsOfType<Construction>()) {
    if (c->PlacedName() != site || !c->data) continue;
    if (c->data->BuildName.value_or("") == "EnergyHub") return true;
    const Wallet& wallet = Wallet::Of(world());
    const PlayerManager* player = world().Service<PlayerManager>();
    // Adds the site's experience to the balance, so it counts on that not having been credited
    // yet. With a balance of 80, a site worth 20 and a cap of 100, the step waits.
    return player && wallet.IsOpen(Resource::XP) &&
           wallet.Balance(Resource::XP) + c->data->XP >= player->XPCap();
  }
  return false;
}

// Pointers -------------------------------------------------------------------------------------------

void TutorialManager::ClearTools() {
  // Only hides the pointers. Their endless tweens are stopped by id in ReleaseFocus and
  // FocusObject.
  if (arrow) arrow->SetActive(false);
  if (hand) hand->SetActive(false);
  if (HandUI) HandUI->gameObject->SetActive(false);
}

void TutorialManager::ReleaseFocus() {
  ClearTools();
  // Lets NextState through. The emptied focus name below keeps FocusObject idle until StartStep
  // sets a new one.
  focused = false;
  focusObject = nullptr;
  FocusObjectName.clear();
  Action.clear();
  world().tweens.Kill("Arrow_t");
  world().tweens.Kill("Hand_t");
  world().tweens.Kill("HandUI_t");
}

void TutorialManager::ShowDialog(const std::string& title, const std::string& description) {
  if (DialogueManager* dm = dialogueManager.get()) dm->GenerateDialogue(title, description);
}

const TutorialPointer* TutorialManager::PointerFor(const std::string& focus, const std::string& action,
                                                   int count) const {
  // The first match wins, so specific entries have to stand before general ones. An empty action
  // fits any action, a negative count any count, and "*shop" any shop item.
  for (const TutorialPointer& p : pointers) {
    if ((p.focus == focus || (p.focus == "*shop" && IsShopItem(focus))) &&
        (p.action.empty() || p.action == action) && (p.count < 0 || p.count == count))
      return &p;
  }
  return nullptr;
}

void TutorialManager::LookAt(engine::GameObject* target, float seconds) {
  if (!target) return;
  // Remembered so that a later FocusObject can turn the camera back here without searching again.
  focusObject = target;
  if (CameraController* camera = world().Service<CameraController>())
    camera->FocusTarget(target->transform.position() - target->transform.up() * kCameraDistance, seconds);
}

void TutorialManager::ShowArrow(engine::Vector3 at, engine::Vector2 heights) {
  engine::GameObject* a = arrow.get();
  if (!a) return;
  world().tweens.Kill("Arrow_t");
  // `heights` holds the two world heights the arrow bobs between; the target's own height isn't
  // used.
  a->transform.SetPosition({at.x, heights.x, at.z});
  a->SetActive(true);
  engine::MoveYTo(a->transform, heights.y, kBobSeconds)
      ->SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetId("Arrow_t");
}

void TutorialManager::ShowHand(engine::Vector3 at, engine::Vector2 from, engine::Vector2 to) {
  engine::GameObject* h = hand.get();
  if (!h) return;
  world().tweens.Kill("Hand_t");
  // The x values are offsets from the target but the y values are absolute heights. With at.x 4,
  // from {1, 3} and to {0.5, 2.5}, the hand swings between x 5, y 3 and x 4.5, y 2.5.
  h->transform.SetPosition({at.x + from.x, from.y, at.z});
  h->SetActive(true);
  engine::MoveTo(h->transform, {at.x + to.x, to.y, at.z}, kBobSeconds)
      ->SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetId("Hand_t");
}

// The screen hand at a widget: its fingertip on the widget's centre, turned as configured.
void TutorialManager::ShowScreenHand(const TutorialPointer& pointer) {
  engine::RectTransform* handRect = HandUI.get();
  engine::Canvas* canvas = screenCanvas.get();
  if (!handRect || !canvas) return;
  engine::RectTransform* target = nullptr;
  if (pointer.widget == "*product") {
    // The first product tile with enough for a trade.
    for (TradeProductItem* tile : world().FindObjectsOfType<TradeProductItem>()) {
      if (tile->Amount < TradeProductItem::kTutorialAmount || !tile->gameObject->activeInHierarchy())
        continue;
      target = tile->GetComponent<engine::RectTransform>();
      break;
    }
  } else if (pointer.widget == "*entry") {
    for (StoreItem* entry : world().FindObjectsOfType<StoreItem>()) {
      if (entry->itemData.Name != FocusObjectName || !entry->gameObject->activeInHierarchy()) continue;
      // An entry without a buy button gets the hand on the entry itself.
      engine::GameObject* button = entry->buyBtn ? entry->buyBtn.get() : entry->gameObject;
      target = button->GetComponent<engine::RectTransform>();
      // The shop's list shows the entry the hand points at.
      if (auto* list = entry->GetComponentInParent<engine::ScrollRect>()) {
        // Has to happen before the screen rectangle is read below, or the hand would land where
        // the entry was before scrolling.
        if (auto* rect = entry->GetComponent<engine::RectTransform>()) list->ScrollToShow(*rect);
      }
    }
  } else if (engine::GameObject* o = world().FindObject(pointer.widget)) {
    target = o->GetComponent<engine::RectTransform>();
  }
  if (!target) return;
  const engine::Screen& screen = world().Get<engine::Screen>();
  const float scale = canvas->ScaleFor(screen.width, screen.height);
  if (scale <= 0) return;
  const engine::Rect r = target->GetScreenRect();
  // Turns screen pixels into canvas units before adding the offset: x 400 and width 200 at scale 2
  // give a centre of 250.
  const engine::Vector2 centre{(r.x + r.width / 2) / scale + pointer.offset.x,
                               (r.y + r.height / 2) / scale + pointer.offset.y};
  world().tweens.Kill("HandUI_t");
  // With both anchors at the parent's zero corner, anchoredPosition is a plain offset from that
  // corner, as `centre` needs.
  handRect->anchorMin = {0, 0};
  handRect->anchorMax = {0, 0};
  handRect->anchoredPosition = centre;
  handRect->transform().SetLocalEulerAngles({0, 0, pointer.rotation});
  handRect->gameObject->SetActive(true);
  engine::TweenAnchoredPosition(*handRect, {centre.x + pointer.sway.x, centre.y + pointer.sway.y},
                                kBobSeconds)
      ->SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetId("HandUI_t");
}

void TutorialManager::ReportSoon(const char* tag) {
  // Drops a pending report with the same tag, so focusing again restarts the delay instead of
  // counting twice. The timer keeps the bare pointer `tag`, so callers have to pass text that
  // outlives it, such as a literal.
  WorldTimer::Dismiss(*this, tag, tag);
  WorldTimer::After(
      *this, tag, kCreatureFocusSeconds,
      [this, tag] {
        if (std::string(tag) == "CFocusing") {
          for (CreatureCenter* c : world().FindObjectsOfType<CreatureCenter>()) {
            if (CreatureAI* first = c->Slot(1)) first->ReleaseFocus();
          }
        }
        focused = false;
        SetAction(false);
      },
      tag);
}

void TutorialManager::FocusObject() {
  if (!Continue || FocusObjectName.empty()) return;
  // The pointers already stand for this count, so only the camera is brought back to its target.
  if (focused && currentAction == data->Action) {
    if (engine::GameObject* target = focusObject.get()) LookAt(target, kRefocusSeconds);
    return;
  }
  // Noted before PlacePointers, which may report by itself. If that raises the count from 0 to 1
  // without completing the step, the stored 0 differs and the next call places the pointers again.
  currentAction = data->Action;
  ClearTools();
  world().tweens.Kill("Arrow_t");
  world().tweens.Kill("Hand_t");
  world().tweens.Kill("HandUI_t");
  focused = PlacePointers(PointerFor(FocusObjectName, Action, data->Action));
}

bool TutorialManager::PlacePointers(const TutorialPointer* pointer) {
  // A known name gives true even when its object is missing or not ready, and FocusObject then
  // doesn't search again until the count changes or the focus is released.
  const std::string& focus = FocusObjectName;
  engine::World& w = world();
  // The arrow stands at the target itself, the hand at `view`, and the screen hand finds its own
  // widget. Without a configured pointer only the camera moves.
  const auto point = [&](engine::GameObject* target, engine::Vector3 view) {
    if (!pointer || !target) return;
    if (pointer->kind == "arrow") ShowArrow(target->transform.position(), pointer->arrow);
    if (pointer->kind == "hand") ShowHand(view, pointer->from, pointer->to);
    if (pointer->kind == "screen") ShowScreenHand(*pointer);
  };

  if (focus == "Farm" || focus == "Algae") {
    const bool ripe = Action == "Harvesting";
    for (Farmland* farm : w.FindObjectsOfType<Farmland>()) {
      if (!TutorialGate::Names(farm->PlacedName(), focus)) continue;
      // Harvesting needs a farm that is done; other actions take one that is neither done nor
      // being harvested. The first that fits is used.
      if (ripe ? !farm->done : (farm->harvesting || farm->done)) continue;
      LookAt(farm->gameObject, kCameraSeconds);
      point(farm->gameObject, farm->transform().position());
      break;
    }
    return true;
  }
  if (focus == "OrderCenter" || focus == "TradeCenter") {
    LockedCenter* center = focus == "OrderCenter"
                               ? static_cast<LockedCenter*>(w.FindObjectOfType<OrderCenter>())
                               : static_cast<LockedCenter*>(w.FindObjectOfType<TradeCenter>());
    if (!center) return true;
    LookAt(center->gameObject, kCameraSeconds);
    // Looking at the center is all this step asks, so it reports itself.
    if (Action == "Focusing") {
      SetAction(false);
      return true;
    }
    engine::GameObject* view = nullptr;
    if (Action == "Clicking_Popup") {
      if (center->Unlocking()) return true;
      view = center->UnlockDone() ? center->completedView.get() : center->unlockView.get();
    } else if (Action == "Clicking") {
      if (!center->UnlockDone()) return true;
    } else if (Action == "RewardOpening") {
      // The cast is unchecked, so the content may use "RewardOpening" only with the "OrderCenter"
      // focus.
      auto* orders = static_cast<OrderCenter*>(center);
      view = orders->RewardView ? orders->RewardView->gameObject : nullptr;
    }
    point(center->gameObject, PositionOf(view, *center));
    return true;
  }
  if (focus == "CreatureCenter") {
    CreatureCenter* center = w.FindObjectOfType<CreatureCenter>();
    if (!center) return true;
    // The creature is there already, so the step is reported at once instead of asking for
    // something that has happened.
    if (CreatureCenter::Present(center->Slot(1))) {
      SetAction(false);
      return true;
    }
    LookAt(center->gameObject, kCameraSeconds);
    if (Action == "Focusing") {
      SetAction(false);
      return true;
    }
    point(center->gameObject, PositionOf(center->completedView.get(), *center));
    return true;
  }
  if (focus == "Creature") {
    CreatureCenter* center = w.FindObjectOfType<CreatureCenter>();
    CreatureAI* creature = center ? center->Slot(1) : nullptr;
    if (!creature) return true;
    if (Action == "Focusing") {
      creature->Focus();
      ReportSoon("CFocusing");
      return true;
    }
    if (Action == "Eating" && !creature->IsEating()) {
      // Set by hand because the camera goes to the creature while later re-aiming is to use the
      // center; LookAt would store the creature.
      focusObject = center->gameObject;
      if (CameraController* camera = w.Service<CameraController>())
        camera->FocusTarget(creature->transform().position() - creature->transform().up() * kCameraDistance,
                            kCameraSeconds);
      point(creature->gameObject, creature->transform().position());
    }
    return true;
  }
  if (focus == "Hopling") {
    if (HoplingAI* hopling = w.FindObjectOfType<HoplingAI>()) LookAt(hopling->gameObject, kCameraSeconds);
    // Reported even when no hopling is found, so the step can't hang on a missing one.
    ReportSoon("HoplingAction");
    return true;
  }
  // Has to come before the "House" branch: buying a House points at its shop entry, while
  // collecting from one falls through to the building in the world.
  if (focus == "Store" || IsShopStep()) {
    if (pointer && pointer->kind == "screen") ShowScreenHand(*pointer);
    return true;
  }
  if (focus == "House") {
    House* house = nullptr;
    for (House* h : w.FindObjectsOfType<House>()) {
      // Keeps the first house as a fallback and stops at the first that is done.
      if (!house || h->Done()) house = h;
      if (h->Done()) break;
    }
    if (!house) return true;
    LookAt(house->gameObject, kCameraSeconds);
    engine::GameObject* view = house->wasteProductBtn ? house->wasteProductBtn->gameObject : nullptr;
    point(house->gameObject, PositionOf(view, *house));
    return true;
  }
  if (focus == "Construction") {
    Construction* site = FirstNamed<Construction>(w, focus);
    if (!site) return true;
    LookAt(site->gameObject, kCameraSeconds);
    point(site->gameObject, PositionOf(site->completedView.get(), *site));
    return true;
  }
  if (focus == "EnergyHub") {
    EnergyHub* hub = w.FindObjectOfType<EnergyHub>();
    if (!hub) return true;
    LookAt(hub->gameObject, kCameraSeconds);
    if (Action == "Collecting" && hub->Processing()) return true;
    point(hub->gameObject, PositionOf(hub->productView.get(), *hub));
    return true;
  }
  if (focus == "obstacle") {
    Obstacle* target = nullptr;
    for (Obstacle* o : w.FindObjectsOfType<Obstacle>()) {
      if (o->Removed()) continue;
      // Prefers an obstacle that is done, else the first one not yet removed.
      if (!target || o->Done()) target = o;
      if (o->Done()) break;
    }
    if (!target) return true;
    LookAt(target->gameObject, kCameraSeconds);
    if (Action == "Collecting" && !target->Done()) return true;
    if (Action == "Collecting") {
      if (HandUI) HandUI->gameObject->SetActive(false);
      // Collecting uses the hand at the waste whatever kind the pointer has; without a pointer its
      // offsets and heights are zero.
      ShowHand(target->WasteView(), pointer ? pointer->from : engine::Vector2{},
               pointer ? pointer->to : engine::Vector2{});
      return true;
    }
    point(target->gameObject, target->transform().position());
    return true;
  }
  // An unknown name leaves `focused` false, so each later FocusObject call tries again.
  return false;
}
