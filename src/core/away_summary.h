#pragma once
// What finished while the player was away: when the game opens again, every process that its
// first poll finds finished adds an entry (a line to show and where in the world it is), and the
// UI shows the list once the game has settled; tapping an entry focuses the camera on it.
//
// Any subsystem adds its own entries. A timed process does it by itself once its owner gives it
// a text (TimedProcess::awayText: the construction sites and the farm plots do); anything else
// that finishes meanwhile (a bake, a burn, a trade) calls Add from its own start-up code:
//
//   AwaySummary::Of(world()).Add({"Bread baked", transform().position()});
#include <cstdint>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/time.h"

namespace engine {
class World;
}

struct AwayEntry {
  std::string text;
  engine::Vector3 position;  // where the camera goes when the entry is tapped
};

class AwaySummary {
 public:
  // The settings key of the moment the player last left the game (minutes since 1970 UTC,
  // rounded up: a summary is for returns after a while, not for things that finished within a
  // minute of leaving).
  static constexpr const char* kLeftAtKey = "AwayLeftAt";

  explicit AwaySummary(engine::World& world);
  static AwaySummary& Of(engine::World& world);

  // Something that finished at `finishedAt` did so while the player was away: after the last
  // time they left (always, when that is not known: a first start, or after a crash).
  bool FinishedWhileAway(engine::DateTime finishedAt) const;
  // Keeps the moment the player leaves (the app is closed or goes to the background).
  void NoteLeaving(engine::DateTime now);

  void Add(AwayEntry entry);
  const std::vector<AwayEntry>& entries() const { return entries_; }
  // Forgets the entries once they were shown (a summary is for one return only).
  void Clear() { entries_.clear(); }
  engine::Event<> Added;

 private:
  engine::World& world_;
  std::vector<AwayEntry> entries_;
  int64_t leftAtTicks_ = 0;  // 0: not known
};
