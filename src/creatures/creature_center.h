#pragma once
// A creature center: a building with three creature slots, filled one at a time. Buying a
// creature in the creature panel grants a chest at the center; opening the chest fills the
// lowest empty slot and pays 5 XP. Its record is "CreatureCenters/CreatureCenter_" + its unique
// name:
//   Time       set whenever a creature is bought
//   Skipped    clear while a bought creature waits in the chest, set once it is opened
//   cOne/cTwo/cThreeProcess.Time   when that slot was filled (a stamp; no duration runs)
#include <memory>
#include <string>

#include "core/records/data_structures.h"
#include "world/selectable_object.h"

namespace engine {
class ParticleSystem;
}
class AudioManager;
class CreatureAI;
class CreatureController;

class CreatureCenter : public SelectableObject {
 public:
  SEABED_COMPONENT(CreatureCenter)
  static void Describe(engine::Fields<CreatureCenter>& f);

  engine::Ref<engine::GameObject> coll1;  // active while the sprite is not flipped
  engine::Ref<engine::GameObject> coll2;  // while it is
  DataStructures::CreatureCenterData* data = nullptr;
  engine::Ref<CreatureAI> creature;   // "creatures/CreatureAI"
  engine::Ref<CreatureAI> creature2;  // "creatures/CreatureAI-2"
  engine::Ref<CreatureAI> creature3;  // "creatures/CreatureAI-3"
  engine::Ref<CreatureController> selectedCreature;
  engine::Ref<AudioManager> sfx;
  engine::Ref<engine::GameObject> spawnPoint;          // "SpawnPoint"
  engine::Ref<engine::GameObject> chest;               // "Chest"
  engine::Ref<engine::GameObject> completedView;       // "HUD/Completed"
  engine::Ref<engine::GameObject> creaturesContainer;  // "creatures"

  void Choose() override;
  // Opens the pending chest: the next empty slot is filled and 5 XP fly out. Nothing when no
  // chest waits (a second tap, or one during the marker's fade).
  void OpenChest();
  // After a purchase: a chest waits at the center (nothing when all three slots are filled).
  void UnlockCreatureChest();
  void UnlockCreature();
  void EditEvent();
  void PlaceEvent();
  void LoadData();
  void SaveData();

  DataStructures::CreatureCenterData* GetData() const { return data; }
  CreatureAI* Creature() const { return creature.get(); }
  CreatureAI* Creature2() const { return creature2.get(); }
  CreatureAI* Creature3() const { return creature3.get(); }
  // Slot 1, 2 or 3; null for any other.
  CreatureAI* Slot(int slot) const;
  DataStructures::ProcessData* SlotProcess(int slot) const;
  static bool Present(const CreatureAI* c);
  engine::GameObject* CompletedView() const { return completedView.get(); }
  // A bought creature waits in the chest.
  bool ChestPending() const;
  std::string UniqueName() const;
  std::string RecordId() const { return "CreatureCenter_" + UniqueName(); }

  static constexpr int kChestXP = 5;
  static constexpr float kPickupSpeed = 160;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SetColliders();
  bool subscribed_ = false;
  bool containerShown_ = true;
  std::unique_ptr<DataStructures::CreatureCenterData> made_;
};
