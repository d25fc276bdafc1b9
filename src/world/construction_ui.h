#pragma once
// The placement panel, shown while a new ghost from the shop is positioned: place and cancel.
// The place button accepts one press per m_PressDelay, so a double press puts down one ghost;
// the drag controller enables it only while the ghost stands on a legal cell.
#include "platform/component.h"
#include "ui/content_ui.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

class ConstructionUI : public ContentUI {
 public:
  SEABED_COMPONENT(ConstructionUI)
  static void Describe(engine::Fields<ConstructionUI>& f);

  engine::Ref<engine::RectTransform> bottomPanel;  // "BottomPanel"
  engine::Ref<engine::Button> placeBtn;            // "BottomPanel/PlaceBtn"
  float m_LastPressTime = -1e9f;
  float m_PressDelay = 0.2f;

  static constexpr float kSlideSeconds = 0.25f;

  void Show();
  void Hide();
  void PlaceEnabled(bool value);
  void Place();
  void Cancel();
};
