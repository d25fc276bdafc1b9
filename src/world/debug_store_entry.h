#pragma once
// A stand-in shop entry for the runner and the tests: it buys its ghost the way the shop's
// entries do (created under the registry on a cell, handed to the drag controller as the object
// in edit mode, the placement panel shown), without the shop's own checks of gold, population
// and limits. Scenarios place objects from ghosts through it: `call "Debug Shop/House".Purchase`.
#include <string>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "world/store_entry.h"

class DebugStoreEntry : public engine::Component, public IStoreEntry {
 public:
  SEABED_COMPONENT(DebugStoreEntry)
  static void Describe(engine::Fields<DebugStoreEntry>& f);

  std::string itemName;
  int price = 0;
  int needPopulation = 0;
  int addedPopulation = 0;
  engine::TemplateRef ghost;

  std::string ItemName() const override { return itemName; }
  int ItemPrice() const override { return price; }
  int ItemNeedPopulation() const override { return needPopulation; }
  int ItemAddedPopulation() const override { return addedPopulation; }
  void AddNeedPopulation(int amount) override { needPopulation += amount; }
  void Buy(engine::Vector3 position) override;
  // The ghost on the cell at the middle of the screen.
  void Purchase();
};
