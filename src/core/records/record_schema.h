#pragma once
// The record classes as MS-NRBF sees them: one description per class (CLR name, members in
// order, member types), used by the writer, the reader and the canonical JSON form alike.
// Streams carry the library name of the .NET assembly that holds the classes, "SeabedRecords".
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/nrbf/error.h"
#include "platform/nrbf/schema.h"

namespace records {

// Every record class, the nested ones included.
const engine::nrbf::Schema& Schema();

template <class T>
const engine::nrbf::Class<T>& ClassOf();

#define SEABED_RECORD_CLASSES(X)                       \
  X(DataStructures::ProcessData)                       \
  X(DataStructures::PlacementData)                     \
  X(DataStructures::PlayerData)                        \
  X(DataStructures::OrderData)                         \
  X(DataStructures::OrderData::Order)                  \
  X(DataStructures::OrderData::Order::Product)         \
  X(DataStructures::CreatureInfoData)                  \
  X(DataStructures::EnergyHubData)                     \
  X(DataStructures::FieldVariableData)                 \
  X(DataStructures::FieldData)                         \
  X(DataStructures::TradeData)                         \
  X(DataStructures::ObstacleSpawnerData)               \
  X(DataStructures::ObstacleSpawnerData::ObstacleData) \
  X(DataStructures::ConstructionData)                  \
  X(DataStructures::StorageData)                       \
  X(DataStructures::StoreData)                         \
  X(DataStructures::StoreData::Item)                   \
  X(DataStructures::InventoryData)                     \
  X(DataStructures::InventoryData::Item)               \
  X(DataStructures::BakeryData)                        \
  X(DataStructures::CreatureCenterData)                \
  X(DataStructures::CreatureTokenData)                 \
  X(DataStructures::BuildData)                         \
  X(DataStructures::BuildData::Build)                  \
  X(DataStructures::CreaturesData)                     \
  X(DataStructures::CreaturesData::Creature)           \
  X(DataStructures::ElixirRewardData)                  \
  X(DataStructures::TutorialData)                      \
  X(DataStructures::DailyTasksData)                    \
  X(DataStructures::DailyTasksData::DailyTask)         \
  X(DataStructures::PurchaseData)                      \
  X(DataStructures::PurchaseData::Transaction)

#define SEABED_DECLARE_RECORD_CLASS(T) \
  template <>                          \
  const engine::nrbf::Class<T>& ClassOf<T>();
SEABED_RECORD_CLASSES(SEABED_DECLARE_RECORD_CLASS)
#undef SEABED_DECLARE_RECORD_CLASS

// Serializes a record into `out` (replacing its contents).
bool Serialize(const engine::nrbf::ClassInfo& type, const void* record, std::vector<uint8_t>& out,
               engine::nrbf::Error& error);
template <class T>
bool Serialize(const T& record, std::vector<uint8_t>& out, engine::nrbf::Error& error) {
  return Serialize(ClassOf<T>(), &record, out, error);
}

// Every int of a record and of the records it holds, with its path from the record ("Level",
// "Items[3].Amount"), for checks of what a file holds.
void ForEachInt(const engine::nrbf::ClassInfo& type, void* record,
                const std::function<void(const std::string& path, int32_t& value)>& visit);

// Reads one record of any class (`expected` null) or of the given class.
bool Deserialize(std::span<const uint8_t> bytes, const engine::nrbf::ClassInfo* expected,
                 engine::nrbf::AnyObject& out, engine::nrbf::Error& error);
template <class T>
std::unique_ptr<T> Deserialize(std::span<const uint8_t> bytes, engine::nrbf::Error& error) {
  engine::nrbf::AnyObject any;
  if (!Deserialize(bytes, &ClassOf<T>(), any, error)) return nullptr;
  return any.Release<T>();
}

}  // namespace records
