#pragma once
// The world's clocks. The UTC clock and the local calendar date either follow the machine
// (the desktop game) or are simulated (tests and the headless runner): simulated time starts
// at a chosen instant, advances with the frames and can jump, so "wait a day" costs nothing.
#include "platform/time.h"

namespace engine {

class Clock {
 public:
  enum class Mode { Real, Simulated };

  Clock();
  void UseRealTime();
  void UseSimulatedTime(DateTime utcStart, TimeSpan localOffset = TimeSpan());

  Mode mode() const { return mode_; }
  DateTime UtcNow() const;
  DateTime LocalNow() const;
  LocalDate Today() const { return LocalNow().Date(); }

  // Moves the simulated UTC clock (the game clock does not move). In real mode it adds an offset.
  void AdvanceUtc(TimeSpan span) { utcOffset_ = utcOffset_ + span; }
  void SetUtc(DateTime utc);
  // Moves the local calendar to the given date at the same local time of day.
  void SetLocalDate(LocalDate date);
  TimeSpan localOffset() const { return localOffset_; }

  // The game clock: seconds since the world started, advanced by the frame driver.
  double time = 0;
  float deltaTime = 0;
  float fixedDeltaTime = 0.02f;
  int frameCount = 0;
  // Frame rate the game asks for; the front end paces frames by it (-1: as fast as possible).
  int targetFrameRate = -1;
  // Called by the frame driver: advances the game clock and, when simulated, the UTC clock.
  void Advance(double seconds);

 private:
  Mode mode_ = Mode::Real;
  DateTime simulatedStart_{};
  double simulatedElapsed_ = 0;
  TimeSpan utcOffset_{};
  TimeSpan localOffset_{};
};

}  // namespace engine
