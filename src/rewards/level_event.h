#pragma once
// The rewards of every level, one table in the scene: what reaching a level grants, in display
// order. A level without an entry grants nothing (its level-up panel shows no tiles).
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"

class LevelEvent : public engine::Component {
 public:
  SEABED_COMPONENT(LevelEvent)
  static void Describe(engine::Fields<LevelEvent>& f);

  struct Event {
    // "Gold", "HC", a product name or another pickup name; also the pool tag of the pickup that
    // carries it to the HUD.
    struct Reward {
      std::string Name;
      int Amount = 0;
      bool operator==(const Reward&) const = default;
      static void Describe(engine::StructFields<Reward>& f);
    };
    int Level = 0;
    std::vector<Reward> Rewards;
    static void Describe(engine::StructFields<Event>& f);
  };

  std::vector<Event> events;

  const std::vector<Event>& Events() const { return events; }
  // The first entry for that level, or null.
  const Event* Find(int level) const;

  void Awake() override;
};
