/*
 * Keeps a building's three creature slots and its chest in step with one record. A slot is taken
 * when its stamp has a Time, and the chest waits while the record has a Time and is not Skipped.
 * LoadData sets the scene objects from that state; UnlockCreatureChest puts the chest out, and
 * OpenChest marks it opened and lets UnlockCreature fill the first free slot and save. While the
 * building is edited, Update hides the container.
 */
#include "creatures/creature_center.h"

#include "core/audio_manager.h"
#include "core/hooks.h"
#include "core/object_pooler.h"
#include "core/records/data_manager.h"
#include "creatures/creature_ai.h"
#include "creatures/creature_controller.h"
#include "creatures/creature_ui.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "ui/item.h"
#include "ui/ui_controller.h"
#include "world/placeable_object.h"

void CreatureCenter::Describe(engine::Fields<CreatureCenter>& f) {
  SelectableObject::DescribeBase(f);
  f.add("coll1", &CreatureCenter::coll1);
  f.add("coll2", &CreatureCenter::coll2);
  f.add("sfx", &CreatureCenter::sfx);
  f.part("creature", &CreatureCenter::creature, "creatures/CreatureAI");
  f.part("creature2", &CreatureCenter::creature2, "creatures/CreatureAI-2");
  f.part("creature3", &CreatureCenter::creature3, "creatures/CreatureAI-3");
  f.part("spawnPoint", &CreatureCenter::spawnPoint, "SpawnPoint");
  f.part("chest", &CreatureCenter::chest, "Chest");
  f.part("completedView", &CreatureCenter::completedView, "HUD/Completed");
  f.part("creaturesContainer", &CreatureCenter::creaturesContainer, "creatures");
  f.property("chestPending", [](const CreatureCenter& c) { return c.ChestPending(); });
  f.property("uniqueName", [](const CreatureCenter& c) { return c.UniqueName(); });
  f.property("present", [](const CreatureCenter& c) {
    return std::vector<bool>{Present(c.Slot(1)), Present(c.Slot(2)), Present(c.Slot(3))};
  });
  f.method("OpenChest", &CreatureCenter::OpenChest);
  f.method("UnlockCreatureChest", &CreatureCenter::UnlockCreatureChest);
}

// The placed object's name goes before the game object's own. The creatures build their record
// keys from it, so a different name would lead them to other records.
std::string CreatureCenter::UniqueName() const {
  if (const ::PlaceableObject* placed = PlaceableObject()) return placed->name;
  return gameObject->name;
}

// activeSelf looks only at the creature's own flag, so hiding the container in Update does not
// make a taken slot look free.
bool CreatureCenter::Present(const CreatureAI* c) {
  return c && c->gameObject->activeSelf();
}

CreatureAI* CreatureCenter::Slot(int slot) const {
  switch (slot) {
    case 1:
      return creature.get();
    case 2:
      return creature2.get();
    case 3:
      return creature3.get();
    default:
      return nullptr;
  }
}

// Slots count from 1. After LoadData the three stamps exist, so null then means a number outside 1
// to 3.
DataStructures::ProcessData* CreatureCenter::SlotProcess(int slot) const {
  if (!data) return nullptr;
  switch (slot) {
    case 1:
      return data->cOneProcess.get();
    case 2:
      return data->cTwoProcess.get();
    case 3:
      return data->cThreeProcess.get();
    default:
      return nullptr;
  }
}

// No Time means no chest has been put out, and Skipped true means it was opened; only the state
// between them counts as pending.
bool CreatureCenter::ChestPending() const {
  return data && data->Time && !data->Skipped;
}

void CreatureCenter::Awake() {
  SelectableObject::Awake();
  if (!sfx) sfx = GetComponentInChildren<AudioManager>(true);
}

void CreatureCenter::Start() {
  // subscribed_ keeps the handlers from being added twice if Start runs again.
  if (::PlaceableObject* placed = PlaceableObject(); placed && !subscribed_) {
    placed->EditEvent.Add(this, [this] { EditEvent(); });
    placed->PlaceEvent.Add(this, [this] { PlaceEvent(); });
    subscribed_ = true;
  }
  SetColliders();
  // The panel's preview is there once the UI has woken.
  if (UIController* ui = UIController::Of(world())) {
    if (CreatureUI* panel = ui->Screen<CreatureUI>()) selectedCreature = panel->SelectedCreature();
  }
  LoadData();
}

// One collider is chosen at a time: coll2 when the placed object is flipped, coll1 otherwise, also
// with no placed object.
void CreatureCenter::SetColliders() {
  const ::PlaceableObject* placed = PlaceableObject();
  const bool flipped = placed && placed->Flipped();
  if (engine::GameObject* c = coll1.get()) c->SetActive(!flipped);
  if (engine::GameObject* c = coll2.get()) c->SetActive(flipped);
}

void CreatureCenter::LoadData() {
  if (!data) {
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetCreatureCenterData(RecordId());
    } else {
      made_ = std::make_unique<DataStructures::CreatureCenterData>(RecordId());
      data = made_.get();
    }
    // An edited save may leave out a slot's stamp: the slot is then empty.
    const char* suffixes[] = {"-one", "-two", "-three"};
    std::unique_ptr<DataStructures::ProcessData>* slots[] = {&data->cOneProcess, &data->cTwoProcess,
                                                             &data->cThreeProcess};
    for (int i = 0; i < 3; ++i) {
      // A missing stamp is replaced by an empty one, with "-two" after the record id for slot 2,
      // because the loop below reads each stamp without a null test.
      if (*slots[i]) continue;
      engine::Log::Line("Creature center " + RecordId() + ": slot " + std::to_string(i + 1) +
                        " missing, empty");
      *slots[i] = std::make_unique<DataStructures::ProcessData>(RecordId() + suffixes[i], false);
    }
  }
  const bool pending = ChestPending();
  if (engine::GameObject* c = chest.get()) c->SetActive(pending);
  if (engine::GameObject* v = completedView.get()) v->SetActive(pending);
  for (int slot = 1; slot <= 3; ++slot) {
    if (CreatureAI* c = Slot(slot)) c->gameObject->SetActive(SlotProcess(slot)->Time.has_value());
  }
}

void CreatureCenter::SaveData() {
  if (!data) return;
  data->Id = RecordId();
  // The store may hand back another record, so a stamp pointer taken before a save must not be
  // used after it.
  if (DataManager* store = world().Service<DataManager>())
    data = store->SaveData(data, RecordKeys::kCreatureCenters, RecordId());
}

void CreatureCenter::Update() {
  const ::PlaceableObject* placed = PlaceableObject();
  const bool shown = !(placed && placed->Editing);
  // Acts only when the state changes, so SetActive is not called each frame.
  if (shown == containerShown_) return;
  containerShown_ = shown;
  if (engine::GameObject* c = creaturesContainer.get()) c->SetActive(shown);
}

void CreatureCenter::EditEvent() {
  if (CreatureAI* c = creature.get()) c->gameObject->SetActive(false);
}

void CreatureCenter::PlaceEvent() {
  // The record decides here, so an empty first slot stays hidden after placing.
  if (CreatureAI* c = creature.get(); c && data && data->cOneProcess->Time) c->gameObject->SetActive(true);
  // The building may have been flipped while it was edited.
  SetColliders();
}

void CreatureCenter::Choose() {
  UIController* ui = UIController::Of(world());
  if (IsEditing() || (ui && ui->BuildingOrConstructionShown())) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::Select, PlacedName())) return;
  hooks.tutorialDid(TutorialAct::Select, PlacedName());
  if (CreatureUI* panel = ui ? ui->Screen<CreatureUI>() : nullptr) {
    // Set before Show, so that the panel opens for this center.
    panel->creatureCenter = this;
    panel->Show();
  }
  Squash();
}

void CreatureCenter::UnlockCreatureChest() {
  if (!data) LoadData();
  // With the three slots taken a chest would have no creature to give, so none is put out.
  if (Present(Slot(1)) && Present(Slot(2)) && Present(Slot(3))) return;
  data->Time = world().clock.UtcNow();
  data->Skipped = false;
  if (engine::GameObject* c = chest.get()) c->SetActive(true);
  if (engine::GameObject* v = completedView.get()) v->SetActive(true);
  SaveData();
}

void CreatureCenter::OpenChest() {
  // Marking the chest Skipped below makes a second call end here.
  if (!ChestPending()) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::OpenChest, PlacedName())) return;
  // The opened chest, its creature and the tutorial's step are saved together.
  RecordAction opening(world());
  hooks.tutorialDid(TutorialAct::OpenChest, PlacedName());
  // Not saved until UnlockCreature, which writes the chest and the new slot in one SaveData.
  data->Skipped = true;
  if (engine::GameObject* c = chest.get()) c->SetActive(false);
  if (engine::GameObject* v = completedView.get()) v->SetActive(false);
  engine::GameObject* spawn = spawnPoint.get();
  if (spawn) {
    if (auto* effect = spawn->GetComponentInChildren<engine::ParticleSystem>(true)) effect->Play();
  }
  if (AudioManager* a = sfx.get()) a->Play();
  if (ObjectPooler* pooler = world().Service<ObjectPooler>()) {
    engine::Transform& at = spawn ? spawn->transform : transform();
    const float speed = world().random.Range(2.0f, 4.0f);
    if (engine::GameObject* xp = pooler->SpawnFromPool("XP", at.position(), at.right() * speed)) {
      if (Item* item = xp->GetComponent<Item>()) item->SetData(kPickupSpeed, kChestXP);
    }
  }
  UnlockCreature();
}

void CreatureCenter::UnlockCreature() {
  if (!data) LoadData();
  for (int slot = 1; slot <= 3; ++slot) {
    CreatureAI* c = Slot(slot);
    // Takes the first free slot: with 1 and 3 taken the creature goes into 2. With none free only
    // the save below happens.
    if (!c || Present(c)) continue;
    // Moved before it is activated, so it appears at the spawn point.
    if (engine::GameObject* spawn = spawnPoint.get()) c->transform().SetPosition(spawn->transform.position());
    c->gameObject->SetActive(true);
    DataStructures::ProcessData* stamp = SlotProcess(slot);
    stamp->Skipped = true;
    // This is what marks the slot as taken: LoadData looks only at Time when it shows the
    // creatures.
    stamp->Time = world().clock.UtcNow();
    break;
  }
  SaveData();
}
