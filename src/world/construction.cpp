/*
 * Runs a building site from its purchase to the finished building. Process starts a new site at
 * once, while OnEnable loads the record a moment later; both end in StartChecking, whose poll
 * calls CheckProcess. The TimedProcess answers through the callbacks set in Awake, which keep
 * processing, done, the info panel and the completion sign in step. FinishConstruction needs done,
 * hands out the pickups and creates the building, whose drop animation and registration outlive
 * that call. The data pointer is the shared record, and process works on the timing part inside
 * it.
 */
#include "world/construction.h"

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/anim/transform_tweens.h"
#include "platform/audio/audio.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/pickups.h"
#include "world/placeable_object.h"
#include "world/select_controller.h"
#include "world/tween_tags.h"
#include "world/world_timer.h"

void Construction::Describe(engine::Fields<Construction>& f) {
  SelectableObject::DescribeBase(f);
  f.add("totalSeconds", &Construction::totalSeconds);
  f.part("completedView", &Construction::completedView, "HUD/Completed");
  f.part("completedImage", &Construction::completedImage, "HUD/Completed/Image", engine::Part::Optional);
  f.part("infoUI", &Construction::infoUI, "HUD/InfoPanel");
  f.add("sfx", &Construction::sfx);
  f.property("processing", [](const Construction& c) { return c.processing; });
  f.property("done", [](const Construction& c) { return c.done; });
  f.property("BuildName", [](const Construction& c) {
    return c.data && c.data->BuildName ? *c.data->BuildName : std::string();
  });
  f.property("XP", [](const Construction& c) { return c.data ? c.data->XP : 0; });
  f.property("Population", [](const Construction& c) { return c.data ? c.data->Population : 0; });
  f.property("IsFree", [](const Construction& c) {
    return c.data && c.data->Process ? c.data->Process->IsFree : false;
  });
  f.method("CheckProcess", &Construction::CheckProcess);
  f.method("Complete", &Construction::Complete);
  f.method("SkipProcess", &Construction::SkipProcess);
  f.method("FinishConstruction", &Construction::FinishConstruction);
}

namespace {
GameHooks& Hooks(engine::Component& c) {
  return GameHooks::Of(c.world());
}
}  // namespace

void Construction::Awake() {
  SelectableObject::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);

  process.onIdle = [this] {
    LoopSound(false);
    processing = false;
    done = false;
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int /*seconds*/, bool /*isFree*/) {
    // Only the report that finds processing still false starts the working sound, so later polls
    // do not restart it.
    if (!processing) {
      LoopSound(true);
      if (sfx) sfx->Play(kSoundWorking);
    }
    if (infoUI) infoUI->SetContent(elapsed, totalSeconds, false);
    processing = true;
    done = false;
  };
  process.awayText = [] { return std::string("A building is finished"); };
  process.onFinish = [this] {
    if (infoUI) infoUI->Hide();
    processing = false;
    done = true;
    if (completedView) completedView->SetActive(true);
    SaveData();
  };
}

void Construction::OnEnable() {
  // The registry names the site after creating it: its record is read a moment later.
  WorldTimer::After(*this, "LoadAndCheck", 0.1f, [this] {
    LoadData();
    StartChecking();
  });
}

std::string Construction::SiteName() const {
  return placeableObject ? placeableObject->name : gameObject->name;
}

// Finds or creates the record and binds the timed process to it. It must run before anything uses
// data, and calling it again is harmless because the first record is kept.
void Construction::LoadData() {
  if (data) return;  // a site started by Process keeps the record it started
  const bool isFree = Hooks(*this).tutorialRunning();
  if (DataManager* store = world().Service<DataManager>()) {
    data = store->GetConstructionData(SiteName(), isFree);
  } else {
    // Without a store nobody else owns the record, so made_ keeps it alive for the raw data
    // pointer.
    made_ = std::make_unique<DataStructures::ConstructionData>(SiteName(), isFree);
    data = made_.get();
  }
  if (!data->Process) data->Process = std::make_unique<DataStructures::ProcessData>(SiteName(), isFree);
  process.Bind(*this, data->Process.get());
  // The poll measures against these from its first run (it calls the process's check directly).
  if (data->Process->IsFree) totalSeconds = 0;
  process.duration = totalSeconds;
}

void Construction::SaveData() {
  // The store returns the record to go on with, so data is replaced by it. Without a store nothing
  // is written.
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kConstructions, SiteName());
}

void Construction::Process(const std::string& name, int xp, int population) {
  if (Builds* registry = world().Service<Builds>()) {
    if (name == "EnergyHub") registry->AddEnergyHub();
    if (name == "Bakery") registry->AddBakery();
  }
  // The people it will house count as provisional population from now on.
  Wallet::Of(world()).Credit(Resource::Temp, population);
  // The record has to exist before the purchase is written into it. With data set, the delayed
  // load from OnEnable keeps this record.
  LoadData();
  data->BuildName = name;
  data->XP = xp;
  data->Population = population;
  if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
  // The start time goes in before SaveData and StartChecking, so the saved record and the first
  // poll both have it.
  data->Process->Time = world().clock.UtcNow();
  processing = true;
  SaveData();
  StartChecking();
}

void Construction::StartChecking() {
  // The poll goes through CheckProcess, which applies the site's duration (none when free).
  CancelInvoke(TimedProcess::kPollMethod);
  InvokeRepeating(
      TimedProcess::kPollMethod, [this] { CheckProcess(); }, 0, TimedProcess::kPollInterval);
}

void Construction::CheckProcess() {
  if (!data) return;
  if (data->Process->IsFree) totalSeconds = 0;
  // The duration is set again before each check, so a change of totalSeconds counts from the next
  // poll.
  process.duration = totalSeconds;
  process.freeDuration = 0;
  process.Check();
}

void Construction::FinishProcessing() {
  process.Finish();
}

void Construction::LoopSound(bool loop) {
  // Only the loop flag changes here; starting a sound is left to the callers.
  if (sfx && sfx->Source()) sfx->Source()->loop = loop;
}

void Construction::Complete() {
  if (Hooks(*this).tutorialRunning()) return;
  UIController* ui = UIController::Of(world());
  if (!ui || !ui->CompleteUI) return;
  // The button gets the skip as an action, and the price is the one at the moment the panel opens.
  ui->CompleteUI->SetContent(MakeAction("SkipProcess", [this] { SkipProcess(); }), process.CurrentSkipCost());
  ui->CompleteUI->Show();
}

// Tries to pay for and end the wait. The loop is turned off first and comes back only if the
// payment is refused while the site is still working; a refusal also leaves the confirmation open.
void Construction::SkipProcess() {
  if (!data) return;
  UIController* ui = UIController::Of(world());
  LoopSound(false);
  const TimedProcess::SkipResult result = process.Skip();
  if (result == TimedProcess::SkipResult::TooLittleHC) {
    if (processing) LoopSound(true);
    if (ui && ui->HUD) ui->HUD->ShowEnoughHCPanel();
    return;
  }
  if (result == TimedProcess::SkipResult::Skipped && sfx) sfx->Play(kSoundSkipped);
  if (ui && ui->CompleteUI) ui->CompleteUI->Hide();
}

void Construction::FinishConstruction() {
  // The flag is cleared further down, so a second tap on the sign gives no second set of pickups.
  if (!data || !done) return;
  GameHooks& hooks = Hooks(*this);
  const std::string buildName = data->BuildName.value_or(std::string());
  if (!hooks.tutorialAllows(TutorialAct::OpenConstruction, PlacedName())) return;
  hooks.tutorialDid(TutorialAct::OpenConstruction, PlacedName());
  Builds* registry = world().Service<Builds>();
  // The asset stays null without a registry or a matching build; no building is created then and
  // the site is simply destroyed.
  const engine::TemplateRef* asset = registry ? registry->FindBuild(buildName) : nullptr;

  const engine::Transform& from = completedImage ? completedImage->transform : transform();
  // Population leaves to the right and only when there is some, experience to the left, each with
  // its own random speed between 2 and 4.
  if (data->Population > 0) {
    const float speed = world().random.Range(kPickupSpread, 2 * kPickupSpread);
    WorldPickups::Spawn(world(), "Population", from.position(), from.right() * speed, 180, data->Population);
  }
  const float speed = world().random.Range(kPickupSpread, 2 * kPickupSpread);
  WorldPickups::Spawn(world(), "XP", from.position(), -from.right() * speed, 160, data->XP);

  if (completedView) completedView->SetActive(false);
  if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
  data->Process->Time.reset();
  data->Process->Skipped = false;
  processing = false;
  done = false;
  // The site is hidden but not yet destroyed, since its position, its parent and its timer are
  // still needed below.
  gameObject->SetActive(false);

  ::PlaceableObject* building = nullptr;
  if (registry && asset) {
    engine::GameObject* parent = gameObject->parent();
    std::string error;
    engine::GameObject* made =
        world().Instantiate(asset->name, transform().position(), transform().rotation(), parent, &error);
    building = made ? made->GetComponent<::PlaceableObject>() : nullptr;
    if (!made) engine::Log::Line("Construction: " + error);
  }
  if (!building) {
    world().Destroy(gameObject);
    return;
  }
  // The number makes the name distinct: a building named Bakery that gets id 3 becomes Bakery_3.
  // This comes before AddBuild, so the building is registered under its final name.
  building->name = building->name + "_" + std::to_string(registry->GetBuildId(building->name));
  // It joins the registry below: from now on closing its edit mode updates its entry.
  building->hasBuildData = true;
  // Turned only when the two differ, so the building faces the way the site did.
  if (placeableObject && placeableObject->Flipped() != building->Flipped()) building->Rotate(false);
  DropInBuilding(*building);

  engine::Ref<Construction> self(this);
  engine::Ref<::PlaceableObject> made(building);
  // The drop animation destroys the site after about 0.35 s, so at 0.1 s both objects are normally
  // still there. The references are checked in case either went earlier.
  WorldTimer::After(*this, "RegisterBuilding", 0.1f, [self, made] {
    if (!self || !made) return;
    Construction& site = *self;
    Builds* builds = site.world().Service<Builds>();
    if (!builds) return;
    // The building in the registry and the site gone from it are saved as one action.
    RecordAction replace(site.world());
    if (made->data) made->data->IsFlip = made->Flipped();
    builds->AddBuild(*made);
    if (site.placeableObject) builds->RemoveBuild(*site.placeableObject);
    if (DataManager* store = site.world().Service<DataManager>())
      store->RemoveData(RecordKeys::kConstructions, site.SiteName());
  });
}

// Animates the new building's picture and destroys the site when the last tween ends. The picture
// falls from 2 above its rest to 1.5 in 0.1 s and lands after another 0.15 s. Only the picture
// moves, so the building's own position is right from the start.
void Construction::DropInBuilding(::PlaceableObject& building) {
  engine::Ref<Construction> self(this);
  if (!building.spriteRenderer) {
    world().Destroy(gameObject);
    return;
  }
  using WorldTweens::Tagged;
  const int id = GetInstanceID();
  engine::Transform& s = building.spriteRenderer->transform();
  const float rest = building.temp.origSpritePosition.y;
  s.localPosition.y = rest + 2;
  Tagged(engine::LocalMoveYTo(s, rest + 1.5f, 0.1f), id)
      ->Then(Tagged(engine::LocalMoveYTo(s, rest, 0.15f), id));
  // The squash is about the picture's own resting size, which content sets per building.
  const float restX = building.temp.localScaleX, restY = building.temp.localScaleY;
  // The picture widens to 1.1 and flattens to 0.9 of its resting scale, then recovers: a resting
  // 0.8 goes to 0.88 across and 0.72 up.
  Tagged(engine::ScaleXTo(s, restX * 1.1f, 0.15f), id)->Then(Tagged(engine::ScaleXTo(s, restX, 0.2f), id));
  engine::Ref<::PlaceableObject> made(&building);
  auto squash = Tagged(engine::ScaleYTo(s, restY * 0.9f, 0.15f), id);
  auto back = Tagged(engine::ScaleYTo(s, restY, 0.2f), id);
  // The effects play when the picture is at its flattest, 0.15 s in.
  squash->OnComplete([made] {
    if (made) made->PlayEffects();
  });
  // The recovery ends last, 0.35 s in, so no other tween of the drop is still running when the
  // site goes.
  back->OnComplete([self] {
    if (self) self->world().Destroy(self->gameObject);
  });
  squash->Then(back);
}

void Construction::Choose() {
  if (IsEditing()) return;
  if (UIController* ui = UIController::Of(world()); ui && ui->BuildingOrConstructionShown()) return;
  // The 5 units taken off along the site's up work against the 10 that FocusTarget adds along the
  // rig's up. During the tutorial the camera is left where it is.
  if (CameraController* camera = world().Service<CameraController>();
      camera && !Hooks(*this).tutorialRunning())
    camera->FocusTarget(transform().position() - transform().up() * 5.0f, 0.3f);
  // The panel shows the countdown, so it opens only while there is one.
  if (processing && infoUI) infoUI->Show();
  Squash();
}

void Construction::Leave(bool /*hideUI*/) {
  if (infoUI) infoUI->Hide();
}
