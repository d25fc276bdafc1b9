/*
 * Writes the zoom factor to the trail's start width, if there is a trail.
 */
#include "ambient/trail_stabilizer.h"

void TrailStabilizer::Awake() {
  ZoomStabilizer::Awake();
  trailRenderer = GetComponent<engine::TrailRenderer>();
}

void TrailStabilizer::Apply(float factor) {
  if (trailRenderer) trailRenderer->startWidth = factor;
}
