#pragma once
// Every record the game keeps between runs. Each record is written whole into one file of its
// own (see SaveManagerLocal); the members below are stored in the order they are declared, and
// their order, names and types are the file format, shared with .NET's BinaryFormatter. Change
// them only together with the description in record_schema.cpp.
//
// Owners keep pointers to records and to list elements: lists own their elements through
// unique_ptr so those addresses stay put while the list changes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/nrbf/list.h"
#include "platform/nrbf/pooled.h"
#include "platform/nrbf/schema.h"
#include "platform/time.h"

struct DataStructures {
  using Text = engine::nrbf::Text;                      // a string that may be absent
  using NullableTime = engine::nrbf::OptionalDateTime;  // absent, or a point in time
  using FloatArray = engine::nrbf::FloatArray;          // float[], may be absent
  template <class T>
  using List = engine::nrbf::List<T>;  // List<T>, may be null, elements too

  struct ProcessData : engine::nrbf::Pooled<ProcessData> {
    Text Id;
    Text ProductName;
    NullableTime Time;
    bool Skipped = false;
    bool IsFree = false;

    ProcessData() = default;
    ProcessData(std::string id, bool isFree);
  };

  struct PlacementData : engine::nrbf::Pooled<PlacementData> {
    Text Id;
    FloatArray Position;
    bool IsFlip = false;

    PlacementData() = default;
    PlacementData(std::string id, engine::Vector3 position, bool isFlip);
  };

  struct PlayerData : engine::nrbf::Pooled<PlayerData> {
    int32_t Level = 0;
    int32_t XP = 0;
    int32_t Gold = 0;
    int32_t HC = 0;
    int32_t Waste = 0;
    int32_t Energy = 0;
    int32_t Population = 0;
    int32_t PopulationCapacity = 0;
    int32_t CurrentReward = 0;
    int32_t TempPopulation = 0;

    PlayerData() = default;
    PlayerData(int32_t gold, int32_t hc, int32_t energy, int32_t population, int32_t capacity);
  };

  struct OrderData : engine::nrbf::Pooled<OrderData> {
    struct Order : engine::nrbf::Pooled<Order> {
      // A value pair, copied rather than shared.
      struct Product : engine::nrbf::Pooled<Product> {
        Text Name;
        int32_t Amount = 0;

        Product() = default;
        Product(std::string name, int32_t amount);
      };

      int32_t Gold = 0;
      int32_t XP = 0;
      std::optional<std::vector<Product>> Products;  // absent until the generator sets it

      Order() = default;
      Order(int32_t gold, int32_t xp);
    };

    int32_t RewardAmount = 0;
    int32_t RewardSize = 0;
    List<Order> Orders;

    OrderData() = default;
    explicit OrderData(int32_t size);
  };

  struct CreatureInfoData : engine::nrbf::Pooled<CreatureInfoData> {
    Text Id;
    int32_t Level = 0;
    int32_t EXP = 0;
    NullableTime Time;
    bool Skipped = false;

    CreatureInfoData() = default;
    explicit CreatureInfoData(std::string id);
  };

  struct EnergyHubData : engine::nrbf::Pooled<EnergyHubData> {
    Text Id;
    std::unique_ptr<ProcessData> Process;
    int32_t EnergyAmount = 0;

    EnergyHubData() = default;
    explicit EnergyHubData(std::string id);
  };

  struct FieldVariableData : engine::nrbf::Pooled<FieldVariableData> {
    int32_t Gold = 0;
    int32_t Population = 0;

    FieldVariableData() = default;
    FieldVariableData(int32_t gold, int32_t population);
  };

  struct FieldData : engine::nrbf::Pooled<FieldData> {
    Text Id;
    std::unique_ptr<ProcessData> Process;
    bool Unlock = false;

    FieldData() = default;
    explicit FieldData(std::string id);
  };

  struct TradeData : engine::nrbf::Pooled<TradeData> {
    Text Id;
    std::unique_ptr<ProcessData> Process;
    int32_t TotalSeconds = 0;
    int32_t RewardGold = 0;

    TradeData() = default;
    explicit TradeData(std::string id);
  };

  struct ObstacleSpawnerData : engine::nrbf::Pooled<ObstacleSpawnerData> {
    struct ObstacleData : engine::nrbf::Pooled<ObstacleData> {
      Text Id;
      Text type;
      FloatArray Position;
      bool IsFlip = false;

      ObstacleData() = default;
      ObstacleData(std::string id, std::string kind, engine::Vector3 position, bool isFlip);
    };

    std::unique_ptr<ProcessData> Process;
    List<ObstacleData> obstaclesData;

    ObstacleSpawnerData();
  };

  struct ConstructionData : engine::nrbf::Pooled<ConstructionData> {
    Text Id;
    Text BuildName;
    int32_t XP = 0;
    int32_t Population = 0;
    std::unique_ptr<ProcessData> Process;

    ConstructionData() = default;
    ConstructionData(std::string id, bool isFree);
  };

  struct StorageData : engine::nrbf::Pooled<StorageData> {
    int32_t Capacity = 0;
    int32_t Count = 0;

    StorageData() = default;
    explicit StorageData(int32_t capacity);
  };

  struct StoreData : engine::nrbf::Pooled<StoreData> {
    struct Item : engine::nrbf::Pooled<Item> {
      Text Name;
      int32_t NeedPopulation = 0;

      Item() = default;
      Item(std::string name, int32_t population);
    };

    List<Item> Items;

    StoreData();
  };

  struct InventoryData : engine::nrbf::Pooled<InventoryData> {
    struct Item : engine::nrbf::Pooled<Item> {
      Text Name;
      int32_t Amount = 0;

      Item() = default;
      Item(std::string name, int32_t amount);
    };

    List<Item> Items;

    InventoryData();
    // The first item of that name; when there is none, a new Item(name, amount) is appended.
    Item* FindItem(std::string_view name, int32_t amount);
    void RemoveItem(const Item* item);
    // Moves the item to the end of the list.
    void SetItem(const Item* item);
  };

  struct BakeryData : engine::nrbf::Pooled<BakeryData> {
    Text Id;
    std::unique_ptr<ProcessData> productionProcess;
    std::unique_ptr<ProcessData> qdOneProcess;
    std::unique_ptr<ProcessData> qdTwoProcess;

    BakeryData() = default;
    explicit BakeryData(std::string id);
  };

  struct CreatureCenterData : engine::nrbf::Pooled<CreatureCenterData> {
    Text Id;
    NullableTime Time;
    bool Skipped = false;
    std::unique_ptr<ProcessData> cOneProcess;
    std::unique_ptr<ProcessData> cTwoProcess;
    std::unique_ptr<ProcessData> cThreeProcess;

    CreatureCenterData() = default;
    explicit CreatureCenterData(std::string id);
  };

  struct CreatureTokenData : engine::nrbf::Pooled<CreatureTokenData> {
    Text Id;
    Text nickname;
    Text productName;
    int32_t Level = 0;
    float EXP = 0;
    Text about;
    Text attributes;  // a JSON object of text keys and text values
    std::unique_ptr<ProcessData> Process;

    CreatureTokenData() = default;
    explicit CreatureTokenData(std::string id);
  };

  struct BuildData : engine::nrbf::Pooled<BuildData> {
    struct Build : engine::nrbf::Pooled<Build> {
      Text Name;  // the building kind
      std::unique_ptr<PlacementData> Data;

      Build() = default;
      Build(std::string name, std::unique_ptr<PlacementData> data);
    };

    int32_t EnergyHubCount = 0;
    int32_t BakeryCount = 0;
    List<Build> Builds;

    BuildData();
    // The first entry whose placement Id (not its kind) is `name`, or null.
    Build* FindBuild(std::string_view name) const;
    Build* AddBuild(std::unique_ptr<Build> build);
    void RemoveBuild(const Build* build);
    void SetBuild(const Build* build);
  };

  struct CreaturesData : engine::nrbf::Pooled<CreaturesData> {
    struct Creature : engine::nrbf::Pooled<Creature> {
      Text Name;
      std::unique_ptr<PlacementData> Data;

      Creature() = default;
      Creature(std::string name, std::unique_ptr<PlacementData> data);
    };

    List<Creature> Creatures;

    CreaturesData();
    Creature* FindCreature(std::string_view name) const;
    Creature* AddCreature(std::unique_ptr<Creature> creature);
    void RemoveCreature(const Creature* creature);
    void SetCreature(const Creature* creature);
  };

  struct ElixirRewardData : engine::nrbf::Pooled<ElixirRewardData> {
    int32_t Count = 0;
    NullableTime Time;  // start of the running refill step; absent when full

    ElixirRewardData() = default;
    explicit ElixirRewardData(int32_t count);
  };

  struct TutorialData : engine::nrbf::Pooled<TutorialData> {
    int32_t State = 0;
    int32_t Action = 0;
    bool Finished = false;
  };

  struct DailyTasksData : engine::nrbf::Pooled<DailyTasksData> {
    struct DailyTask : engine::nrbf::Pooled<DailyTask> {
      Text ID;
      int32_t count = 0;
      int32_t target = 0;
    };

    NullableTime Time;
    List<DailyTask> Tasks;
    bool hasReceivedAward = false;

    DailyTasksData();
  };

  // The currency packs bought in the store: one entry for every transaction the game has taken
  // in, so that one the store delivers again is credited once. An entry is written before its
  // credit and marked Credited after it; one left unmarked by a kill is settled at the next
  // start by whether the balance still reads Before.
  struct PurchaseData : engine::nrbf::Pooled<PurchaseData> {
    struct Transaction : engine::nrbf::Pooled<Transaction> {
      Text Id;         // the store's transaction id
      Text ProductId;  // the pack's product id
      Text Resource;   // the resource credited ("HC", "Gold", "Energy"); absent when none
      int32_t Amount = 0;
      int32_t Before = 0;  // the balance just before the credit
      bool Credited = false;

      Transaction() = default;
      Transaction(std::string id, std::string productId);
    };

    List<Transaction> Transactions;

    PurchaseData();
    // The first entry of that transaction id, or null.
    Transaction* FindTransaction(std::string_view id) const;
  };
};
