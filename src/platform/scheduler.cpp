#include "platform/scheduler.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/game_object.h"

namespace engine {

void Scheduler::Schedule(Component* owner, std::string method, std::function<void()> fn, double dueTime,
                         double interval) {
  Entry e;
  e.id = ++nextId_;
  e.owner = owner;
  e.life = owner->LifeToken();
  e.method = std::move(method);
  e.fn = std::move(fn);
  e.due = dueTime;
  e.interval = interval;
  entries_.push_back(std::move(e));
}

void Scheduler::Cancel(const Component* owner) {
  for (auto& e : entries_) {
    if (e.owner == owner) e.cancelled = true;
  }
}

void Scheduler::Cancel(const Component* owner, const std::string& method) {
  for (auto& e : entries_) {
    if (e.owner == owner && e.method == method) e.cancelled = true;
  }
}

bool Scheduler::IsScheduled(const Component* owner, const std::string& method) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == owner && e.method == method && !e.life.expired();
  });
}

bool Scheduler::IsScheduled(const Component* owner) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.cancelled && e.owner == owner && !e.life.expired(); });
}

int Scheduler::CountRepeating(const Component* owner, const std::string& method) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.interval >= 0 && e.owner == owner && e.method == method && !e.life.expired();
  }));
}

void Scheduler::Run(double now) {
  ++running_;
  const uint64_t lastId = nextId_;
  // Due calls in the order they fall due, ties in the order they were scheduled. Entries are kept
  // in that order and only added to while a pass runs (cancelled ones go when the outermost pass
  // ends), so a due call is held by its place in the list: finding it by id would cost a walk of
  // every entry per call.
  std::vector<std::pair<double, uint64_t>> due;
  due.swap(dueScratch_);  // a call that runs a pass inside this one gets a list of its own
  due.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.cancelled && e.id <= lastId && e.due <= now) due.emplace_back(e.due, i);
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, index] : due) {
    auto it = entries_.begin() + static_cast<std::ptrdiff_t>(index);
    if (it->cancelled) continue;
    if (it->life.expired()) {
      it->cancelled = true;
      continue;
    }
    // An inactive object's calls wait until it is active again.
    if (!it->owner->gameObject || !it->owner->gameObject->activeInHierarchy()) continue;
    // Held apart from the entry: the call may schedule more and move the entries. A call made
    // once gives its function up.
    std::function<void()> fn = it->interval < 0 ? std::move(it->fn) : it->fn;
    if (it->interval < 0) {
      it->cancelled = true;
    } else {
      it->due += it->interval;
      if (it->due <= now) it->due = now + it->interval;
      if (it->interval == 0) it->due = now + 1e-9;  // at most once per pass
    }
    fn();
  }
  if (dueScratch_.capacity() < due.capacity()) dueScratch_.swap(due);
  --running_;
  if (running_ == 0) {
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || e.life.expired(); });
  }
}

}  // namespace engine
