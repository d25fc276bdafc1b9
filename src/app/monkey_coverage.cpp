/*
 * Turns a running game's state into play counts by comparing it, after each step, with what was
 * remembered from the step before. Look finds the managers in the world and skips one that is
 * absent or has no data yet. Counted decides whether a part has a baseline in this game; on a
 * first look the values are only remembered. NewGame forgets which parts were seen but keeps the
 * totals, so they add up over restarts. Print writes the totals and changes nothing.
 */
#include "app/monkey_coverage.h"

#include <algorithm>

#include "core/player_manager.h"
#include "creatures/creatures_manager.h"
#include "daily/daily_gold.h"
#include "daily/daily_tasks_manager.h"
#include "land/fields.h"
#include "platform/world.h"
#include "trading/orders.h"
#include "trading/trade_center.h"
#include "tutorial/tutorial_manager.h"
#include "world/builds.h"

namespace {

std::optional<int64_t> TicksOf(const std::optional<engine::DateTime>& time) {
  return time ? std::optional<int64_t>(time->Ticks()) : std::nullopt;
}

// How much a counter the game keeps grew since the last look (a first look counts nothing).
int Grown(int& last, int now, bool counted) {
  // A negative last means no value yet, and a fall counts as 0, so a counter the game resets takes
  // nothing away. From 3 to 5 gives 2; from 5 to 0 gives 0, and the next rise is measured from 0.
  const int grown = counted && last >= 0 ? std::max(now - last, 0) : 0;
  last = now;
  return grown;
}

}  // namespace

bool MonkeyCoverage::Counted(const char* part) {
  // The insert succeeds only on the first call for a part since NewGame, so that call returns
  // false and later ones true. Asking is what marks the part as seen: call it once per part in a
  // look.
  return !seen_.insert(part).second;
}

void MonkeyCoverage::Look(engine::World& world) {
  if (const auto* tutorial = world.FindObjectOfType<TutorialManager>(); tutorial && tutorial->data) {
    tutorialStep = std::max(tutorialStep, tutorial->data->State);
    tutorialFinished = tutorialFinished || tutorial->data->Finished;
  }
  if (const auto* player = world.FindObjectOfType<PlayerManager>(); player && player->data) {
    level = std::max(level, player->data->Level);
    chests += Grown(chestCount_, player->data->CurrentReward, Counted("chests"));
  }
  if (const Builds* registry = world.Service<Builds>(); registry && registry->data) {
    const bool counted = Counted("builds");
    // The ids of the game before are dropped, so a building lost in a kill counts again when it is
    // placed again.
    if (!counted) buildIds_.clear();
    for (const auto& build : registry->data->Builds) {
      if (!build || !build->Data || !build->Data->Id || !build->Name) continue;
      // The insert stands before the test of counted, so that a first look still fills the set
      // with the buildings already there.
      if (buildIds_.insert(*build->Data->Id).second && counted) ++placedByKind[*build->Name];
    }
  }
  if (const auto* manager = world.FindObjectOfType<CreaturesManager>(); manager && manager->data) {
    const bool counted = Counted("creatures");
    if (!counted) creatureIds_.clear();
    for (const auto& creature : manager->data->Creatures) {
      if (!creature || !creature->Data || !creature->Data->Id) continue;
      if (creatureIds_.insert(*creature->Data->Id).second && counted) ++creatures;
    }
  }
  for (const TradeCenter* center : world.FindObjectsOfType<TradeCenter>()) {
    if (!center->data || !center->data->Id) continue;
    const std::optional<int64_t> start =
        center->data->Process ? TicksOf(center->data->Process->Time) : std::nullopt;
    const bool counted = Counted(center->data->Id->c_str());
    auto [at, fresh] = tradeStarts_.try_emplace(*center->data->Id, start);
    // A centre met for the first time was just stored with its present start, so it adds nothing.
    // A finished trade leaves an empty start, and the next trade then differs from it.
    if (counted && start && start != at->second) ++trades;
    at->second = start;
  }
  if (const auto* board = world.FindObjectOfType<Orders>(); board && board->data)
    orders += Grown(orderCount_, board->data->RewardAmount, Counted("orders"));
  // A field bought raises the price of the next one.
  if (const auto* fields = world.FindObjectOfType<Fields>(); fields && fields->GetData())
    land += Grown(fieldPrice_, fields->GetData()->Gold, Counted("land")) > 0 ? 1 : 0;
  if (const auto* tasks = world.FindObjectOfType<DailyTasksManager>(); tasks && tasks->data) {
    const bool counted = Counted("daily tasks");
    // Only the change from unclaimed to claimed counts; the flag staying set over many steps is
    // one reward.
    if (counted && tasks->data->hasReceivedAward && !dailyAward_) ++dailyTasks;
    dailyAward_ = tasks->data->hasReceivedAward;
  }
  if (const auto* gold = world.FindObjectOfType<DailyGold>(); gold && gold->data) {
    const std::optional<int64_t> time = TicksOf(gold->data->Time);
    // Counted comes first so that the part is marked as seen even while there is no time;
    // otherwise the first collection would be taken as the baseline.
    if (Counted("daily gold") && time && time != dailyGoldTime_) ++dailyGold;
    dailyGoldTime_ = time;
  }
}

void MonkeyCoverage::Print(std::ostream& out) const {
  int placed = 0;
  for (const auto& [kind, count] : placedByKind)
    placed += count;
  out << "  reached: tutorial " << (tutorialFinished ? "finished" : "at step " + std::to_string(tutorialStep))
      << ", level " << level << ", " << placed << " buildings placed, " << trades << " trades, " << orders
      << " orders delivered, " << chests << " chests, " << creatures << " creatures, " << land
      << " fields bought, " << dailyTasks << " daily task rewards, " << dailyGold << " daily gold\n";
  out << "  placed:";
  if (placedByKind.empty()) out << " none";
  for (const auto& [kind, count] : placedByKind)
    out << " " << kind << " " << count;
  out << "\n";
}
