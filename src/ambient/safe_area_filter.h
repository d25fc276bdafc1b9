#pragma once
// Fits a full-screen layout rectangle to the screen's safe area (the part no notch or rounded
// corner covers), so what lives under it stays visible. The HUD's left top bar sits under one.
#include "platform/component.h"

class SafeAreaFilter : public engine::Component {
 public:
  SEABED_COMPONENT(SafeAreaFilter)

  void Awake() override;
  // Sets the anchors again. Awake is enough on the desktop: its safe area is the whole window
  // at every size, so the anchors stay the full rectangle when the window is resized.
  void Fit();
};
