#pragma once
// The card shown above the farming sheet while the player holds a seed: the product's name, its
// planting price (or "free"), how many are in storage and how long it takes to grow.
#include <string>

#include "platform/component.h"
#include "ui/drop_ui.h"

namespace engine {
class Text;
}

class PlantInfoUI : public engine::Component, public IPlantInfo {
 public:
  SEABED_COMPONENT(PlantInfoUI)
  static void Describe(engine::Fields<PlantInfoUI>& f);

  engine::Ref<engine::Text> nameText;          // "Panel/Top/PlantName"
  engine::Ref<engine::Text> priceText;         // "Panel/Top/PricePanel/Amount"
  engine::Ref<engine::Text> storageText;       // "Panel/Middle/StoragePanel/Amount"
  engine::Ref<engine::Text> timeText;          // "Panel/Middle/TimePanel/TimeText"
  engine::Ref<engine::GameObject> pricePanel;  // "Panel/Top/PricePanel"
  engine::Ref<engine::GameObject> freePanel;   // "Panel/Top/FreeText"

  void SetContent(const std::string& name) override;
};
