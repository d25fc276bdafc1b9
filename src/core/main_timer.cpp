#include "core/main_timer.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/world.h"

void MainTimer::Describe(engine::Fields<MainTimer>& f) {
  f.property("pending", [](const MainTimer& t) { return static_cast<int>(t.events.size()); });
}

void MainTimer::Start() {}

void MainTimer::Add(Callback method, float inSeconds, const std::string& tag) {
  TimedEvent e;
  e.Tag = tag;
  e.TimeToExecute = static_cast<float>(world().clock.time) + inSeconds;
  e.Method = std::move(method);
  e.serial = ++nextSerial_;
  events.push_back(std::move(e));
}

void MainTimer::Dismiss(const Callback& method) {
  auto it = std::find_if(events.begin(), events.end(),
                         [&](const TimedEvent& e) { return e.Method.SameMethod(method); });
  if (it != events.end()) events.erase(it);
}

void MainTimer::Dismiss(const std::string& tag) {
  if (tag.empty()) return;
  auto it = std::find_if(events.begin(), events.end(), [&](const TimedEvent& e) { return e.Tag == tag; });
  if (it != events.end()) events.erase(it);
}

bool MainTimer::HasTag(const std::string& tag) const {
  return std::any_of(events.begin(), events.end(), [&](const TimedEvent& e) { return e.Tag == tag; });
}

void MainTimer::Update() {
  const float now = static_cast<float>(world().clock.time);
  // The list's length is read again at every step, so an event that a callback adds and that
  // is already due fires in this same walk.
  for (size_t i = 0; i < events.size();) {
    if (events[i].TimeToExecute > now) {
      ++i;
      continue;
    }
    const unsigned long long serial = events[i].serial;
    const Callback method = events[i].Method;
    method();
    // The callback may have added or dismissed events: remove this one wherever it now is,
    // and go on with whatever took its place.
    auto it =
        std::find_if(events.begin(), events.end(), [&](const TimedEvent& e) { return e.serial == serial; });
    if (it != events.end()) {
      const auto index = static_cast<size_t>(it - events.begin());
      events.erase(it);
      i = std::min(i, index);
    }
  }
}
