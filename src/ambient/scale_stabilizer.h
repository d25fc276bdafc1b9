#pragma once
// Keeps a world-space label or icon at one size on screen at every zoom: its local scale is
// (s, s, s) for the factor of ZoomStabilizer, from its creation on.
#include "ambient/zoom_stabilizer.h"
#include "platform/fields.h"

class ScaleStabilizer : public ZoomStabilizer {
 public:
  SEABED_COMPONENT(ScaleStabilizer)
  static void Describe(engine::Fields<ScaleStabilizer>& f) { DescribeBase(f); }

  void Awake() override;

 protected:
  void Apply(float factor) override;
};
