/*
 * Writes the zoom factor to all three scale axes, first during Awake.
 */
#include "ambient/scale_stabilizer.h"

void ScaleStabilizer::Awake() {
  ZoomStabilizer::Awake();
  Stabilize();
}

void ScaleStabilizer::Apply(float factor) {
  transform().localScale = {factor, factor, factor};
}
