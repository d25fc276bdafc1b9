/*
 * Names and collects the land's fields and obstacles on waking, then at start takes hold of the
 * price record that the expansions share. The pointer `data` leads either into the data manager's
 * record or to a substitute held by made_, and the rest of the code uses it without asking which.
 * UpdateVariable raises both amounts and saves them, replacing the pointer with the one the store
 * returns.
 */
#include "land/fields.h"

#include <algorithm>
#include <limits>

#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "land/field.h"
#include "land/obstacle.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// Adds without wrapping: a price that has grown to the limit stays there.
int32_t SaturatingAdd(int32_t value, int32_t step) {
  // The sum is formed in 64 bits, where two 32-bit values cannot overflow. 2147483600 plus 100
  // gives 2147483700 and is cut to 2147483647; 5 plus -10 gives 0.
  const int64_t sum = static_cast<int64_t>(value) + step;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < 0) return 0;
  return static_cast<int32_t>(sum);
}
}  // namespace

void Fields::Describe(engine::Fields<Fields>& f) {
  f.add("defaultGold", &Fields::defaultGold);
  f.add("defaultPopulation", &Fields::defaultPopulation);
  f.add("multiplier", &Fields::multiplier);
  f.property("Gold", [](const Fields& c) { return c.Price(); });
  f.property("Population", [](const Fields& c) { return c.PopulationNeeded(); });
  f.property("fieldCount", [](const Fields& c) { return static_cast<int>(c.fields.size()); });
  f.property("obstacleCount", [](const Fields& c) { return static_cast<int>(c.obstacles.size()); });
  f.method("UpdateVariable", &Fields::UpdateVariable);
}

void Fields::Awake() {
  if (!ClaimService(*this)) return;
  fields.clear();
  obstacles.clear();
  int index = 0;
  for (Field* field : GetComponentsInChildren<Field>(true)) {
    field->gameObject->name = FieldName(index++);
    fields.emplace_back(field);
  }
  // Obstacles count from 0 again. Each loads its record in Start under the name given here, so the
  // naming must come first.
  index = 0;
  for (Obstacle* obstacle : GetComponentsInChildren<Obstacle>(true)) {
    obstacle->gameObject->name = ObstacleName(index++);
    obstacles.emplace_back(obstacle);
  }
}

void Fields::Start() {
  LoadData();
}

void Fields::LoadData() {
  DataManager* store = world().Service<DataManager>();
  data = store ? store->FieldVariableData.get() : nullptr;
  if (!data) {
    made_ = std::make_unique<DataStructures::FieldVariableData>(defaultGold, defaultPopulation);
    data = made_.get();
    return;
  }
  // An edited save: the price only ever rises from the default, so one below it (the store reads a
  // negative amount as 0) was not earned and would make expansions cheap or free.
  if (data->Gold < defaultGold || data->Population < defaultPopulation) {
    engine::Log::Line("FieldsVar: price " + std::to_string(data->Gold) + "/" + std::to_string(data->Population) +
                      " below the first one, back to at least " + std::to_string(defaultGold) + "/" +
                      std::to_string(defaultPopulation));
    // Each amount is lifted separately: with defaults of 100 and 10, a record of 500 and 3 becomes
    // 500 and 10. The correction is written out with the next SaveData.
    data->Gold = std::max(data->Gold, defaultGold);
    data->Population = std::max(data->Population, defaultPopulation);
  }
}

void Fields::UpdateVariable() {
  if (!data) LoadData();
  data->Gold = SaturatingAdd(data->Gold, multiplier);
  data->Population = SaturatingAdd(data->Population, multiplier);
  SaveData();
}

void Fields::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kFieldsVar);
}
