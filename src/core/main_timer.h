#pragma once
// One-shot delayed callbacks on the game clock, tagged so that a user can dismiss its pending
// call before adding a new one ("Dragging", "CFocusing", "HoplingAction", "Writing").
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"

class MainTimer : public engine::Component {
 public:
  SEABED_COMPONENT(MainTimer)
  static void Describe(engine::Fields<MainTimer>& f);

  // A callback bound to an object's method; Dismiss(method) finds it by that pair.
  using Callback = engine::Action;

  struct TimedEvent {
    std::string Tag;
    float TimeToExecute = 0;  // game-clock seconds
    Callback Method;
    unsigned long long serial = 0;
  };

  std::vector<TimedEvent> events;

  void Add(Callback method, float inSeconds, const std::string& tag);
  // Removes the first pending event with the same method on the same object.
  void Dismiss(const Callback& method);
  // Removes the first pending event with that tag; an empty tag removes nothing.
  void Dismiss(const std::string& tag);
  bool HasTag(const std::string& tag) const;

  void Start() override;
  void Update() override;

 private:
  unsigned long long nextSerial_ = 0;
};
