#include "core/timed_process.h"

#include <algorithm>

#include "core/away_summary.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/component.h"
#include "platform/world.h"

engine::TimeSpan TimedProcess::Elapsed(const DataStructures::ProcessData& data, engine::DateTime now) {
  if (!data.Time) return engine::TimeSpan();
  return now - *data.Time;
}

int TimedProcess::DurationOf(const DataStructures::ProcessData& data, int ownDuration, int free) {
  return data.IsFree ? free : ownDuration;
}

TimedProcess::State TimedProcess::StateOf(const DataStructures::ProcessData& data, engine::DateTime now,
                                          int durationSeconds) {
  if (!data.Time) return State::Idle;
  if (data.Skipped) return State::Finished;
  // Whole and fractional seconds: elapsed exactly equal to the duration is finished.
  const engine::TimeSpan elapsed = now - *data.Time;
  return elapsed.Ticks() >= static_cast<int64_t>(durationSeconds) * engine::TimeSpan::TicksPerSecond
             ? State::Finished
             : State::Running;
}

engine::TimeSpan TimedProcess::Remaining(engine::TimeSpan elapsed, int seconds) {
  const int64_t total = static_cast<int64_t>(std::max(seconds, 0)) * engine::TimeSpan::TicksPerSecond;
  return engine::TimeSpan(std::clamp<int64_t>(total - elapsed.Ticks(), 0, total));
}

int TimedProcess::SkipCost(engine::TimeSpan remaining) {
  return 10 * remaining.Hours() + remaining.Minutes() + 1;
}

int TimedProcess::ObstacleSkipCost(engine::TimeSpan remaining) {
  return remaining.Minutes() + 1;
}

void TimedProcess::Clear(DataStructures::ProcessData& data) {
  data.Time.reset();
  data.ProductName.reset();
  data.Skipped = false;
  data.IsFree = false;
}

void TimedProcess::Bind(engine::Component& owner, DataStructures::ProcessData* record) {
  owner_ = &owner;
  data_ = record;
}

int TimedProcess::EffectiveDuration() const {
  return data_ ? DurationOf(*data_, duration, freeDuration) : duration;
}

engine::TimeSpan TimedProcess::Elapsed() const {
  engine::Component* o = owner_.get();
  return (data_ && o) ? Elapsed(*data_, o->world().clock.UtcNow()) : engine::TimeSpan();
}

engine::TimeSpan TimedProcess::Remaining() const {
  return Remaining(Elapsed(), EffectiveDuration());
}

TimedProcess::State TimedProcess::CurrentState() const {
  engine::Component* o = owner_.get();
  if (!data_ || !o) return State::Idle;
  return StateOf(*data_, o->world().clock.UtcNow(), EffectiveDuration());
}

int TimedProcess::CurrentSkipCost() const {
  if (!data_ || data_->IsFree || CurrentState() != State::Running) return 0;
  return skipCostRule(Remaining());
}

void TimedProcess::StartPolling() {
  engine::Component* o = owner_.get();
  if (!o) return;
  o->CancelInvoke(pollMethod);
  o->InvokeRepeating(
      pollMethod, [this] { Check(); }, 0, kPollInterval);
}

void TimedProcess::StopPolling() {
  if (engine::Component* o = owner_.get()) o->CancelInvoke(pollMethod);
}

bool TimedProcess::IsPolling() const {
  engine::Component* o = owner_.get();
  return o && o->IsInvoking(pollMethod);
}

void TimedProcess::Check() {
  const bool firstPoll = !polled_;
  polled_ = true;
  switch (CurrentState()) {
    case State::Idle:
      processing = false;
      done = false;
      StopPolling();
      if (onIdle) onIdle();
      break;
    case State::Finished:
      if (engine::Component* o = owner_.get(); o && firstPoll && awayText && !data_->Skipped) {
        AwaySummary& away = AwaySummary::Of(o->world());
        const engine::TimeSpan overdue = Elapsed() - engine::TimeSpan::FromSeconds(EffectiveDuration());
        if (away.FinishedWhileAway(o->world().clock.UtcNow() - overdue))
          away.Add({awayText(), o->transform().position()});
      }
      Finish();
      break;
    case State::Running:
      processing = true;
      done = false;
      if (onProgress) onProgress(Elapsed(), EffectiveDuration(), data_->IsFree);
      break;
  }
}

void TimedProcess::Begin(engine::DateTime now, const std::string* productName) {
  if (!data_) return;
  data_->Time = now;
  if (productName) data_->ProductName = *productName;
  StartPolling();
}

void TimedProcess::Finish() {
  StopPolling();
  processing = false;
  done = true;
  if (onFinish) onFinish();
}

TimedProcess::SkipResult TimedProcess::Skip(bool clearFree) {
  if (CurrentState() != State::Running) return SkipResult::NotRunning;
  // The HC paid and the finished process are saved as one action.
  RecordAction skip(owner_->world());
  if (!Wallet::Of(owner_->world()).Spend(Resource::HC, CurrentSkipCost())) return SkipResult::TooLittleHC;
  data_->Skipped = true;
  if (clearFree) data_->IsFree = false;
  Finish();
  return SkipResult::Skipped;
}

void TimedProcess::Collect() {
  if (data_) Clear(*data_);
  processing = false;
  done = false;
}
