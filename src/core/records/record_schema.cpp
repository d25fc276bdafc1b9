/*
 * Describes each record class to the NRBF reader and writer, and runs records through them. A
 * ClassOf specialization builds the table for one class on first use, naming its members and
 * linking to the tables of the classes it holds. Schema gathers the tables under one library name,
 * and Serialize and Deserialize hand it to a writer and a reader that are kept per thread.
 * ForEachInt walks the same tables over a record in memory, so a change to a table alters both the
 * stored bytes and that walk.
 */
#include "core/records/record_schema.h"

#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace records {

using engine::nrbf::DescribeClass;
using engine::nrbf::Field;
using DS = DataStructures;

// The tables below are the file format: one line per member, in stream order.
// clang-format off

template <>
const engine::nrbf::Class<DS::ProcessData>& ClassOf<DS::ProcessData>() {
  // Built on the first call and kept for the rest of the run, so its address stays the same.
  // Schema stores that address and the save code compares it to tell classes apart, so hand out a
  // reference and not a copy. Eight classes below hold a ProcessData, so a member added, dropped
  // or moved here changes the stream of each of them.
  static const auto c = DescribeClass<DS::ProcessData>("DataStructures+ProcessData", {
      Field<&DS::ProcessData::Id>("Id"),
      Field<&DS::ProcessData::ProductName>("ProductName"),
      Field<&DS::ProcessData::Time>("Time"),
      Field<&DS::ProcessData::Skipped>("Skipped"),
      Field<&DS::ProcessData::IsFree>("IsFree"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::PlacementData>& ClassOf<DS::PlacementData>() {
  // Build and Creature both hold this class as their Data, so an edit here changes the layout of
  // both.
  static const auto c = DescribeClass<DS::PlacementData>("DataStructures+PlacementData", {
      Field<&DS::PlacementData::Id>("Id"),
      Field<&DS::PlacementData::Position>("Position"),
      Field<&DS::PlacementData::IsFlip>("IsFlip"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::PlayerData>& ClassOf<DS::PlayerData>() {
  // The save code gives the int at path "Level" of this class a floor of 1, and its other ints a
  // floor of 0. That path comes from the string given here, so renaming it would quietly lower the
  // floor of Level to 0.
  static const auto c = DescribeClass<DS::PlayerData>("DataStructures+PlayerData", {
      Field<&DS::PlayerData::Level>("Level"),
      Field<&DS::PlayerData::XP>("XP"),
      Field<&DS::PlayerData::Gold>("Gold"),
      Field<&DS::PlayerData::HC>("HC"),
      Field<&DS::PlayerData::Waste>("Waste"),
      Field<&DS::PlayerData::Energy>("Energy"),
      Field<&DS::PlayerData::Population>("Population"),
      Field<&DS::PlayerData::PopulationCapacity>("PopulationCapacity"),
      Field<&DS::PlayerData::CurrentReward>("CurrentReward"),
      Field<&DS::PlayerData::TempPopulation>("TempPopulation"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::OrderData::Order::Product>& ClassOf<DS::OrderData::Order::Product>() {
  using P = DS::OrderData::Order::Product;
  // A plus sign in a CLR name separates a nested class from the one around it: Product is inside
  // Order, inside OrderData, inside DataStructures. This is the one class here marked as a struct,
  // which .NET holds by value, so an array of it has no null elements.
  static const auto c = DescribeClass<P>("DataStructures+OrderData+Order+Product", {
      Field<&P::Name>("Name"),
      Field<&P::Amount>("Amount"),
  }, /*isStruct=*/true);
  return c;
}

template <>
const engine::nrbf::Class<DS::OrderData::Order>& ClassOf<DS::OrderData::Order>() {
  using O = DS::OrderData::Order;
  // The second argument of Field gives the class of the records a member holds, and evaluating it
  // builds the Product table first. Such links must not form a loop: a class that led back to
  // itself would enter its own static while that is still being built, which C++ leaves undefined.
  static const auto c = DescribeClass<O>("DataStructures+OrderData+Order", {
      Field<&O::Gold>("Gold"),
      Field<&O::XP>("XP"),
      Field<&O::Products>("Products", ClassOf<O::Product>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::OrderData>& ClassOf<DS::OrderData>() {
  // Three classes deep, as far as any table here goes. An int Amount in the first product of the
  // second order is reported by ForEachInt as "Orders[1].Products[0].Amount".
  static const auto c = DescribeClass<DS::OrderData>("DataStructures+OrderData", {
      Field<&DS::OrderData::RewardAmount>("RewardAmount"),
      Field<&DS::OrderData::RewardSize>("RewardSize"),
      Field<&DS::OrderData::Orders>("Orders", ClassOf<DS::OrderData::Order>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::CreatureInfoData>& ClassOf<DS::CreatureInfoData>() {
  // Level has no floor of 1 here, because the save code tests for PlayerData: a negative int in
  // this class is taken as 0, and a Level of 0 stays 0.
  static const auto c = DescribeClass<DS::CreatureInfoData>("DataStructures+CreatureInfoData", {
      Field<&DS::CreatureInfoData::Id>("Id"),
      Field<&DS::CreatureInfoData::Level>("Level"),
      Field<&DS::CreatureInfoData::EXP>("EXP"),
      Field<&DS::CreatureInfoData::Time>("Time"),
      Field<&DS::CreatureInfoData::Skipped>("Skipped"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::EnergyHubData>& ClassOf<DS::EnergyHubData>() {
  static const auto c = DescribeClass<DS::EnergyHubData>("DataStructures+EnergyHubData", {
      Field<&DS::EnergyHubData::Id>("Id"),
      Field<&DS::EnergyHubData::Process>("Process", ClassOf<DS::ProcessData>()),
      Field<&DS::EnergyHubData::EnergyAmount>("EnergyAmount"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::FieldVariableData>& ClassOf<DS::FieldVariableData>() {
  static const auto c = DescribeClass<DS::FieldVariableData>("DataStructures+FieldVariableData", {
      Field<&DS::FieldVariableData::Gold>("Gold"),
      Field<&DS::FieldVariableData::Population>("Population"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::FieldData>& ClassOf<DS::FieldData>() {
  static const auto c = DescribeClass<DS::FieldData>("DataStructures+FieldData", {
      Field<&DS::FieldData::Id>("Id"),
      Field<&DS::FieldData::Process>("Process", ClassOf<DS::ProcessData>()),
      Field<&DS::FieldData::Unlock>("Unlock"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::TradeData>& ClassOf<DS::TradeData>() {
  static const auto c = DescribeClass<DS::TradeData>("DataStructures+TradeData", {
      Field<&DS::TradeData::Id>("Id"),
      Field<&DS::TradeData::Process>("Process", ClassOf<DS::ProcessData>()),
      Field<&DS::TradeData::TotalSeconds>("TotalSeconds"),
      Field<&DS::TradeData::RewardGold>("RewardGold"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::ObstacleSpawnerData::ObstacleData>&
ClassOf<DS::ObstacleSpawnerData::ObstacleData>() {
  using O = DS::ObstacleSpawnerData::ObstacleData;
  // Repeats Id, Position and IsFlip instead of holding a PlacementData, so a change to that class
  // doesn't reach this one. .NET names are case-sensitive, so "type" has to stay in lower case.
  static const auto c =
      DescribeClass<O>("DataStructures+ObstacleSpawnerData+ObstacleData", {
                                                                              Field<&O::Id>("Id"),
                                                                              Field<&O::type>("type"),
                                                                              Field<&O::Position>("Position"),
                                                                              Field<&O::IsFlip>("IsFlip"),
                                                                          });
  return c;
}

template <>
const engine::nrbf::Class<DS::ObstacleSpawnerData>& ClassOf<DS::ObstacleSpawnerData>() {
  using S = DS::ObstacleSpawnerData;
  static const auto c =
      DescribeClass<S>("DataStructures+ObstacleSpawnerData",
                       {
                           Field<&S::Process>("Process", ClassOf<DS::ProcessData>()),
                           Field<&S::obstaclesData>("obstaclesData", ClassOf<S::ObstacleData>()),
                       });
  return c;
}

template <>
const engine::nrbf::Class<DS::ConstructionData>& ClassOf<DS::ConstructionData>() {
  static const auto c = DescribeClass<DS::ConstructionData>("DataStructures+ConstructionData", {
      Field<&DS::ConstructionData::Id>("Id"),
      Field<&DS::ConstructionData::BuildName>("BuildName"),
      Field<&DS::ConstructionData::XP>("XP"),
      Field<&DS::ConstructionData::Population>("Population"),
      Field<&DS::ConstructionData::Process>("Process", ClassOf<DS::ProcessData>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::StorageData>& ClassOf<DS::StorageData>() {
  static const auto c = DescribeClass<DS::StorageData>("DataStructures+StorageData", {
      Field<&DS::StorageData::Capacity>("Capacity"),
      Field<&DS::StorageData::Count>("Count"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::StoreData::Item>& ClassOf<DS::StoreData::Item>() {
  using I = DS::StoreData::Item;
  static const auto c =
      DescribeClass<I>("DataStructures+StoreData+Item", {
                                                            Field<&I::Name>("Name"),
                                                            Field<&I::NeedPopulation>("NeedPopulation"),
                                                        });
  return c;
}

template <>
const engine::nrbf::Class<DS::StoreData>& ClassOf<DS::StoreData>() {
  // The stored record is an object with one member and not a bare list, so the member's name is
  // part of the stream and of each path below it.
  static const auto c = DescribeClass<DS::StoreData>("DataStructures+StoreData", {
      Field<&DS::StoreData::Items>("Items", ClassOf<DS::StoreData::Item>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::InventoryData::Item>& ClassOf<DS::InventoryData::Item>() {
  using I = DS::InventoryData::Item;
  static const auto c = DescribeClass<I>("DataStructures+InventoryData+Item", {
      Field<&I::Name>("Name"),
      Field<&I::Amount>("Amount"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::InventoryData>& ClassOf<DS::InventoryData>() {
  static const auto c = DescribeClass<DS::InventoryData>("DataStructures+InventoryData", {
      Field<&DS::InventoryData::Items>("Items", ClassOf<DS::InventoryData::Item>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::BakeryData>& ClassOf<DS::BakeryData>() {
  // The three processes share one class, so the compiler can't notice two of them swapped. Only
  // the name and the place in this list tell them apart, and both are part of the format.
  static const auto c = DescribeClass<DS::BakeryData>("DataStructures+BakeryData", {
      Field<&DS::BakeryData::Id>("Id"),
      Field<&DS::BakeryData::productionProcess>("productionProcess", ClassOf<DS::ProcessData>()),
      Field<&DS::BakeryData::qdOneProcess>("qdOneProcess", ClassOf<DS::ProcessData>()),
      Field<&DS::BakeryData::qdTwoProcess>("qdTwoProcess", ClassOf<DS::ProcessData>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::CreatureCenterData>& ClassOf<DS::CreatureCenterData>() {
  static const auto c = DescribeClass<DS::CreatureCenterData>("DataStructures+CreatureCenterData", {
      Field<&DS::CreatureCenterData::Id>("Id"),
      Field<&DS::CreatureCenterData::Time>("Time"),
      Field<&DS::CreatureCenterData::Skipped>("Skipped"),
      Field<&DS::CreatureCenterData::cOneProcess>("cOneProcess", ClassOf<DS::ProcessData>()),
      Field<&DS::CreatureCenterData::cTwoProcess>("cTwoProcess", ClassOf<DS::ProcessData>()),
      Field<&DS::CreatureCenterData::cThreeProcess>("cThreeProcess", ClassOf<DS::ProcessData>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::CreatureTokenData>& ClassOf<DS::CreatureTokenData>() {
  static const auto c = DescribeClass<DS::CreatureTokenData>("DataStructures+CreatureTokenData", {
      Field<&DS::CreatureTokenData::Id>("Id"),
      Field<&DS::CreatureTokenData::nickname>("nickname"),
      Field<&DS::CreatureTokenData::productName>("productName"),
      Field<&DS::CreatureTokenData::Level>("Level"),
      Field<&DS::CreatureTokenData::EXP>("EXP"),
      Field<&DS::CreatureTokenData::about>("about"),
      Field<&DS::CreatureTokenData::attributes>("attributes"),
      Field<&DS::CreatureTokenData::Process>("Process", ClassOf<DS::ProcessData>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::BuildData::Build>& ClassOf<DS::BuildData::Build>() {
  using B = DS::BuildData::Build;
  static const auto c = DescribeClass<B>("DataStructures+BuildData+Build", {
      Field<&B::Name>("Name"),
      Field<&B::Data>("Data", ClassOf<DS::PlacementData>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::BuildData>& ClassOf<DS::BuildData>() {
  // The two counts are stored values of their own; neither this table nor ForEachInt compares them
  // with the length of Builds.
  static const auto c = DescribeClass<DS::BuildData>("DataStructures+BuildData", {
      Field<&DS::BuildData::EnergyHubCount>("EnergyHubCount"),
      Field<&DS::BuildData::BakeryCount>("BakeryCount"),
      Field<&DS::BuildData::Builds>("Builds", ClassOf<DS::BuildData::Build>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::CreaturesData::Creature>& ClassOf<DS::CreaturesData::Creature>() {
  using C = DS::CreaturesData::Creature;
  static const auto c = DescribeClass<C>("DataStructures+CreaturesData+Creature", {
      Field<&C::Name>("Name"),
      Field<&C::Data>("Data", ClassOf<DS::PlacementData>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::CreaturesData>& ClassOf<DS::CreaturesData>() {
  static const auto c = DescribeClass<DS::CreaturesData>("DataStructures+CreaturesData", {
      Field<&DS::CreaturesData::Creatures>("Creatures", ClassOf<DS::CreaturesData::Creature>()),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::ElixirRewardData>& ClassOf<DS::ElixirRewardData>() {
  static const auto c = DescribeClass<DS::ElixirRewardData>("DataStructures+ElixirRewardData", {
      Field<&DS::ElixirRewardData::Count>("Count"),
      Field<&DS::ElixirRewardData::Time>("Time"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::TutorialData>& ClassOf<DS::TutorialData>() {
  static const auto c = DescribeClass<DS::TutorialData>("DataStructures+TutorialData", {
      Field<&DS::TutorialData::State>("State"),
      Field<&DS::TutorialData::Action>("Action"),
      Field<&DS::TutorialData::Finished>("Finished"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::DailyTasksData::DailyTask>& ClassOf<DS::DailyTasksData::DailyTask>() {
  using T = DS::DailyTasksData::DailyTask;
  // The string here is "ID" where other tables have "Id". The stored names really differ, so don't
  // bring them into line.
  static const auto c =
      DescribeClass<T>("DataStructures+DailyTasksData+DailyTask", {
                                                                      Field<&T::ID>("ID"),
                                                                      Field<&T::count>("count"),
                                                                      Field<&T::target>("target"),
                                                                  });
  return c;
}

template <>
const engine::nrbf::Class<DS::DailyTasksData>& ClassOf<DS::DailyTasksData>() {
  static const auto c = DescribeClass<DS::DailyTasksData>("DataStructures+DailyTasksData", {
      Field<&DS::DailyTasksData::Time>("Time"),
      Field<&DS::DailyTasksData::Tasks>("Tasks", ClassOf<DS::DailyTasksData::DailyTask>()),
      Field<&DS::DailyTasksData::hasReceivedAward>("hasReceivedAward"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::PurchaseData::Transaction>& ClassOf<DS::PurchaseData::Transaction>() {
  using T = DS::PurchaseData::Transaction;
  static const auto c = DescribeClass<T>("DataStructures+PurchaseData+Transaction", {
      Field<&T::Id>("Id"),
      Field<&T::ProductId>("ProductId"),
      Field<&T::Resource>("Resource"),
      Field<&T::Amount>("Amount"),
      Field<&T::Before>("Before"),
      Field<&T::Credited>("Credited"),
  });
  return c;
}

template <>
const engine::nrbf::Class<DS::PurchaseData>& ClassOf<DS::PurchaseData>() {
  // A new record class needs a table like this one and an entry in SEABED_RECORD_CLASSES. The
  // entry declares its ClassOf and puts the class into Schema; an entry without a table fails at
  // link time.
  static const auto c = DescribeClass<DS::PurchaseData>("DataStructures+PurchaseData", {
      Field<&DS::PurchaseData::Transactions>("Transactions", ClassOf<DS::PurchaseData::Transaction>()),
  });
  return c;
}

// clang-format on

const engine::nrbf::Schema& Schema() {
  // A lambda run on the spot fills the schema, so it can be const afterwards. The first call also
  // builds the tables not yet in use, since each push takes the address of one.
  static const engine::nrbf::Schema schema = [] {
    engine::nrbf::Schema s;
    // The full .NET form of an assembly name, with version, culture and key token. It is stored
    // data, so an edit changes the files written from then on.
    s.libraryName = "SeabedRecords, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
#define SEABED_ADD_RECORD_CLASS(T) s.classes.push_back(&ClassOf<T>());
    SEABED_RECORD_CLASSES(SEABED_ADD_RECORD_CLASS)
#undef SEABED_ADD_RECORD_CLASS
    return s;
  }();
  return schema;
}

// Goes through the members in table order, depth first. The visitor gets a reference into the
// record, so it can change an int in place. The record must be of the class that `type` describes,
// because the void pointer is cast without a check. The recursion ends because the tables form no
// loop.
void ForEachInt(const engine::nrbf::ClassInfo& type, void* record,
                const std::function<void(const std::string& path, int32_t& value)>& visit) {
  using engine::nrbf::MemberKind;
  for (const engine::nrbf::Member& m : type.members) {
    void* slot = m.address(record);
    // Object, List and StructArray use ops without a null test, so a member of these kinds must
    // have a type.
    const engine::nrbf::ClassOps* ops = m.type ? &m.type->ops : nullptr;
    switch (m.kind) {
      case MemberKind::Int32:
        visit(m.name, *static_cast<int32_t*>(slot));
        break;
      case MemberKind::Object:
        // A null reference is skipped. Otherwise the inner call knows only its own part of the
        // path, and the wrapper puts this member's name in front: an int "Id" inside Process
        // becomes "Process.Id".
        if (void* held = ops->refGet(slot)) {
          ForEachInt(*m.type, held,
                     [&](const std::string& path, int32_t& v) { visit(m.name + "." + path, v); });
        }
        break;
      case MemberKind::List:
      case MemberKind::StructArray: {
        const bool list = m.kind == MemberKind::List;
        const size_t count = list ? ops->listSize(slot) : ops->arraySize(slot);
        for (size_t i = 0; i < count; ++i) {
          void* element = list ? ops->listAt(slot, i) : ops->arrayAt(slot, i);
          // A null element is passed over but still counted: if the first of two items is null,
          // the second is still reported as "Items[1]".
          if (!element) continue;
          const std::string at = m.name + "[" + std::to_string(i) + "]";
          ForEachInt(*m.type, element,
                     [&](const std::string& path, int32_t& v) { visit(at + "." + path, v); });
        }
        break;
      }
      default:
        break;
    }
  }
}

// `type` has to describe the object behind `record`; the template in the header sees to that by
// taking both from T.
bool Serialize(const engine::nrbf::ClassInfo& type, const void* record, std::vector<uint8_t>& out,
               engine::nrbf::Error& error) {
  // The game runs on one thread; the writer's scratch tables are kept between saves.
  thread_local engine::nrbf::Writer writer(Schema());
  return writer.Write(type, record, out, error);
}

// With a class in `expected`, a stream that holds another class is refused, and the save code
// tells that case apart by `wrongClass`. The object read comes back in `out` together with its
// class.
bool Deserialize(std::span<const uint8_t> bytes, const engine::nrbf::ClassInfo* expected,
                 engine::nrbf::AnyObject& out, engine::nrbf::Error& error) {
  thread_local engine::nrbf::Reader reader(Schema());
  return reader.Read(bytes, out, error, expected);
}

}  // namespace records
