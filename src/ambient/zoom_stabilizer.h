#pragma once
// What ScaleStabilizer and TrailStabilizer share: the factor s = the main camera's orthographic
// size ÷ `multiplier`, kept within `limit` (lower, upper), applied when the component is enabled
// and again in every frame in which the camera's size has changed. The size changes while the
// camera controller zooms (a pinch, the wheel), while a zoom springs back into range and during
// the tweened zooms (the opening, a focus), so the thing stabilized keeps its size on screen
// through all of them; in a frame without a change nothing is done.
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"

class ZoomStabilizer : public engine::Component {
 public:
  template <class F>
  static void DescribeBase(F& f) {
    f.add("multiplier", &ZoomStabilizer::multiplier);
    f.add("limit", &ZoomStabilizer::limit);
  }

  float multiplier = 1;
  engine::Vector2 limit{-10, 10};  // lower, upper
  engine::Ref<engine::Camera> cam;

  // The factor for the camera's size now (1 without a camera).
  float Factor() const;
  // Applies the factor now.
  void Stabilize();

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 protected:
  virtual void Apply(float factor) = 0;

 private:
  float appliedSize_ = -1;  // the camera's size when the factor was last applied
};
