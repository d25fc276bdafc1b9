#pragma once
// A bakery turns products from storage into processed ones (the catalogue's ProcessedProduct),
// one at a time, on a line of three slots: the running production and two queued products. Each
// bakery offers a fixed list of products (productNames). Ordering one takes its ingredients from
// storage at once; it is ready after its TotalSeconds; collecting puts one unit into storage with
// its experience and moves the queue up. Tapping the bakery opens its panel (BakeryUI).
//
// The line is the bakery's BakeryData under "Bakeries/" + its unique name: three ProcessData
// slots, of which only the running one has a clock (a queued product starts when the one before
// it is collected). A slot is empty when its ProductName names no processed product. Running:
//   idle       no product                     the idle icons
//   producing  a product, not finished        the timer panel "HUD/InfoPanel"
//   ready      Skipped or its time is up      the bubble "HUD/Product"
// The queue is filled front first. A line read from an old or edited save is put right as it is
// loaded: unknown products leave their slots, the queue closes up, and a running product without
// a start starts then.
#include <memory>
#include <string>
#include <vector>

#include "core/products.h"
#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "world/placeable_object.h"
#include "world/selectable_object.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine
class BakeryUI;
class InfoUI;

class Bakery : public SelectableObject, public IWorkingBuilding {
 public:
  SEABED_COMPONENT(Bakery)
  static void Describe(engine::Fields<Bakery>& f);

  engine::Ref<engine::Animator> animator;  // found at start; no rule drives it
  engine::Ref<InfoUI> infoUI;              // "HUD/InfoPanel"
  DataStructures::BakeryData* data = nullptr;
  std::vector<std::string> productNames;  // the products it offers, in the order of the cards
  const Products::ProcessedProduct* currentProductionProduct = nullptr;
  engine::Ref<engine::GameObject> productView;  // "HUD/Product": the ready-product bubble
  engine::Ref<engine::Image> productIcon;       // "HUD/Product/Icon", if any

  DataStructures::BakeryData* GetData() const { return data; }
  bool Done() const { return process.done; }
  TimedProcess::State State() const { return process.CurrentState(); }
  engine::TimeSpan Elapsed() const { return process.Elapsed(); }
  // The HC price of finishing the running product now.
  int SkipCost() const { return process.CurrentSkipCost(); }
  // The processed product a slot holds (0 running, 1 and 2 queued), or null when it is empty.
  const Products::ProcessedProduct* SlotProduct(int slot) const;

  // Orders one unit of the processed product `name`.
  void StartProduction(const std::string& name);
  // Collects the ready product into storage.
  void Collecting();
  // The skip request: at once when it costs nothing, else the confirmation dialog.
  void Complete();
  void SkipProduction();
  void FinishProduction();
  void CheckProcess();
  void LoadData();
  void SaveData();
  // Writes the record to the debug log.
  void ShowData();

  void Choose() override;

  std::string UniqueName() const;
  // A product running, ready or queued: the record and the ingredients taken would be lost.
  bool IsWorking() const override;

  static constexpr float kPickupSpeed = 160;
  static constexpr int kSlots = 3;

  void Awake() override;
  void Start() override;

 private:
  DataStructures::ProcessData* Slot(int slot) const;
  // Clears unknown products, closes the queue up and starts a running product without a start.
  bool PutLineRight();
  // The running slot takes the first queued product, whose clock starts now.
  void MoveQueueUp();
  BakeryUI* Panel() const;
  TimedProcess process;
  std::unique_ptr<DataStructures::BakeryData> made_;
};
