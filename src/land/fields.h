#pragma once
// The land around the starting area: the container of every land field (and of the scene's
// obstacles), and the keeper of the expansion price they all share. The price and the population
// an expansion needs start at defaultGold and defaultPopulation and both rise by `multiplier`
// with every expansion, kept in the record "FieldsVar".
//
// The container names what it holds when it wakes: its fields "field_0", "field_1" ... and its
// obstacles "obstacle_0" ... in scene order. Those names key their records ("Fields/" + name), so
// a field keeps its record as long as its place in the scene does.
#include <memory>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/component.h"

class Field;
class Obstacle;

class Fields : public engine::Component {
 public:
  SEABED_COMPONENT(Fields)
  static void Describe(engine::Fields<Fields>& f);

  int defaultGold = 0;
  int defaultPopulation = 0;
  int multiplier = 0;
  DataStructures::FieldVariableData* data = nullptr;
  std::vector<engine::Ref<Field>> fields;
  std::vector<engine::Ref<Obstacle>> obstacles;

  const DataStructures::FieldVariableData* GetData() const { return data; }
  // The gold the next expansion costs and the population it needs.
  int Price() const { return data ? data->Gold : defaultGold; }
  int PopulationNeeded() const { return data ? data->Population : defaultPopulation; }

  // After an expansion has started: the next one costs `multiplier` more gold and needs
  // `multiplier` more population. Saves "FieldsVar".
  void UpdateVariable();
  // The stored price, or the defaults of a new game.
  void LoadData();
  void SaveData();

  static std::string FieldName(int index) { return "field_" + std::to_string(index); }
  static std::string ObstacleName(int index) { return "obstacle_" + std::to_string(index); }

  void Awake() override;
  void Start() override;

 private:
  std::unique_ptr<DataStructures::FieldVariableData> made_;
};
