/*
 * Gives new records their starting values and edits the lists inside them. Constructors that take
 * an id also build the nested ProcessData, under the same id or one derived from it. Look-ups go
 * through FindFirst and the Set functions through MoveToEnd, while the lists keep owning their
 * elements. A pointer obtained from a Find or Add function is therefore what the matching Remove
 * and Set functions take.
 */
#include "core/records/data_structures.h"

#include <utility>

using DS = DataStructures;

namespace {

// The order x, y, z is what ends up in the saved array: (1, 0, 2) becomes {1, 0, 2}.
DS::FloatArray ThreeFloats(engine::Vector3 v) {
  return std::vector<float>{v.x, v.y, v.z};
}

// The first element whose text key equals `name` (exact, ordinal comparison).
template <class T, class Key>
T* FindFirst(const DS::List<T>& list, std::string_view name, Key key) {
  for (const auto& item : list) {
    if (!item) continue;
    const DS::Text* text = key(*item);
    if (text && *text && **text == name) return item.get();
  }
  return nullptr;
}

// Remove and append again: the element moves to the end of the list.
template <class T>
void MoveToEnd(DS::List<T>& list, const T* item) {
  // The same object is released and added again, so pointers to it stay valid: moving A in [A, B,
  // C] gives [B, C, A]. An item the list does not hold releases as null, and nothing is added.
  if (std::unique_ptr<T> owned = list.Release(item)) list.Add(std::move(owned));
}

}  // namespace

DS::ProcessData::ProcessData(std::string id, bool isFree) : Id(std::move(id)), IsFree(isFree) {}

DS::PlacementData::PlacementData(std::string id, engine::Vector3 position, bool isFlip)
    : Id(std::move(id)), Position(ThreeFloats(position)), IsFlip(isFlip) {}

// A new player starts at level 1, while the default constructor leaves Level at 0. TempPopulation
// starts equal to Population; XP, Waste and CurrentReward keep their zeros.
DS::PlayerData::PlayerData(int32_t gold, int32_t hc, int32_t energy, int32_t population, int32_t capacity)
    : Level(1),
      Gold(gold),
      HC(hc),
      Energy(energy),
      Population(population),
      PopulationCapacity(capacity),
      TempPopulation(population) {}

DS::OrderData::Order::Product::Product(std::string name, int32_t amount)
    : Name(std::move(name)), Amount(amount) {}

DS::OrderData::Order::Order(int32_t gold, int32_t xp) : Gold(gold), XP(xp) {}

// `size` is stored as RewardSize only; it reserves or creates no orders.
DS::OrderData::OrderData(int32_t size) : RewardSize(size), Orders(List<Order>::Empty()) {}

DS::CreatureInfoData::CreatureInfoData(std::string id) : Id(std::move(id)) {}

// `id` is copied into Id rather than moved because Process, initialised after it, needs the same
// text. The other constructors that use an id more than once rely on this too.
DS::EnergyHubData::EnergyHubData(std::string id)
    : Id(id), Process(std::make_unique<ProcessData>(id, false)) {}

DS::FieldVariableData::FieldVariableData(int32_t gold, int32_t population)
    : Gold(gold), Population(population) {}

DS::FieldData::FieldData(std::string id) : Id(id), Process(std::make_unique<ProcessData>(id, false)) {}

DS::TradeData::TradeData(std::string id) : Id(id), Process(std::make_unique<ProcessData>(id, false)) {}

DS::ObstacleSpawnerData::ObstacleData::ObstacleData(std::string id, std::string kind,
                                                    engine::Vector3 position, bool isFlip)
    : Id(std::move(id)), type(std::move(kind)), Position(ThreeFloats(position)), IsFlip(isFlip) {}

// The record has no id of its own, so its process gets a fixed one.
DS::ObstacleSpawnerData::ObstacleSpawnerData()
    : Process(std::make_unique<ProcessData>("ObstacleSpawner", false)),
      obstaclesData(List<ObstacleData>::Empty()) {}

// The flag is kept on the nested process; the construction record has no such field.
DS::ConstructionData::ConstructionData(std::string id, bool isFree)
    : Id(id), Process(std::make_unique<ProcessData>(id, isFree)) {}

DS::StorageData::StorageData(int32_t capacity) : Capacity(capacity) {}

DS::StoreData::Item::Item(std::string name, int32_t population)
    : Name(std::move(name)), NeedPopulation(population) {}

DS::StoreData::StoreData() : Items(List<Item>::Empty()) {}

DS::InventoryData::Item::Item(std::string name, int32_t amount) : Name(std::move(name)), Amount(amount) {}

DS::InventoryData::InventoryData() : Items(List<Item>::Empty()) {}

// `amount` counts only when the item is appended. If "Wood" is already there with 3, asking for
// ("Wood", 5) returns the item still holding 3.
DS::InventoryData::Item* DS::InventoryData::FindItem(std::string_view name, int32_t amount) {
  if (Item* found = FindFirst(Items, name, [](const Item& i) { return &i.Name; })) return found;
  return Items.Emplace(std::string(name), amount);
}

void DS::InventoryData::RemoveItem(const Item* item) {
  Items.Remove(item);
}

// Copies no values: the caller has already changed the item in place, and only its position in the
// list changes.
void DS::InventoryData::SetItem(const Item* item) {
  MoveToEnd(Items, item);
}

// Each process needs its own id, so suffixes are added: "b1" gives "b1-production", "b1-one" and
// "b1-two".
DS::BakeryData::BakeryData(std::string id)
    : Id(id),
      productionProcess(std::make_unique<ProcessData>(id + "-production", false)),
      qdOneProcess(std::make_unique<ProcessData>(id + "-one", false)),
      qdTwoProcess(std::make_unique<ProcessData>(id + "-two", false)) {}

// Uses the same "-one" and "-two" suffixes as BakeryData, so a bakery and a center with equal ids
// would have processes with equal ids.
DS::CreatureCenterData::CreatureCenterData(std::string id)
    : Id(id),
      cOneProcess(std::make_unique<ProcessData>(id + "-one", false)),
      cTwoProcess(std::make_unique<ProcessData>(id + "-two", false)),
      cThreeProcess(std::make_unique<ProcessData>(id + "-three", false)) {}

// `about` starts as a present but empty text, whereas nickname, productName and attributes start
// absent.
DS::CreatureTokenData::CreatureTokenData(std::string id)
    : Id(id), Level(1), about(std::string()), Process(std::make_unique<ProcessData>(id, false)) {}

DS::BuildData::Build::Build(std::string name, std::unique_ptr<PlacementData> data)
    : Name(std::move(name)), Data(std::move(data)) {}

DS::BuildData::BuildData() : Builds(List<Build>::Empty()) {}

// An entry without placement data has no key and can't be found this way.
DS::BuildData::Build* DS::BuildData::FindBuild(std::string_view name) const {
  return FindFirst(Builds, name,
                   [](const Build& b) -> const Text* { return b.Data ? &b.Data->Id : nullptr; });
}

// Does not look for an entry with the same placement Id; with two of them, FindBuild returns the
// earlier. EnergyHubCount and BakeryCount are not updated here or in RemoveBuild.
DS::BuildData::Build* DS::BuildData::AddBuild(std::unique_ptr<Build> build) {
  return Builds.Add(std::move(build));
}

void DS::BuildData::RemoveBuild(const Build* build) {
  Builds.Remove(build);
}

void DS::BuildData::SetBuild(const Build* build) {
  MoveToEnd(Builds, build);
}

DS::CreaturesData::Creature::Creature(std::string name, std::unique_ptr<PlacementData> data)
    : Name(std::move(name)), Data(std::move(data)) {}

DS::CreaturesData::CreaturesData() : Creatures(List<Creature>::Empty()) {}

// Matches the creature's own Name, unlike FindBuild, which compares the placement's Id.
DS::CreaturesData::Creature* DS::CreaturesData::FindCreature(std::string_view name) const {
  return FindFirst(Creatures, name, [](const Creature& c) { return &c.Name; });
}

DS::CreaturesData::Creature* DS::CreaturesData::AddCreature(std::unique_ptr<Creature> creature) {
  return Creatures.Add(std::move(creature));
}

void DS::CreaturesData::RemoveCreature(const Creature* creature) {
  Creatures.Remove(creature);
}

// Changes the order only, which also decides which of two creatures with one name FindCreature
// returns.
void DS::CreaturesData::SetCreature(const Creature* creature) {
  MoveToEnd(Creatures, creature);
}

DS::ElixirRewardData::ElixirRewardData(int32_t count) : Count(count) {}

DS::DailyTasksData::DailyTasksData() : Tasks(List<DailyTask>::Empty()) {}

// Resource stays absent, Amount and Before stay 0 and Credited stays false until the caller fills
// them in.
DS::PurchaseData::Transaction::Transaction(std::string id, std::string productId)
    : Id(std::move(id)), ProductId(std::move(productId)) {}

DS::PurchaseData::PurchaseData() : Transactions(List<Transaction>::Empty()) {}

// Finds entries whether credited or not, so a caller must read Credited to tell a finished
// purchase from an interrupted one.
DS::PurchaseData::Transaction* DS::PurchaseData::FindTransaction(std::string_view id) const {
  return FindFirst(Transactions, id, [](const Transaction& t) { return &t.Id; });
}
