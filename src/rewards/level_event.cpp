/*
 * Loads the table of level rewards from the scene and offers it as a service that is searched by
 * level.
 */
#include "rewards/level_event.h"

#include "core/singleton.h"

void LevelEvent::Event::Reward::Describe(engine::StructFields<Reward>& f) {
  f.add("Name", &Reward::Name);
  f.add("Amount", &Reward::Amount);
}

void LevelEvent::Event::Describe(engine::StructFields<Event>& f) {
  f.add("Level", &Event::Level);
  f.add("Rewards", &Event::Rewards);
}

void LevelEvent::Describe(engine::Fields<LevelEvent>& f) {
  f.add("events", &LevelEvent::events);
}

void LevelEvent::Awake() {
  ClaimService(*this);
}

const LevelEvent::Event* LevelEvent::Find(int level) const {
  for (const Event& e : events) {
    // With two entries for one level the earlier wins. The result points into `events`, so
    // changing that vector may invalidate it.
    if (e.Level == level) return &e;
  }
  return nullptr;
}
