/*
 * Decides which finished things count as news for a returning player, and collects them. The
 * constructor reads the last leaving time from the settings once; NoteLeaving writes a new one to
 * the store and leaves leftAtTicks_ as it was.
 */
#include "core/away_summary.h"

#include <cstdint>
#include <utility>

#include "platform/settings.h"
#include "platform/world.h"

AwaySummary::AwaySummary(engine::World& world) : world_(world) {
  const engine::Settings& settings = world.Get<engine::Settings>();
  const int32_t minutes = settings.GetInt(kLeftAtKey, 0);
  if (minutes > 0)
    leftAtTicks_ =
        engine::DateTime::UnixEpochTicks + static_cast<int64_t>(minutes) * engine::TimeSpan::TicksPerMinute;
}

bool AwaySummary::FinishedWhileAway(engine::DateTime finishedAt) const {
  return leftAtTicks_ == 0 || finishedAt.Ticks() > leftAtTicks_;
}

void AwaySummary::NoteLeaving(engine::DateTime now) {
  // Rounded up, so what finished just before the player left is not reported as news.
  const int64_t since = now.Ticks() - engine::DateTime::UnixEpochTicks;
  // Adding a minute less one tick before dividing rounds up: 61 seconds give 2 minutes, 60 give 1.
  const int64_t minutes = (since + engine::TimeSpan::TicksPerMinute - 1) / engine::TimeSpan::TicksPerMinute;
  // Zero is skipped because the constructor reads it as not known.
  if (minutes <= 0 || minutes > INT32_MAX) return;
  auto& settings = world_.Get<engine::Settings>();
  settings.SetInt(kLeftAtKey, static_cast<int32_t>(minutes));
  settings.Save();
}

AwaySummary& AwaySummary::Of(engine::World& world) {
  return world.Get<AwaySummary>();
}

void AwaySummary::Add(AwayEntry entry) {
  entries_.push_back(std::move(entry));
  Added.Invoke();
}
