#pragma once
// The HUD's storage fill: count/capacity of the storage building, on a bar. Product pickups
// land here; the inventory was credited when they were set up, so a landing only redraws.
#include "platform/component.h"
#include "ui/side_panel.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class StoragePanel : public SidePanel {
 public:
  SEABED_COMPONENT(StoragePanel)
  static void Describe(engine::Fields<StoragePanel>& f);

  engine::Ref<engine::Component> storage;   // the scene's storage building (an IStorage)
  engine::Ref<engine::Slider> capacityBar;  // "Panel/Background/CapacityBar"
  engine::Ref<engine::Text> amountText;     // "Panel/Background/CapacityBar/Amount"

  void Draw();
  void EnterItem(int /*amount*/) override { Draw(); }

  void Start() override;
  void OnEnable() override { Draw(); }
};
