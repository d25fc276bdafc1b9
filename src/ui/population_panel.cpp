/*
 * Shows the settled and the promised population against the capacity, with the wallet as the only
 * source. The Add methods and UpgradeCapacity just credit it; the Changed event then leads to
 * ShowContent, which copies the three balances and redraws.
 */
#include "ui/population_panel.h"

#include <string>

#include "core/player_manager.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/world.h"

void PopulationPanel::Describe(engine::Fields<PopulationPanel>& f) {
  DescribeBase(f);
  f.part("amountText", &PopulationPanel::amountText, "Bar/Amount");
  f.part("bar", &PopulationPanel::bar, "Bar");
  f.part("tempBar", &PopulationPanel::tempBar, "Bar/TempBar");
  f.property("population", [](const PopulationPanel& p) { return p.population; });
  f.property("capacity", [](const PopulationPanel& p) { return p.capacity; });
  f.property("temp", [](const PopulationPanel& p) { return p.temp; });
  f.method("AddPopulation", &PopulationPanel::AddPopulation);
  f.method("AddTemp", &PopulationPanel::AddTemp);
  f.method("UpgradeCapacity", &PopulationPanel::UpgradeCapacity);
}

void PopulationPanel::Awake() {
  Wallet::Of(world()).Changed.Add(this, [this](const ResourceChange&) { ShowContent(); });
  ShowContent();
  // The bars write the player's numbers back when they first draw (see LevelPanel).
  if (PlayerManager* player = world().Service<PlayerManager>()) player->SaveData();
}

void PopulationPanel::ShowContent() {
  const Wallet& wallet = Wallet::Of(world());
  // Until the wallet has Population open, the panel draws the values it already holds, zeros at
  // first.
  if (wallet.IsOpen(Resource::Population)) {
    population = wallet.Balance(Resource::Population);
    capacity = wallet.Balance(Resource::Capacity);
    temp = wallet.Balance(Resource::Temp);
  }
  if (amountText) amountText->text = std::to_string(population) + "/" + std::to_string(capacity);
  // Both bars share the capacity as their maximum, so their lengths compare directly: with 40
  // settled, 55 in Temp and a capacity of 100 they stand at 40% and 55%, and the gap is the 15
  // still promised.
  for (engine::Slider* slider : {bar.get(), tempBar.get()}) {
    if (slider) slider->SetMaxValue(static_cast<float>(capacity));
  }
  if (bar) bar->SetValue(static_cast<float>(population));
  if (tempBar) tempBar->SetValue(static_cast<float>(temp));
}

void PopulationPanel::AddPopulation(int amount) {
  Wallet::Of(world()).Credit(Resource::Population, amount);
}

void PopulationPanel::AddTemp(int amount) {
  Wallet::Of(world()).Credit(Resource::Temp, amount);
}

// Adds one step to the capacity rather than setting it: with a multiplier of 20, 100 becomes 120,
// and a second call makes it 140. Without a PlayerManager there is no step to take, and nothing
// changes.
void PopulationPanel::UpgradeCapacity() {
  if (const PlayerManager* player = world().Service<PlayerManager>())
    Wallet::Of(world()).Credit(Resource::Capacity, player->PopulationMultiplier());
}
