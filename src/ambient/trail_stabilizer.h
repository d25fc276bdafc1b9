#pragma once
// Keeps a trail as wide on screen at every zoom: the start width of the trail renderer on its
// object is the factor of ZoomStabilizer.
#include "ambient/zoom_stabilizer.h"
#include "platform/fields.h"
#include "platform/render/effects.h"

class TrailStabilizer : public ZoomStabilizer {
 public:
  SEABED_COMPONENT(TrailStabilizer)
  static void Describe(engine::Fields<TrailStabilizer>& f) { DescribeBase(f); }

  engine::Ref<engine::TrailRenderer> trailRenderer;  // the object's own, found on creation

  void Awake() override;

 protected:
  void Apply(float factor) override;
};
