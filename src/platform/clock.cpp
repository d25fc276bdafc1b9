/*
 * Gives UTC and local time from the machine or from a simulated start, and drives the game clock.
 * Corrections never touch the source of time: they collect in two offsets that UtcNow() and
 * LocalNow() add on each reading.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
DateTime SystemUtc() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  // A microsecond is 10 ticks of 100 nanoseconds.
  return DateTime(DateTime::UnixEpochTicks + micros * 10, DateTimeKind::Utc);
}

TimeSpan SystemLocalOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TimeSpan(static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond);
}
}  // namespace

Clock::Clock() {
  UseRealTime();
}

void Clock::UseRealTime() {
  mode_ = Mode::Real;
  utcOffset_ = TimeSpan();
  localOffset_ = SystemLocalOffset();
}

void Clock::UseSimulatedTime(DateTime utcStart, TimeSpan localOffset) {
  mode_ = Mode::Simulated;
  simulatedStart_ = DateTime(utcStart.Ticks(), DateTimeKind::Utc);
  simulatedElapsed_ = 0;
  utcOffset_ = TimeSpan();
  localOffset_ = localOffset;
}

DateTime Clock::UtcNow() const {
  if (mode_ == Mode::Real) return SystemUtc() + utcOffset_;
  return simulatedStart_ + TimeSpan::FromSeconds(simulatedElapsed_) + utcOffset_;
}

DateTime Clock::LocalNow() const {
  const DateTime utc = UtcNow();
  return DateTime(utc.Ticks() + localOffset_.Ticks(), DateTimeKind::Local);
}

void Clock::SetUtc(DateTime utc) {
  // Adds the remaining gap to the offset already there, so the clock reads utc now and runs on
  // from it in both modes.
  utcOffset_ = utcOffset_ + (utc - UtcNow());
}

void Clock::SetLocalDate(LocalDate date) {
  const DateTime local = LocalNow();
  // The remainder of a day is the time of day, so 15:30 stays 15:30 on the new date. UTC does not
  // move.
  const DateTime target =
      DateTime::FromDate(date, DateTimeKind::Local) + TimeSpan(local.Ticks() % TimeSpan::TicksPerDay);
  localOffset_ = localOffset_ + (target - local);
}

void Clock::Advance(double seconds) {
  time += seconds;
  deltaTime = static_cast<float>(seconds);
  ++frameCount;
  if (mode_ == Mode::Simulated) simulatedElapsed_ += seconds;
}

}  // namespace engine
