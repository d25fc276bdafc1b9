#pragma once
// Population, capacity and the provisional population (Temp: the settled population plus the
// people promised by buildings still under construction). Population pickups land here; the
// construction site adds to Temp when it starts; each level-up adds
// PlayerManager::populationMultiplier to the capacity. Nothing lowers or caps the numbers.
#include "platform/component.h"
#include "ui/side_panel.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class PopulationPanel : public SidePanel {
 public:
  SEABED_COMPONENT(PopulationPanel)
  static void Describe(engine::Fields<PopulationPanel>& f);

  engine::Ref<engine::Text> amountText;  // "Bar/Amount"
  engine::Ref<engine::Slider> bar;       // "Bar"
  engine::Ref<engine::Slider> tempBar;   // "Bar/TempBar"
  int population = 0;
  int capacity = 0;
  int temp = 0;

  void EnterItem(int amount) override { AddPopulation(amount); }
  void AddPopulation(int amount);
  void AddTemp(int amount);
  void UpgradeCapacity();
  // Draws the numbers, then writes all three back through PlayerManager::SetData.
  void ShowContent();

  void Awake() override;
};
