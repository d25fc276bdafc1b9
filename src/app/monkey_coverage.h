#pragma once
// How deep a random player reached: it looks at the game after every step and counts what
// changed since the step before (a building of a new id in the registry, a trade started, an
// order delivered, a chest opened, a field bought, a creature come, a daily reward claimed), so
// the summary says which parts of the game a run really played. The counts only grow: what a
// kill undoes was still played.
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace engine {
class World;
}

class MonkeyCoverage {
 public:
  // A game has started: its first look takes the saves as they are (a kill may have undone what
  // was counted; played again, it counts again).
  void NewGame() { seen_.clear(); }
  // Compares the running game with what it showed after the last step.
  void Look(engine::World& world);
  // One line of figures and one of the buildings placed, by kind.
  void Print(std::ostream& out) const;

  int level = 0;
  int tutorialStep = 0;  // the furthest step of the tutorial
  bool tutorialFinished = false;
  std::map<std::string, int> placedByKind;  // new registry ids, by the building's kind
  int trades = 0;                           // trades started
  int orders = 0;                           // deliveries counted towards the order chest
  int chests = 0;                           // order chests opened
  int creatures = 0;                        // creatures that came to the town
  int land = 0;                             // fields bought
  int dailyTasks = 0;                       // daily tasks' rewards claimed
  int dailyGold = 0;                        // daily gold collected

 private:
  std::set<std::string> buildIds_;
  std::set<std::string> creatureIds_;
  std::map<std::string, std::optional<int64_t>> tradeStarts_;  // ticks of a trade's start, by centre
  std::optional<int64_t> dailyGoldTime_;
  int orderCount_ = -1;
  int chestCount_ = -1;
  int fieldPrice_ = -1;
  bool dailyAward_ = true;
  std::set<std::string> seen_;  // the parts of this game looked at before
  // Whether this game showed the part before (a first look takes it as it is and counts nothing).
  bool Counted(const char* part);
};
