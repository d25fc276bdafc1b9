#include "world/build.h"

#include "core/records/data_manager.h"
#include "core/records/data_structures.h"
#include "core/store_inventory.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "world/builds.h"
#include "world/construction.h"
#include "world/pickups.h"
#include "world/placeable_object.h"
#include "world/store_entry.h"
#include "world/world_timer.h"

void Build::Describe(engine::Fields<Build>& f) {
  f.add("xpAmount", &Build::xpAmount);
  f.add("constructionRender", &Build::constructionRender);
  f.add("template", &Build::buildTemplate);
  f.add("canAddedContinuously", &Build::canAddedContinuously);
  f.add("addedPositionZ", &Build::addedPositionZ);
  f.add("IsInventory", &Build::IsInventory);
  f.property("item", [](const Build& b) { return b.item; });
  f.method("PlaceEvent", &Build::PlaceEvent);
}

Build::Build() = default;
Build::~Build() = default;

void Build::Awake() {
  placeableObject = GetComponent<PlaceableObject>();
  if (placeableObject)
    placeableObject->PlaceEvent.Add(
        this, [this] { PlaceEvent(); }, "PlaceEvent");
}

IStoreEntry* Build::Entry() const {
  return dynamic_cast<IStoreEntry*>(item.get());
}

void Build::SetItem(engine::Component* entry, bool isInventory) {
  item = entry;
  IsInventory = isInventory;
}

int Build::Price() const {
  const IStoreEntry* entry = Entry();
  return entry ? entry->ItemPrice() : 0;
}

bool Build::CheckBuild() const {
  return !Wallet::Of(world()).CanSpend(Resource::Gold, Price());
}

void Build::PlaceEvent() {
  if (purchase_) return;  // put down once: a second call would charge again
  purchase_ = std::make_unique<RecordAction>(world());
  IStoreEntry* entry = Entry();
  if (entry && entry->ItemNeedPopulation() > 0) entry->AddNeedPopulation(10);
  if (StoreInventory* stock = world().Service<StoreInventory>(); stock && IsInventory && entry)
    stock->RemoveItem(entry->ItemName(), 1);
  if (!constructionRender.empty() && placeableObject && placeableObject->spriteRenderer) {
    placeableObject->spriteRenderer->sprite = constructionRender;
  }
  // Put down only when the price is covered (DragController::Release asks CheckBuild first).
  if (!Wallet::Of(world()).Spend(Resource::Gold, Price()))
    engine::Log::Line("Build: " + gameObject->name + " was put down without the gold for it");
  // What the entry promised is read now: the shop may rebuild its entries before the delay ends.
  addedPopulation_ = entry ? entry->ItemAddedPopulation() : 0;
  WorldTimer::After(*this, "CreateBuilding", kCreateDelay, [this] {
    if (purchase_) CreateBuilding(addedPopulation_);
  });
}

void Build::OnApplicationQuit() {
  if (purchase_) CreateBuilding(addedPopulation_);  // the timer never comes now
}

void Build::CreateBuilding(int addedPopulation) {
  // Whatever happens below, the purchase's records are written together when this ends.
  const std::unique_ptr<RecordAction> purchase = std::move(purchase_);
  Builds* registry = world().Service<Builds>();
  if (!registry || !placeableObject) return;
  PlaceableObject& ghost = *placeableObject;
  const engine::Vector3 position = transform().position();
  const bool flip = ghost.Flipped();
  PlaceableObject* built = registry->Create(buildTemplate, position, transform().rotation());
  if (built) {
    built->name = built->name + "_" + std::to_string(registry->GetBuildId(built->name));
    built->hasBuildData = true;
    // The ghost's orientation, taken the way a saved one is: the whole footprint turns.
    built->LoadBuild(DataStructures::PlacementData(built->name, position, flip));
    if (Construction* site = built->GetComponent<Construction>()) {
      site->Process(ghost.name, xpAmount, addedPopulation);
    } else if (xpAmount > 0 && !IsInventory) {
      const float speed = world().random.Range(2.0f, 4.0f);
      WorldPickups::Spawn(world(), "XP", position, -transform().right() * speed, kPickupSpeed, xpAmount);
    }
    // Registered at once, in the purchase's action: a registry entry that came later could be
    // lost to a crash while the gold, the placement and the site were kept.
    registry->AddBuild(*built);
  }
  world().Destroy(gameObject);
}
