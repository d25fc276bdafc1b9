/*
 * Weighs each frame's drift against a threshold set by recent play; sliding must extend
 * `busyUntil_` first, as `Busy` picks that threshold.
 */
#include "app/desktop/frame_pacer.h"

#include <cmath>

namespace desktop {

bool FramePacer::Decide(double now, float drift, bool sliding) {
  if (sliding) Input(now);
  const bool draw = invalid_ || !std::isfinite(drift) || drift >= (Busy(now) ? kBusyDrift : kCalmDrift);
  if (draw) invalid_ = false;
  return draw;
}

double FramePacer::Interval(double now, int rate) const {
  return 1.0 / (Busy(now) || rate < kCalmRate ? rate : kCalmRate);
}

}  // namespace desktop
