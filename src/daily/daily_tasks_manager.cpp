/*
 * Keeps the day's task set and its reward, driven by a poll every 0.3 seconds. Start loads the
 * record first and then begins the poll; CheckProcess waits for the tutorial, draws a set when
 * none exists or the reset time has passed, and otherwise refreshes the completion flag and the
 * countdown. IncrementTask raises counts between polls, and GetReward turns a completed day into a
 * bundle for the reward panel. These changes go through SaveData, which refreshes the tasks panel
 * and stores the record that data points to.
 */
#include "daily/daily_tasks_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "core/wallet.h"
#include "daily/daily_tasks_ui.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/world.h"
#include "rewards/reward_ui.h"

namespace {
using DailyTask = DataStructures::DailyTasksData::DailyTask;

// Callers add in 64 bits and narrow here, so a count of 2147483647 raised by 1 stays at 2147483647
// instead of overflowing.
int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void DailyTasksManager::DailyTaskReference::TaskData::Describe(engine::StructFields<TaskData>& f) {
  f.add("title", &TaskData::title);
  f.add("icon", &TaskData::icon);
}

void DailyTasksManager::DailyTaskReference::Describe(engine::StructFields<DailyTaskReference>& f) {
  f.add("taskID", &DailyTaskReference::taskID);
  f.add("taskMin", &DailyTaskReference::taskMin);
  f.add("taskMax", &DailyTaskReference::taskMax);
  f.add("taskData", &DailyTaskReference::taskData);
}

void DailyTasksManager::DailyTaskRewards::Describe(engine::StructFields<DailyTaskRewards>& f) {
  f.add("rewardID", &DailyTaskRewards::rewardID);
  f.add("rewardMin", &DailyTaskRewards::rewardMin);
  f.add("rewardMax", &DailyTaskRewards::rewardMax);
  f.add("rewardItem", &DailyTaskRewards::rewardItem);
}

void DailyTasksManager::Describe(engine::Fields<DailyTasksManager>& f) {
  f.add("maxTasksPerDay", &DailyTasksManager::maxTasksPerDay);
  f.add("maxChancePerTaskToAdd", &DailyTasksManager::maxChancePerTaskToAdd);
  f.add("taskTypes", &DailyTasksManager::taskTypes);
  f.add("rewards", &DailyTasksManager::rewards);
  f.add("ui", &DailyTasksManager::ui);
  f.property("HasDailyReward", [](const DailyTasksManager& m) { return m.HasDailyReward; });
  f.property("HasCompletedDaily", [](const DailyTasksManager& m) { return m.HasCompletedDaily(); });
  f.property("taskCount",
             [](const DailyTasksManager& m) { return m.data ? static_cast<int>(m.data->Tasks.size()) : 0; });
  f.property("hasReceivedAward",
             [](const DailyTasksManager& m) { return m.data && m.data->hasReceivedAward; });
  f.property("remainingSeconds", [](const DailyTasksManager& m) {
    return m.data && m.data->Time ? m.Remaining().TotalSeconds() : 0.0;
  });
  f.method("GetReward", &DailyTasksManager::GetReward);
  f.method("GenerateNewTasks", &DailyTasksManager::GenerateNewTasks);
  f.method("CheckProcess", &DailyTasksManager::CheckProcess);
}

void DailyTasksManager::Awake() {
  ClaimService(*this);
}

void DailyTasksManager::Start() {
  if (!ui) ui = world().FindObjectOfType<DailyTasksUI>();
  // The record must be there before the poll starts, because CheckProcess does nothing while data
  // is null.
  LoadData();
  InvokeRepeating(kPollMethod, 0, kPollInterval);
}

// The sources are asked in order: a running tutorial means no, whatever the record says; then the
// hook's answer counts if it has one; the saved record decides last. With no store or no tutorial
// record the answer is false.
bool DailyTasksManager::TutorialFinished(engine::World& world) {
  GameHooks& hooks = GameHooks::Of(world);
  if (hooks.tutorialRunning()) return false;
  if (const std::optional<bool> finished = hooks.tutorialFinished()) return *finished;
  const DataManager* store = world.Service<DataManager>();
  return store && store->TutorialData && store->TutorialData->Finished;
}

void DailyTasksManager::LoadData() {
  DataManager* store = world().Service<DataManager>();
  if (store && store->DailyTasksData) {
    // The store keeps ownership of this record; made_ is used just for the fresh one below.
    data = store->DailyTasksData.get();
    Sanitize();
    return;
  }
  made_ = std::make_unique<DataStructures::DailyTasksData>();
  data = made_.get();
  // The new record is empty, and drawing waits for CheckProcess, since the tutorial may still be
  // running.
  drawPending_ = true;
}

// Entries of an older or edited save that no day could have drawn are dropped or clamped.
void DailyTasksManager::Sanitize() {
  data->Tasks.EnsurePresent();
  // Bad entries are collected first and removed after the loop, so the list does not change while
  // it is being walked.
  std::vector<const DailyTask*> dropped;
  for (const auto& task : data->Tasks) {
    if (!task || !task->ID || task->ID->empty()) {
      dropped.push_back(task.get());
      continue;
    }
    // A target clamped to 0 makes the task count as done, since 0 >= 0, so a damaged entry cannot
    // block the day's reward.
    if (task->count < 0 || task->target < 0) {
      engine::Log::Line("DailyTasks: the task \"" + *task->ID +
                        "\" had a negative count or target; clamped to 0");
      task->count = std::max(task->count, 0);
      task->target = std::max(task->target, 0);
    }
  }
  for (const DailyTask* task : dropped) {
    engine::Log::Line("DailyTasks: a saved task without a key is dropped");
    data->Tasks.Remove(task);
  }
}

void DailyTasksManager::SaveData() {
  // The panel is refreshed from the changed data even when there is no store to save to.
  if (DailyTasksUI* panel = ui.get()) panel->UpdateUI();
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kDailyTasks);
}

// Dropping the time of day and adding one day gives 00:00 on the 5th for 15:30 on the 4th. At
// exactly 00:00 on the 5th it gives the 6th, so a set drawn at the reset does not expire at once.
engine::DateTime DailyTasksManager::NextLocalMidnight(engine::DateTime localNow) {
  return engine::DateTime::FromDate(localNow.Date(), engine::DateTimeKind::Local) +
         engine::TimeSpan::FromDays(1);
}

// Negative once the reset has passed, and zero when no reset is set. Callers that treat zero as
// expired have to check Time first, as CheckProcess does.
engine::TimeSpan DailyTasksManager::Remaining() const {
  if (!data || !data->Time) return engine::TimeSpan();
  return *data->Time - world().clock.LocalNow();
}

const DailyTasksManager::DailyTaskReference* DailyTasksManager::FindTaskType(const std::string& id) const {
  for (const DailyTaskReference& type : taskTypes) {
    if (type.taskID == id) return &type;
  }
  return nullptr;
}

// Replaces the whole set, unfinished tasks included, and opens the reward for the new day. Kinds
// are tried once in their configured order, so when the limit is reached the later ones are not
// considered.
void DailyTasksManager::GenerateNewTasks() {
  if (!data) return;
  drawPending_ = false;
  data->Time = NextLocalMidnight(world().clock.LocalNow());
  data->hasReceivedAward = false;
  data->Tasks = DataStructures::List<DailyTask>::Empty();
  engine::Random& random = world().random;
  for (const DailyTaskReference& type : taskTypes) {
    if (static_cast<int>(data->Tasks.size()) >= maxTasksPerDay) break;
    // With a chance of 0.5, a roll of 0.3 draws the kind and 0.7 skips it.
    if (random.Value() > maxChancePerTaskToAdd) continue;
    auto task = std::make_unique<DailyTask>();
    task->ID = type.taskID;
    if (type.taskID == "gold") {
      // Gold counts every coin gained from the balance at the drawing on.
      const int64_t gold = Wallet::Of(world()).Balance(Resource::Gold);
      task->count = static_cast<int>(gold);
      // The target is a balance, not a gain: with 100 gold, taskMin 10 and taskMax 20, the bounds
      // are 130 and 140. The sums are 64-bit, so a large balance is clamped rather than wrapped.
      task->target = random.Range(ClampToInt(gold + type.taskMax + type.taskMin),
                                  ClampToInt(gold + 2 * int64_t{type.taskMax}));
    } else {
      task->count = 0;
      task->target = random.Range(type.taskMin, type.taskMax);
    }
    data->Tasks.Add(std::move(task));
  }
  SaveData();
}

void DailyTasksManager::CheckProcess() {
  if (!data) return;
  const bool finished = TutorialFinished(world());
  // The button's state is set before the early return, so it stays hidden during the tutorial and
  // appears at the first poll after it.
  if (DailyTasksUI* panel = ui.get()) panel->SetDailyState(finished);
  if (!finished) return;
  if (drawPending_) {
    GenerateNewTasks();
    return;
  }
  // A record without a reset time keeps its tasks and gets the coming midnight. Without this
  // branch Remaining() would be zero and the set would be replaced below.
  if (!data->Time) {
    data->Time = NextLocalMidnight(world().clock.LocalNow());
    return;
  }
  // The reset is local midnight, so it is measured against the local clock, not UTC.
  if (Remaining() <= engine::TimeSpan()) {
    GenerateNewTasks();
    return;
  }
  // Reached on polls that neither draw nor set a time, so the flag can lag behind a count by a
  // poll; code that pays out asks HasCompletedDaily() itself.
  HasDailyReward = HasCompletedDaily();
  if (DailyTasksUI* panel = ui.get()) panel->SetTime();
}

void DailyTasksManager::IncrementTask(const std::string& taskID, int amount) {
  if (!data || !TutorialFinished(world())) return;
  for (const auto& task : data->Tasks) {
    // Counting goes on past the target, and the row caps what it shows. The sum is formed in 64
    // bits before it is clamped.
    if (task && task->ID && *task->ID == taskID) task->count = ClampToInt(int64_t{task->count} + amount);
  }
  SaveData();
}

bool DailyTasksManager::HasCompletedTask(const DailyTask& task) {
  return task.count >= task.target;
}

bool DailyTasksManager::HasCompletedDaily() const {
  if (!data) return false;
  // A null entry counts as done, so it cannot hold back the reward.
  return std::all_of(data->Tasks.begin(), data->Tasks.end(),
                     [](const auto& task) { return !task || HasCompletedTask(*task); });
}

void DailyTasksManager::GetReward() {
  if (!data || data->hasReceivedAward || !HasCompletedDaily() || drawPending_) return;
  // These pointers refer into rewards, which must not change while the draw runs. Taking a pick
  // out of this list keeps one configured reward from being given twice in a bundle.
  std::vector<const DailyTaskRewards*> left;
  for (const DailyTaskRewards& reward : rewards)
    left.push_back(&reward);
  engine::Random& random = world().random;
  const int extra = random.Range(0, static_cast<int>(rewards.size()) - 1);
  Rewards::Event bundle;
  // The loop runs extra + 1 times while rewards are left: an extra of 0 gives one reward, an extra
  // of 1 gives two.
  for (int i = 0; i <= extra && !left.empty(); ++i) {
    const size_t pick = static_cast<size_t>(random.Range(0, static_cast<int>(left.size())));
    const DailyTaskRewards& chosen = *left[pick];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    // A copy, so the rolled amount does not change the configured reward.
    Rewards::Event::RewardItem item = chosen.rewardItem;
    item.Amount = random.Range(chosen.rewardMin, chosen.rewardMax);
    bundle.Rewards.push_back(std::move(item));
  }
  RewardUI* panel = RewardUI::Of(world());
  // Refused before anything is marked as claimed. This draw is thrown away, and the next claim
  // draws a new bundle.
  if (!panel || panel->isShow()) {
    engine::Log::Line("Daily tasks reward: the reward panel cannot open now; the reward waits");
    return;
  }
  std::string names;
  for (const auto& item : bundle.Rewards)
    names += (names.empty() ? "" : ",") + item.Name + "-" + std::to_string(item.Amount);
  engine::Log::Line("Daily tasks reward: " + names);
  // The panel credits the bundle as it opens; the claim is saved with it as one action, so the
  // reward is had once, and wholly, whatever happens to the game.
  RecordAction claim(world());
  panel->Show(bundle, true);
  data->hasReceivedAward = true;
  SaveData();
}
