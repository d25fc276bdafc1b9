#pragma once
// Fits a full-screen layout rectangle to the screen's safe area (the part no notch or rounded
// corner covers), so what lives under it stays visible. The HUD's left top bar sits under one.
#include "platform/component.h"

class SafeAreaFilter : public engine::Component {
 public:
  SEABED_COMPONENT(SafeAreaFilter)

  void Awake() override;
  // Sets the anchors again (the desktop calls it when the window changes size).
  void Fit();
};
