#pragma once
// What a placement ghost needs of the shop entry it was bought from: the item's name, price and
// population numbers, the rise of its population requirement after each placement, and the
// repeat purchase of a repeatable item. The shop's entries implement it; the ghost keeps the
// entry as a component reference, so a ghost whose entry has gone reads it as none (price 0).
#include <string>

#include "platform/math.h"

class IStoreEntry {
 public:
  virtual ~IStoreEntry() = default;
  virtual std::string ItemName() const = 0;
  virtual int ItemPrice() const = 0;
  virtual int ItemNeedPopulation() const = 0;
  virtual int ItemAddedPopulation() const = 0;
  // The next building of this item needs `amount` more population; saves the shop's record.
  virtual void AddNeedPopulation(int amount) = 0;
  // Buys the next ghost of the same item on the cell at `position` (StoreItem.Buy(pos)).
  virtual void Buy(engine::Vector3 position) = 0;
};
