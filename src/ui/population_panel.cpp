#include "ui/population_panel.h"

#include <string>

#include "core/player_manager.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "ui/parts.h"

void PopulationPanel::Describe(engine::Fields<PopulationPanel>& f) {
  DescribeBase(f);
  f.property("population", [](const PopulationPanel& p) { return p.population; });
  f.property("capacity", [](const PopulationPanel& p) { return p.capacity; });
  f.property("temp", [](const PopulationPanel& p) { return p.temp; });
  f.method("AddPopulation", &PopulationPanel::AddPopulation);
  f.method("AddTemp", &PopulationPanel::AddTemp);
  f.method("UpgradeCapacity", &PopulationPanel::UpgradeCapacity);
}

void PopulationPanel::Awake() {
  bar = FindPart<engine::Slider>(*gameObject, "Bar");
  amountText = FindPart<engine::Text>(*gameObject, "Bar/Amount");
  tempBar = FindPart<engine::Slider>(*gameObject, "Bar/TempBar");
  if (PlayerManager* player = world().Service<PlayerManager>(); player && player->GetData()) {
    population = player->GetData()->Population;
    capacity = player->GetData()->PopulationCapacity;
    temp = player->GetData()->TempPopulation;
  }
  ShowContent();
}

void PopulationPanel::ShowContent() {
  if (amountText) amountText->text = std::to_string(population) + "/" + std::to_string(capacity);
  for (engine::Slider* slider : {bar.get(), tempBar.get()}) {
    if (slider) slider->SetMaxValue(static_cast<float>(capacity));
  }
  if (bar) bar->SetValue(static_cast<float>(population));
  if (tempBar) tempBar->SetValue(static_cast<float>(temp));
  if (PlayerManager* player = world().Service<PlayerManager>()) {
    player->SetData("Population", population);
    player->SetData("Capacity", capacity);
    player->SetData("Temp", temp);
  }
}

void PopulationPanel::AddPopulation(int amount) {
  population += amount;
  ShowContent();
}

void PopulationPanel::AddTemp(int amount) {
  temp += amount;
  ShowContent();
}

void PopulationPanel::UpgradeCapacity() {
  if (PlayerManager* player = world().Service<PlayerManager>()) capacity += player->PopulationMultiplier();
  ShowContent();
}
