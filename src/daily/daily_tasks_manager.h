#pragma once
// The daily tasks: once the tutorial is finished, a small set of tasks drawn each local day from
// the configured kinds (harvest so many times, deliver so many orders ...). The game's actions
// report progress through the hook slot GameHooks::incrementTask, answered here. When every
// task of the day is done, one reward bundle may be claimed through the reward panel; at local
// midnight a new set is drawn.
//
// The record "DailyTasks": Time (the next reset, local midnight as a local date-time), Tasks
// (ID, count, target) and hasReceivedAward. The reset is compared with the local clock, so it
// falls at the player's midnight in every time zone, also after the zone's offset changed.
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/time.h"
#include "rewards/rewards.h"

namespace engine {
template <class S>
class StructFields;
}
class DailyTasksUI;

class DailyTasksManager : public engine::Component {
 public:
  SEABED_COMPONENT(DailyTasksManager)
  static void Describe(engine::Fields<DailyTasksManager>& f);

  // A kind of task that may be drawn: its key and the range of its target.
  struct DailyTaskReference {
    std::string taskID;
    int taskMin = 1;
    int taskMax = 2;
    // How the panel presents it.
    struct TaskData {
      std::string title;
      engine::SpriteRef icon;
      static void Describe(engine::StructFields<TaskData>& f);
    } taskData;
    static void Describe(engine::StructFields<DailyTaskReference>& f);
  };
  // One reward that a completed day may give, with the range of its amount.
  struct DailyTaskRewards {
    std::string rewardID;
    int rewardMin = 1;
    int rewardMax = 2;
    Rewards::Event::RewardItem rewardItem;
    static void Describe(engine::StructFields<DailyTaskRewards>& f);
  };

  DataStructures::DailyTasksData* data = nullptr;
  bool HasDailyReward = false;  // every task of the day is done (refreshed at each poll)
  int maxTasksPerDay = 4;
  float maxChancePerTaskToAdd = 0.5f;  // the chance that a kind is drawn
  std::vector<DailyTaskReference> taskTypes;
  std::vector<DailyTaskRewards> rewards;
  engine::Ref<DailyTasksUI> ui;  // the panel, found under the UI root when not named

  DataStructures::DailyTasksData* GetData() const { return data; }
  const DailyTaskReference* FindTaskType(const std::string& id) const;

  void IncrementTask(const std::string& taskID, int amount);
  bool HasCompletedDaily() const;
  static bool HasCompletedTask(const DataStructures::DailyTasksData::DailyTask& task);
  // Claims the day's reward once: draws one or more of the rewards and opens the reward panel.
  void GetReward();
  void GenerateNewTasks();
  void CheckProcess();
  void LoadData();
  void SaveData();

  // The next reset minus the local time now.
  engine::TimeSpan Remaining() const;
  // Local midnight at the start of tomorrow, as a local date-time.
  static engine::DateTime NextLocalMidnight(engine::DateTime localNow);
  // The tutorial is over: the tutorial says so (GameHooks::tutorialFinished), or else its record
  // in the store says Finished (a game without that record has not had it).
  static bool TutorialFinished(engine::World& world);

  static constexpr const char* kPollMethod = "CheckProcess";
  static constexpr float kPollInterval = 0.3f;

  void Awake() override;
  void Start() override;

 private:
  void Sanitize();
  bool drawPending_ = false;  // no record yet: the first set is drawn once the tutorial is over
  std::unique_ptr<DataStructures::DailyTasksData> made_;
};
