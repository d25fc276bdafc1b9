/*
 * Runs one bakery's line: orders fill three saved slots, a polled timer finishes the front one,
 * and collecting moves the rest up. Start loads and repairs the record, binds the timer to the
 * front slot and begins polling; from then on CheckProcess keeps the product and duration in step
 * with the record, and the timer calls back into FinishProduction. A slot counts as filled when
 * its name is found in the catalogue, and the other decisions build on that test. Orders and
 * collections each change the record inside a RecordAction and save before it ends. The shared
 * panel is told of changes, but holds no line data of its own.
 */
#include "production/bakery.h"

#include "core/inventory.h"
#include "core/records/data_manager.h"
#include "core/records/record_schema.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/bakery_ui.h"
#include "production/production_common.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"
#include "world/select_controller.h"

namespace {
// Indexed by slot number, in the same order as Slot() and the array in LoadData. A bakery named
// "B1" gets "B1-production", "B1-one" and "B1-two" for slots it has to create.
const char* const kSlotSuffixes[Bakery::kSlots] = {"-production", "-one", "-two"};

// A missing slot and a slot without a name both read as the empty string, so callers need no null
// checks. The result is a copy and stays good when the slot is overwritten.
std::string NameOf(const DataStructures::ProcessData* slot) {
  return slot && slot->ProductName ? *slot->ProductName : std::string();
}
}  // namespace

void Bakery::Describe(engine::Fields<Bakery>& f) {
  SelectableObject::DescribeBase(f);
  f.add("animator", &Bakery::animator);
  f.add("productNames", &Bakery::productNames);
  f.part("infoUI", &Bakery::infoUI, "HUD/InfoPanel");
  f.part("productView", &Bakery::productView, "HUD/Product");
  f.part("productIcon", &Bakery::productIcon, "HUD/Product/Icon", engine::Part::Optional);
  f.property("done", [](const Bakery& b) { return b.Done(); });
  f.property("uniqueName", [](const Bakery& b) { return b.UniqueName(); });
  f.property("running", [](const Bakery& b) { return NameOf(b.Slot(0)); });
  f.property("queuedOne", [](const Bakery& b) { return NameOf(b.Slot(1)); });
  f.property("queuedTwo", [](const Bakery& b) { return NameOf(b.Slot(2)); });
  f.method("StartProduction", &Bakery::StartProduction);
  f.method("Collecting", &Bakery::Collecting);
  f.method("Complete", &Bakery::Complete);
  f.method("SkipProduction", &Bakery::SkipProduction);
  f.method("CheckProcess", &Bakery::CheckProcess);
  f.method("ShowData", &Bakery::ShowData);
}

// The callbacks are set here because Start begins polling, which may need them at once. Without a
// current product the away text falls back to "A bake is baked".
void Bakery::Awake() {
  SelectableObject::Awake();
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
  process.onIdle = [this] {
    if (InfoUI* info = infoUI.get()) info->Hide();
    if (engine::GameObject* bubble = productView.get()) bubble->SetActive(false);
  };
  process.onProgress = [this](engine::TimeSpan elapsed, int seconds, bool /*isFree*/) {
    ProductionCommon::ShowTimer(infoUI.get(), elapsed, seconds);
  };
  process.awayText = [this] {
    return (currentProductionProduct ? currentProductionProduct->Name : std::string("A bake")) + " is baked";
  };
  process.onFinish = [this] { FinishProduction(); };
}

// Loading comes first: it binds the process to the running slot and sets its duration, which
// polling then works with.
void Bakery::Start() {
  LoadData();
  process.StartPolling();
}

// The record is loaded and saved under this name, so it has to stay the same between sessions; a
// changed name leads to another record.
std::string Bakery::UniqueName() const {
  if (const ::PlaceableObject* placed = PlaceableObject()) return placed->name;
  return gameObject->name;
}

// Gives null before LoadData has run and for numbers outside 0 to 2. The pointer belongs to the
// record.
DataStructures::ProcessData* Bakery::Slot(int slot) const {
  if (!data) return nullptr;
  switch (slot) {
    case 0:
      return data->productionProcess.get();
    case 1:
      return data->qdOneProcess.get();
    case 2:
      return data->qdTwoProcess.get();
    default:
      return nullptr;
  }
}

// Looks the name up afresh on each call, so the answer follows the record. No catalogue, an empty
// name and an unknown name all give null, which the rest of the class reads as an empty slot.
const Products::ProcessedProduct* Bakery::SlotProduct(int slot) const {
  const Products* catalogue = world().Service<Products>();
  const std::string name = NameOf(Slot(slot));
  return catalogue && !name.empty() ? catalogue->FindProcessed(name) : nullptr;
}

// A finished product still counts, since its name stays in slot 0 until it is collected.
bool Bakery::IsWorking() const {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (SlotProduct(slot)) return true;
  }
  return false;
}

// Null when there is no UI controller or it has no such screen; callers test for that and carry on
// without the panel.
BakeryUI* Bakery::Panel() const {
  UIController* ui = UIController::Of(world());
  return ui ? ui->Screen<BakeryUI>() : nullptr;
}

// The order matters: missing slots are created before PutLineRight, which writes through them, and
// the process is bound and given its duration only after the line has settled. The Products
// service must be there by now, because without it each named slot counts as unknown and is
// emptied.
void Bakery::LoadData() {
  const std::string name = UniqueName();
  if (DataManager* store = world().Service<DataManager>()) {
    data = store->GetBakeryData(name);
  } else {
    // Without a store the bakery owns its record through made_; data points at it in the same way,
    // so the other methods need not tell the cases apart.
    made_ = std::make_unique<DataStructures::BakeryData>(name);
    data = made_.get();
  }
  std::unique_ptr<DataStructures::ProcessData>* slots[kSlots] = {&data->productionProcess,
                                                                 &data->qdOneProcess, &data->qdTwoProcess};
  bool changed = false;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (*slots[slot]) continue;
    engine::Log::Line("Bakery " + name + ": the saved line has no slot " + std::to_string(slot) +
                      "; it is empty");
    *slots[slot] = std::make_unique<DataStructures::ProcessData>(name + kSlotSuffixes[slot], false);
    changed = true;
  }
  // PutLineRight stands on the left so that it runs even when changed is already true; the other
  // way round, || would skip the repair.
  changed = PutLineRight() || changed;
  currentProductionProduct = SlotProduct(0);
  process.Bind(*this, data->productionProcess.get());
  process.duration = currentProductionProduct ? currentProductionProduct->TotalSeconds : 0;
  if (changed && world().Service<DataManager>()) SaveData();
}

// Returns whether it altered the record, so that LoadData writes back only a line that needed it.
// Unknown names go first, as they would otherwise hold a place in the queue.
bool Bakery::PutLineRight() {
  const std::string name = UniqueName();
  bool changed = false;
  for (int slot = 0; slot < kSlots; ++slot) {
    DataStructures::ProcessData* each = Slot(slot);
    const std::string product = NameOf(each);
    if (product.empty() || SlotProduct(slot)) continue;
    engine::Log::Line("Bakery " + name + ": \"" + product + "\" is no product it can make; slot " +
                      std::to_string(slot) + " is emptied");
    TimedProcess::Clear(*each);
    each->ProductName = std::string();
    changed = true;
  }
  // Front first: a queued product never waits behind an empty slot.
  for (int pass = 0; pass < kSlots - 1; ++pass) {
    // Two passes are enough for three slots. With only slot 2 filled, the first pass moves it to
    // slot 1 and the second to slot 0; with slots 1 and 2 filled, the first pass moves both up.
    if (!SlotProduct(0) && SlotProduct(1)) {
      engine::Log::Line("Bakery " + name + ": the queue moves up into an empty line");
      MoveQueueUp();
      changed = true;
    }
    if (!SlotProduct(1) && SlotProduct(2)) {
      data->qdOneProcess->ProductName = NameOf(Slot(2));
      data->qdTwoProcess->ProductName = std::string();
      changed = true;
    }
  }
  // MoveQueueUp has already set a start for a product it moved, so this catches one that was in
  // slot 0 from the beginning. Its full duration runs from now.
  if (SlotProduct(0) && !data->productionProcess->Time) {
    engine::Log::Line("Bakery " + name + ": the running product had no start; it starts now");
    data->productionProcess->Time = world().clock.UtcNow();
    changed = true;
  }
  return changed;
}

// The store hands back the record to use from here on, so read through data after a save and not
// through a pointer kept from before it.
void Bakery::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kBakeries, UniqueName());
}

void Bakery::ShowData() {
  if (data)
    engine::Log::Debug(engine::nrbf::ToCanonicalJson(records::ClassOf<DataStructures::BakeryData>(), data));
}

// An unknown product, an unloaded record or a level below RequiredLevel ends the order silently.
// Ingredients are checked before room in the line, so a full line with too little in storage still
// shows the shortage panel.
void Bakery::StartProduction(const std::string& name) {
  const Products* catalogue = world().Service<Products>();
  const Products::ProcessedProduct* product = catalogue ? catalogue->FindProcessed(name) : nullptr;
  if (!product || !data || ProductionCommon::PlayerLevel(world()) < product->RequiredLevel) return;
  engine::Log::Debug("Trying to start production of " + name);
  Inventory* inventory = world().Service<Inventory>();
  // All ingredients are checked before one is taken, so a refused order costs nothing. A missing
  // inventory gets past this loop only when the product has no requirements, and then the removal
  // loop below has nothing to do either.
  for (const auto& ingredient : product->requirements) {
    if (!inventory || inventory->HeldAmount(ingredient.Name) < ingredient.Amount) {
      if (BakeryUI* panel = Panel()) panel->ShowEnoughPanel();
      return;
    }
  }
  if (SlotProduct(0) && SlotProduct(1) && SlotProduct(2)) {
    engine::Log::Debug("Production already underway with " + NameOf(Slot(0)));
    engine::Log::Debug("Production already has one qd with " + NameOf(Slot(1)));
    engine::Log::Debug("Production full " + NameOf(Slot(2)));
    return;
  }
  // The order and the ingredients it takes are saved as one action: a kill leaves both or neither.
  RecordAction ordering(world());
  // Read before the slot is written, since SlotProduct(0) is no longer null afterwards. A ready
  // but uncollected product still holds slot 0, so a new order queues behind it.
  const bool starts = !SlotProduct(0);
  if (starts) {
    data->productionProcess->ProductName = name;
    data->productionProcess->Time = world().clock.UtcNow();
    data->productionProcess->Skipped = false;
    currentProductionProduct = product;
    process.duration = product->TotalSeconds;
    engine::Log::Debug("Staring Production of " + name);
  } else {
    engine::Log::Debug("Production already underway with " + NameOf(Slot(0)));
    // With A running and B queued, an order for C goes to slot 2, which is known to be free
    // because a full line has returned above. Queued slots get a name but no start time.
    if (!SlotProduct(1)) {
      data->qdOneProcess->ProductName = name;
      engine::Log::Debug("Adding to production line " + name);
    } else {
      engine::Log::Debug("Production already has one qd with " + NameOf(Slot(1)));
      data->qdTwoProcess->ProductName = name;
      engine::Log::Debug("Adding at the end of production line " + name);
    }
  }
  SaveData();
  for (const auto& ingredient : product->requirements)
    inventory->RemoveItem(ingredient.Name, ingredient.Amount);
  if (starts) process.StartPolling();
}

// Several bakeries may poll while they share one panel, so the time is written only by the bakery
// it shows, and only while its product is running. That happens before Check, which may end the
// run.
void Bakery::CheckProcess() {
  currentProductionProduct = SlotProduct(0);
  process.duration = currentProductionProduct ? currentProductionProduct->TotalSeconds : 0;
  if (BakeryUI* panel = Panel();
      panel && panel->CurrentBakery() == this && process.CurrentState() == TimedProcess::State::Running)
    panel->SetTime(process.Elapsed(), process.duration);
  process.Check();
}

void Bakery::FinishProduction() {
  // Reached through the process, which has cancelled the poll and set the flags already.
  if (InfoUI* info = infoUI.get()) info->Hide();
  if (engine::Image* icon = productIcon.get(); icon && currentProductionProduct)
    icon->sprite = currentProductionProduct->Icon;
  if (engine::GameObject* bubble = productView.get()) bubble->SetActive(true);
  SaveData();
  if (BakeryUI* panel = Panel()) panel->Refresh(*this);
}

// Names are copied front to back, so each is read before it is overwritten: a finished A with B
// and C behind it becomes B, C, empty. The clock starts now, not when the order was given. The
// caller must set process.duration for the new product.
void Bakery::MoveQueueUp() {
  data->productionProcess->ProductName = NameOf(Slot(1));
  data->productionProcess->Time = world().clock.UtcNow();
  data->productionProcess->Skipped = false;
  data->qdOneProcess->ProductName = NameOf(Slot(2));
  data->qdTwoProcess->ProductName = std::string();
  currentProductionProduct = SlotProduct(0);
}

// Does nothing unless the front product is finished.
void Bakery::Collecting() {
  if (!data || !Done() || !currentProductionProduct) return;
  UIController* ui = UIController::Of(world());
  Inventory* inventory = world().Service<Inventory>();
  // Tested before anything changes: with full storage the product stays ready in its slot and can
  // be collected later.
  if (IStorage* storage = inventory ? inventory->storage() : nullptr; storage && storage->IsFull()) {
    if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
    if (ui && ui->StorageUI) ui->StorageUI->ShowFullPanel();
    return;
  }
  // The bakery's moved-up line is saved as one action; the product and XP fly and count when
  // they land.
  RecordAction collecting(world());
  const Products::ProcessedProduct* made = currentProductionProduct;
  ProductionCommon::ThrowPickups(world(), spriteRenderer ? spriteRenderer->transform() : transform(),
                                 made->Name, 1, kPickupSpeed, made->XP, kPickupSpeed);
  process.Collect();
  data->productionProcess->ProductName = std::string();
  currentProductionProduct = nullptr;
  if (engine::GameObject* bubble = productView.get()) bubble->SetActive(false);
  // The old name is cleared first, then the queue moves up. The product pointer is not null after
  // the move, because slot 1 was just found to name a known product.
  if (SlotProduct(1)) {
    MoveQueueUp();
    process.duration = currentProductionProduct->TotalSeconds;
    process.StartPolling();
  }
  SaveData();
  if (BakeryUI* panel = Panel()) panel->Refresh(*this);
}

// Only asks for the skip; a price of zero or less goes straight to SkipProduction, and a higher
// one waits for the dialog to call it.
void Bakery::Complete() {
  if (process.CurrentState() != TimedProcess::State::Running) return;
  const int price = SkipCost();
  if (price <= 0) {
    SkipProduction();
    return;
  }
  ProductionCommon::OfferSkip(*this, "SkipProduction", price, [this] { SkipProduction(); });
}

// The duration is taken again from the current product before the payment uses the process. If
// PaySkip refuses, the panel stays open.
void Bakery::SkipProduction() {
  if (currentProductionProduct) process.duration = currentProductionProduct->TotalSeconds;
  if (!ProductionCommon::PaySkip(world(), process, /*clearFree=*/false)) return;
  if (BakeryUI* panel = Panel()) panel->Hide();
}

// A tap is ignored in edit mode or while a building or construction screen is up.
void Bakery::Choose() {
  UIController* ui = UIController::Of(world());
  if (IsEditing() || (ui && ui->BuildingOrConstructionShown())) return;
  if (BakeryUI* panel = Panel()) panel->Show(this);
  Squash();
}
