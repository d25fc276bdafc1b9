/*
 * Fills the shop's entries from items and turns a tap on one into a placement ghost. SetContent
 * copies the item into itemData and sets labels, colours and buttons from the wallet and the
 * building counts as they stand at that moment. Buy tests gold, population and limit again on the
 * current numbers, then creates the ghost, and only when that worked hides the shop and opens the
 * placement panel. The drag controller is handed the entry itself, whose IStoreEntry methods
 * answer with the item's price and population numbers. Inventory entries take the same path
 * without the purchase tests.
 */
#include "shop/store_item.h"

#include <optional>

#include "core/extensions.h"
#include "core/hooks.h"
#include "core/store_inventory.h"
#include "core/wallet.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "shop/store_ui.h"
#include "ui/ui_controller.h"
#include "world/builds.h"
#include "world/drag_controller.h"

namespace {
// The player's numbers the entries are held against, when the player is there.
struct PlayerNumbers {
  int level = 0;
  int temp = 0;
  int capacity = 0;
};
// Empty while the wallet's Level account is not open, so a missing player differs from one at
// level 0. LevelTooLow and PopulationShort both answer false in that case.
std::optional<PlayerNumbers> Player(engine::World& world) {
  const Wallet& wallet = Wallet::Of(world);
  if (!wallet.IsOpen(Resource::Level)) return std::nullopt;
  return PlayerNumbers{wallet.Balance(Resource::Level), wallet.Balance(Resource::Temp),
                       wallet.Balance(Resource::Capacity)};
}

// This and SetText skip a part that is not bound, so an entry lacking one label or view still
// fills the rest.
void SetActive(const engine::Ref<engine::GameObject>& object, bool value) {
  if (engine::GameObject* o = object.get()) o->SetActive(value);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}

std::string Red(const std::string& text) {
  return "<color=red>" + text + "</color>";
}

std::string PriceText(int price) {
  return price == 0 ? std::string(StoreItem::kFree) : std::to_string(price);
}
}  // namespace

// Both kinds of entry -----------------------------------------------------------------------------

void StoreItemContent::AddNeedPopulation(int amount) {
  // The entry holds its own copy of the item, so both numbers must rise. Raising just the copy
  // would be lost when the list is next built from the catalogue; raising just the catalogue's
  // would leave ItemNeedPopulation answering with the old number. With both at 20 and an amount of
  // 10, both end at 30.
  itemData.NeedPopulation += amount;
  Store* store = world().Service<Store>();
  if (!store) return;
  if (Store::Item* item = store->FindItem(itemData.Name)) item->NeedPopulation += amount;
  store->SaveData();
}

// Casts a ray through the middle of the viewport and returns the point it hits. With nothing hit
// it takes the camera's own position dropped to height 0: a camera at (4, 12, 7) gives (4, 0, 7).
// Without a main camera the result is a default vector.
engine::Vector3 StoreItemContent::ViewCentre() const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return {};
  if (auto hit = world().Get<engine::Physics>().Raycast(camera->ViewportPointToRay({0.5f, 0.5f})))
    return hit->point;
  engine::Vector3 below = camera->transform().position();
  below.y = 0;
  return below;
}

PlaceableObject* StoreItemContent::CreateGhost(const engine::TemplateRef& ghost, engine::Vector3 position,
                                               bool isInventory) {
  // Null covers both a world without a drag controller and a ghost it could not take. The callers
  // here stop on null, so the shop stays open and no placement panel appears.
  DragController* drag = world().Service<DragController>();
  return drag ? drag->HoldNewGhost(ghost, position, this, isInventory) : nullptr;
}

// A shop entry ------------------------------------------------------------------------------------

void StoreItem::Describe(engine::Fields<StoreItem>& f) {
  f.add("activeColor", &StoreItem::activeColor);
  f.add("inactiveColor", &StoreItem::inactiveColor);
  f.part("nameText", &StoreItem::nameText, "BuildPanel/BuildName");
  f.part("amountText", &StoreItem::amountText, "BuyBtn/Content/Amount");
  f.part("requiredText", &StoreItem::requiredText, "InactiveBtn/Content");
  f.part("needAmount", &StoreItem::needAmount, "BuildPanel/NeedPanel/Amount");
  f.part("addedAmount", &StoreItem::addedAmount, "BuildPanel/AddedPanel/Amount");
  f.part("limitAmount", &StoreItem::limitAmount, "BuildPanel/LimitPanel/Amount");
  f.part("buyBtn", &StoreItem::buyBtn, "BuyBtn");
  f.part("inactiveBtn", &StoreItem::inactiveBtn, "InactiveBtn");
  f.part("needView", &StoreItem::needView, "BuildPanel/NeedPanel");
  f.part("addedView", &StoreItem::addedView, "BuildPanel/AddedPanel");
  f.part("limitView", &StoreItem::limitView, "BuildPanel/LimitPanel");
  f.part("panel", &StoreItem::panel, "BuildPanel");
  f.part("render", &StoreItem::render, "BuildPanel/Render");
  f.part("icon", &StoreItem::icon, "BuyBtn/Content/Icon");
  f.part("line", &StoreItem::line, "BuildPanel/Line");
  // The same object as `panel` above, bound here as its button rather than its image.
  f.part("buildPanel", &StoreItem::buildPanel, "BuildPanel");
  f.property("itemName", [](const StoreItem& s) { return s.itemData.Name; });
  f.property("category", [](const StoreItem& s) { return s.itemData.Category; });
  // Buy is overloaded, so the cast picks the one without arguments; the bare member pointer would
  // be ambiguous.
  f.method("Buy", static_cast<void (StoreItem::*)()>(&StoreItem::Buy));
}

// Without a registry or its data the count is 0, so an item limited to 3 shows "0/3" and stays
// open to buy.
int StoreItem::LimitCount() const {
  const Builds* registry = world().Service<Builds>();
  const DataStructures::BuildData* data = registry ? registry->GetData() : nullptr;
  if (!data) return 0;
  return itemData.Name == Store::kBakery ? data->BakeryCount : data->EnergyHubCount;
}

bool StoreItem::LevelTooLow() const {
  const auto player = Player(world());
  return player && player->level < itemData.RequiredLevel;
}

// A limit of 0 has to be ruled out first, or a count of 0 would already reach it. With a limit of
// 3, counts 0 to 2 pass and 3 blocks.
bool StoreItem::LimitReached() const {
  return itemData.Limit > 0 && LimitCount() >= itemData.Limit;
}

// Two gates, each skipped when its number is 0: the Temp balance must reach the requirement, and
// the added population must fit under the capacity. With temp 40 and capacity 50, an item adding
// 10 just fits, while one adding 15 is refused.
bool StoreItem::PopulationShort() const {
  const auto player = Player(world());
  if (!player) return false;
  const Store::Item& i = itemData;
  return (i.NeedPopulation > 0 && player->temp < i.NeedPopulation) ||
         (i.AddedPopulation > 0 && player->capacity < i.AddedPopulation + player->temp);
}

// Leaves the buy button alone, so it relies on SetContent having switched that off beforehand.
void StoreItem::ShowLocked(const std::string& text) {
  if (engine::Text* t = nameText.get()) t->color = inactiveColor;
  if (engine::Image* l = line.get()) l->color = inactiveColor;
  SetActive(inactiveBtn, true);
  SetText(requiredText, text);
}

void StoreItem::SetContent(const Store::Item& item) {
  itemData = item;
  // Everything optional goes off first and what applies is switched on below, so an entry filled a
  // second time keeps no parts of its previous item.
  SetActive(buyBtn, false);
  SetActive(inactiveBtn, false);
  SetActive(needView, false);
  SetActive(addedView, false);
  SetActive(limitView, false);
  if (engine::Button* b = buildPanel.get()) b->interactable = false;

  const auto player = Player(world());
  // The level is tested before the limit, so an entry below its level shows neither its limit
  // count nor its price.
  if (LevelTooLow()) {
    ShowLocked("Level " + std::to_string(item.RequiredLevel) + " Required");
  } else {
    if (item.Limit > 0) {
      SetActive(limitView, true);
      SetText(limitAmount, std::to_string(LimitCount()) + "/" + std::to_string(item.Limit));
    }
    if (LimitReached()) {
      ShowLocked(PriceText(item.Price));
    } else {
      if (engine::Text* t = nameText.get()) t->color = activeColor;
      if (engine::Image* l = line.get()) l->color = activeColor;
      SetActive(icon, item.Price > 0);
      SetActive(buyBtn, true);
      SetText(amountText, PriceText(item.Price));
      if (engine::Button* b = buildPanel.get()) b->interactable = true;
    }
  }
  // Population numbers appear on locked entries too. Red is a warning that leaves the buy button
  // on; the refusal and its notice come from Buy.
  if (item.NeedPopulation > 0) {
    SetActive(needView, true);
    const std::string n = std::to_string(item.NeedPopulation);
    SetText(needAmount, player && player->temp < item.NeedPopulation ? Red(n) : n);
  }
  if (item.AddedPopulation > 0) {
    SetActive(addedView, true);
    const std::string n = "+" + std::to_string(item.AddedPopulation);
    // The same test as the second half of PopulationShort. Change the two together, or the colour
    // and the refusal will disagree.
    const bool noRoom = player && player->capacity < item.AddedPopulation + player->temp;
    SetText(addedAmount, noRoom ? Red(n) : n);
  }
  buildTemplate = item.Template;
  SetText(nameText, Extensions::UpperCase(item.Name));
  if (engine::Image* r = render.get()) r->sprite = item.Render;
}

// While the tutorial runs, only its purchase step's item may be bought.
bool StoreItem::TutorialAllows(bool again) {
  // Asks first and reports second, so a refused act is never reported as done.
  const TutorialAct act = again ? TutorialAct::ShopEntryAgain : TutorialAct::ShopEntry;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(act, itemData.Name)) return false;
  hooks.tutorialDid(act, itemData.Name);
  return true;
}

void StoreItem::Buy() {
  if (itemData.Name.empty()) return;
  if (!TutorialAllows(/*again=*/false)) return;
  StoreUI* shop = StoreUI::Of(world());
  // Asked of the wallet: the price is taken when the ghost is put down.
  const Wallet& wallet = Wallet::Of(world());
  // A closed gold account skips this test instead of refusing the purchase.
  if (wallet.IsOpen(Resource::Gold) && !wallet.CanSpend(Resource::Gold, itemData.Price)) {
    if (shop) shop->ShowEnoughGoldPanel();
    return;
  }
  if (PopulationShort()) {
    if (shop) shop->ShowEnoughPanel();
    return;
  }
  // A limited kind at its limit (the entry shows no buy button then): refused without a notice.
  if (LimitReached()) return;
  UIController::Sound(world(), kSoundBuy);
  if (!CreateGhost(buildTemplate, ViewCentre(), /*isInventory=*/false)) return;
  // False closes the shop without asking a running tutorial.
  if (shop) shop->Hide(false);
  DragController::ShowPlacementPanel(world());
}

// Takes its position from the caller and asks the tutorial under its own act, ShopEntryAgain. If
// the shop is already hidden, its Hide returns at once and the closing sound is not repeated.
void StoreItem::Buy(engine::Vector3 position) {
  if (itemData.Name.empty()) return;
  if (!TutorialAllows(/*again=*/true)) return;
  UIController::Sound(world(), kSoundBuy);
  if (!CreateGhost(buildTemplate, position, /*isInventory=*/false)) return;
  if (StoreUI* shop = StoreUI::Of(world())) shop->Hide(false);
  DragController::ShowPlacementPanel(world());
}

// An inventory entry ------------------------------------------------------------------------------

void InventoryItem::Describe(engine::Fields<InventoryItem>& f) {
  f.part("render", &InventoryItem::render, "Render");
  f.part("nameText", &InventoryItem::nameText, "Name");
  f.part("amountText", &InventoryItem::amountText, "Amount");
  f.property("itemName", [](const InventoryItem& s) { return s.itemData.Name; });
  f.property("held", [](const InventoryItem& s) { return s.Held(); });
  f.method("Select", &InventoryItem::Select);
}

int InventoryItem::Held() const {
  const StoreInventory* stock = world().Service<StoreInventory>();
  return stock ? stock->HeldAmount(itemData.Name) : 0;
}

// The amount is read once, here; the label does not follow the stock until the entry is filled
// again.
void InventoryItem::SetContent(const Store::Item& item) {
  itemData = item;
  buildTemplate = item.Template;
  if (engine::Image* r = render.get()) r->sprite = item.Render;
  SetText(nameText, item.Name);
  SetText(amountText, std::to_string(Held()));
}

// Passes isInventory so the drag controller can tell this ghost from a purchase. Unlike Buy, it
// hides the shop with true, which lets a running tutorial keep the shop open.
void InventoryItem::Select() {
  if (itemData.Name.empty()) return;
  if (!CreateGhost(buildTemplate, ViewCentre(), /*isInventory=*/true)) return;
  if (StoreUI* shop = StoreUI::Of(world())) shop->Hide(true);
  DragController::ShowPlacementPanel(world());
}
