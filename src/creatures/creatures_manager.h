#pragma once
// The registry of free-roaming creatures (the Hopling among them): creatures that belong to no
// building. Each has a unique name, its template's name and a number (Hopling_3); the "Creatures"
// record lists which template to make again under which name, and each creature keeps its own
// position under "Placements/" + its name, saved every 3 s.
//
// Entries come from a save file a player can edit: an entry is made again only when its template
// name is one of the registry's own templates (`creatureTemplates`) and its id is that name, "_"
// and a number; anything else is skipped and logged, and the other creatures start as saved.
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/math.h"

// The base of every registry creature.
class CreaturePlacement : public engine::Component {
 public:
  SEABED_COMPONENT(CreaturePlacement)
  static void Describe(engine::Fields<CreaturePlacement>& f);
  template <class F>
  static void DescribeBase(F& f) {
    f.add("name", &CreaturePlacement::name);
    f.method("SaveData", &CreaturePlacement::SaveData);
  }

  std::string name;  // configured as the template's name; the number is appended when it is made
  DataStructures::PlacementData* data = nullptr;

  DataStructures::PlacementData* GetData() const { return data; }
  // Called by the registry when it makes the creature again (after its name is set).
  virtual void LoadProcess() {}
  void LoadData();
  void SaveData();

  static constexpr float kSaveEvery = 3;

  void Start() override;

 private:
  std::unique_ptr<DataStructures::PlacementData> made_;
};

class CreaturesManager : public engine::Component {
 public:
  SEABED_COMPONENT(CreaturesManager)
  static void Describe(engine::Fields<CreaturesManager>& f);

  // The templates the registry makes creatures from, by name ("Creatures/Hopling"); the name a
  // creature's template goes by in the record is the template's `CreaturePlacement.name`.
  std::vector<engine::TemplateRef> creatureTemplates;
  DataStructures::CreaturesData* data = nullptr;
  int index = 0;

  void AddCreature(CreaturePlacement& creature);
  void RemoveCreature(const CreaturePlacement& creature);
  void SetCreature(const CreaturePlacement& creature);
  // The giver's part: makes a creature of that template, names it with the next number and
  // adds it to the registry. Null for a template the registry does not know.
  CreaturePlacement* GiveCreature(const engine::TemplateRef& templateRef);
  // The same by template name, for the givers (the reward chests) and the scenarios.
  void Give(std::string templateName);
  void LoadData();
  void SaveData();

  // The template name of a creature name: everything before its last "_" (A_B_4 gives A_B).
  static std::string TemplateNameOf(const std::string& creatureName);
  // The number after the last "_"; false when there is none.
  static bool NumberOf(const std::string& creatureName, int& out);
  // The template (from creatureTemplates) whose creature goes by `name`; null when none.
  const engine::TemplateRef* FindTemplate(const std::string& name) const;
  std::string ConfiguredName(const engine::TemplateRef& templateRef) const;

  void Awake() override;
  void Start() override;

 private:
  CreaturePlacement* Make(const engine::TemplateRef& templateRef, const std::string& uniqueName);
  DataStructures::CreaturesData& Data();
  std::unique_ptr<DataStructures::CreaturesData> made_;
};

// The shared wander points of the registry creatures.
class PointController : public engine::Component {
 public:
  SEABED_COMPONENT(PointController)
  static void Describe(engine::Fields<PointController>& f);
  std::vector<engine::Vector3> points;
  void Awake() override;
};
