#pragma once
// Population, capacity and the provisional population (Temp: the settled population plus the
// people promised by buildings still under construction), as the wallet holds them. Population
// pickups land here and credit the wallet; the construction site credits Temp when it starts;
// each level-up adds PlayerManager::populationMultiplier to the capacity. Nothing lowers or caps
// the numbers. The bars redraw after every change.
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
  // What the bars show.
  int population = 0;
  int capacity = 0;
  int temp = 0;

  void EnterItem(int amount) override { AddPopulation(amount); }
  // Each credits the wallet.
  void AddPopulation(int amount);
  void AddTemp(int amount);
  void UpgradeCapacity();
  // Reads the three numbers and draws them.
  void ShowContent();

  void Awake() override;
};
