#pragma once
// The timed process: everything the player waits for on real time (building, growing, baking,
// waste, energy, trades, unlocks, feeding, the daily gold) is a ProcessData record with a UTC
// start time, polled every 0.3 s against a duration, skippable for HC, finished, then collected.
// The rule lives here once; an owner supplies only its duration, its views and its outputs.
//
// The record is in one of three states, recomputed from the record at every poll:
//   idle      Time absent
//   running   Time set, not Skipped, elapsed < duration
//   finished  Time set, and Skipped or elapsed >= duration (waiting to be collected)
// Elapsed time is real UTC time, so a process that ran while the game was closed is caught up
// at the first poll after start.
//
// How an owner uses it (a farm plot, say):
//
//   class Farmland : public SelectableObject {
//     TimedProcess process;
//     void Start() override {
//       process.Bind(*this, data);                 // data: the owner's ProcessData
//       process.freeDuration = 1;                  // what IsFree cuts the duration to
//       process.onIdle = [this] { ShowEmpty(); };
//       process.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool isFree) {
//         if (!info->shown) info->Show();
//         info->SetContent(elapsed, seconds, isFree);
//       };
//       process.onFinish = [this] { info->Hide(); ShowRipe(); SaveData(); };
//       process.duration = product ? product->TotalSeconds : 0;
//       process.StartPolling();                    // polls at once, then every 0.3 s
//     }
//     void CheckProcess() { process.Check(); }     // the poll, by its conventional name
//     void Harvesting(name) { ...pay...; process.Begin(now, name); SaveData(); }
//     void SkipHarvesting() {
//       if (process.Skip(/*clearFree=*/true) == TimedProcess::SkipResult::TooLittleHC) {
//         hud->ShowEnoughHCPanel();
//         return;
//       }
//       completeUI->Hide();
//     }
//     void Collecting() { if (!process.done) return; ...pickups...; process.Collect(); Remove(); }
//   };
//
// The poll is scheduled on the owner under the method name "CheckProcess", so it waits while
// the owner is inactive, dies with it, and IsInvoking("CheckProcess") tells whether it runs.
#include <functional>
#include <string>

#include "core/records/data_structures.h"
#include "platform/object.h"
#include "platform/time.h"

namespace engine {
class Component;
}

class TimedProcess {
 public:
  static constexpr float kPollInterval = 0.3f;
  static constexpr const char* kPollMethod = "CheckProcess";

  enum class State { Idle, Running, Finished };
  enum class SkipResult { Skipped, NotRunning, TooLittleHC };

  // Pure rules (also what the info panels compute) ----------------------------------------------
  // Current UTC time minus the record's start; zero for an idle record. Negative when the
  // device clock was set back before the start.
  static engine::TimeSpan Elapsed(const DataStructures::ProcessData& data, engine::DateTime now);
  // The owner's duration, or the free duration when the record is free.
  static int DurationOf(const DataStructures::ProcessData& data, int duration, int freeDuration);
  static State StateOf(const DataStructures::ProcessData& data, engine::DateTime now, int durationSeconds);
  // seconds - elapsed, clamped to [0, seconds]: a clock set back shows the whole duration left.
  static engine::TimeSpan Remaining(engine::TimeSpan elapsed, int seconds);
  // The HC price of finishing at once: 10 x hours + minutes + 1 of the remaining time (the
  // 0-23 hours and 0-59 minutes parts; whole days and the seconds do not count). 10 s left
  // costs 1, 59 min 59 s costs 60, 2 h 30 min costs 51.
  static int SkipCost(engine::TimeSpan remaining);
  // Obstacles price only the minutes: minutes + 1.
  static int ObstacleSkipCost(engine::TimeSpan remaining);
  // Collecting empties the record: Time absent, ProductName null, Skipped and IsFree false.
  static void Clear(DataStructures::ProcessData& data);

  // One owner's process ------------------------------------------------------------------------
  // The owner's duration in whole seconds, and what it becomes when the record is free.
  int duration = 0;
  int freeDuration = 0;
  // The name the poll is scheduled under: an owner with two processes (the trade center's
  // unlock beside its trades) gives the second one a name of its own.
  const char* pollMethod = kPollMethod;
  // How the skip is priced from the time left (obstacles count only the minutes).
  int (*skipCostRule)(engine::TimeSpan remaining) = &SkipCost;
  // Running; finished and waiting to be collected.
  bool processing = false;
  bool done = false;

  // Idle at a poll: show the empty state. The poll has been cancelled already.
  std::function<void()> onIdle;
  // Running at a poll: update the info panel (elapsed, the duration in effect, IsFree).
  std::function<void(engine::TimeSpan, int, bool)> onProgress;
  // Just finished (by time or by a skip): hide the info panel, show the ready state, save.
  std::function<void()> onFinish;
  // What the away summary says when the first poll after the start finds the process finished
  // (it finished while the game was closed); no entry without it.
  std::function<std::string()> awayText;

  void Bind(engine::Component& owner, DataStructures::ProcessData* record);
  DataStructures::ProcessData* data() const { return data_; }
  engine::Component* owner() const { return owner_.get(); }

  // The duration in effect for the current record.
  int EffectiveDuration() const;
  engine::TimeSpan Elapsed() const;
  engine::TimeSpan Remaining() const;
  State CurrentState() const;
  // The HC price of finishing at once, now: the cost rule on the time left, 0 for a free record
  // or a process that is not running.
  int CurrentSkipCost() const;

  // Schedules the poll on the owner: at once, then every 0.3 s (replacing a running one).
  void StartPolling();
  void StopPolling();
  bool IsPolling() const;

  // The poll: idle -> flags cleared, onIdle, poll cancelled; finished -> Finish(); running ->
  // flags set, onProgress.
  void Check();
  // Starts the process now (the owner has taken the price): Time = now, ProductName when given,
  // then the poll starts. The owner saves its record.
  void Begin(engine::DateTime now, const std::string* productName = nullptr);
  // Cancels the poll, processing = false, done = true, onFinish. Time stays set.
  void Finish();
  // Spends the skip cost of this moment from the wallet and finishes. Nothing
  // changes unless the process is running (a process cannot be finished twice, nor paid for
  // once it has finished on its own), nor when the player holds less HC than the cost (the
  // owner then opens the not-enough-HC panel). clearFree: the farm plot and the house also
  // clear IsFree.
  SkipResult Skip(bool clearFree = false);
  // Empties the record (see Clear) and the flags. Handing out the outputs, and deleting or
  // saving the record, is the owner's.
  void Collect();

 private:
  engine::Ref<engine::Component> owner_;
  DataStructures::ProcessData* data_ = nullptr;
  bool polled_ = false;
};
