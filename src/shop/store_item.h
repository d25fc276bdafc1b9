#pragma once
// The entries of the shop's list. A StoreItem is a catalogue item with its buy rules: locked
// below its level or at its limit, priced in gold, gated by population. An InventoryItem is an
// object held in the shop inventory, placed again at no cost. Buying creates the item's
// placement ghost in edit mode with the placement panel open; nothing is charged until the
// ghost is put down (the ghost's Build charges the entry's price then).
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "shop/store.h"
#include "world/store_entry.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class PlaceableObject;

// What both kinds of entry share: the item they show, and what a ghost asks of its entry.
class StoreItemContent : public engine::Component, public IStoreEntry {
 public:
  Store::Item itemData;
  const Store::Item& ItemData() const { return itemData; }

  virtual void SetContent(const Store::Item& item) { itemData = item; }
  // The next ghost of a repeatable item (the drag controller's repeat purchase).
  void Buy(engine::Vector3 /*position*/) override {}

  std::string ItemName() const override { return itemData.Name; }
  int ItemPrice() const override { return itemData.Price; }
  int ItemNeedPopulation() const override { return itemData.NeedPopulation; }
  int ItemAddedPopulation() const override { return itemData.AddedPopulation; }
  // Raises the catalogue item's requirement (the entry's copy too) and saves the shop's record.
  void AddNeedPopulation(int amount) override;

 protected:
  // Takes `ghost` into edit mode on the cell under `position` (DragController::HoldNewGhost);
  // null when it could not be taken.
  PlaceableObject* CreateGhost(const engine::TemplateRef& ghost, engine::Vector3 position, bool isInventory);
  // The cell the main camera looks at, for a purchase from the list.
  engine::Vector3 ViewCentre() const;
};

class StoreItem : public StoreItemContent {
 public:
  SEABED_COMPONENT(StoreItem)
  static void Describe(engine::Fields<StoreItem>& f);

  engine::Color activeColor = engine::Color::white();
  engine::Color inactiveColor{0.6f, 0.6f, 0.6f, 1};
  engine::Ref<engine::Text> nameText;           // "BuildPanel/BuildName"
  engine::Ref<engine::Text> amountText;         // "BuyBtn/Content/Amount"
  engine::Ref<engine::Text> requiredText;       // "InactiveBtn/Content"
  engine::Ref<engine::Text> needAmount;         // "BuildPanel/NeedPanel/Amount"
  engine::Ref<engine::Text> addedAmount;        // "BuildPanel/AddedPanel/Amount"
  engine::Ref<engine::Text> limitAmount;        // "BuildPanel/LimitPanel/Amount"
  engine::Ref<engine::GameObject> buyBtn;       // "BuyBtn"
  engine::Ref<engine::GameObject> inactiveBtn;  // "InactiveBtn"
  engine::Ref<engine::GameObject> needView;     // "BuildPanel/NeedPanel"
  engine::Ref<engine::GameObject> addedView;    // "BuildPanel/AddedPanel"
  engine::Ref<engine::GameObject> limitView;    // "BuildPanel/LimitPanel"
  engine::Ref<engine::Image> panel;             // "BuildPanel"
  engine::Ref<engine::Image> render;            // "BuildPanel/Render"
  engine::Ref<engine::GameObject> icon;         // "BuyBtn/Content/Icon"
  engine::Ref<engine::Image> line;              // "BuildPanel/Line"
  engine::Ref<engine::Button> buildPanel;       // the button on "BuildPanel"
  engine::TemplateRef buildTemplate;            // the item's ghost ("template")

  static constexpr const char* kFree = "FREE";
  static constexpr int kSoundBuy = 6;

  void SetContent(const Store::Item& item) override;
  // The buy button.
  void Buy();
  void Buy(engine::Vector3 position) override;

  // The count a limited item is held to: energy hubs, or bakeries for "Bakery".
  int LimitCount() const;
  // The rules that refuse a purchase, in the order they are tested (the tutorial's aside).
  bool LevelTooLow() const;
  bool LimitReached() const;
  bool PopulationShort() const;

 private:
  // Asks the tutorial (and tells it) about this entry: its button, or `again` the next ghost.
  bool TutorialAllows(bool again);
  void ShowLocked(const std::string& text);
};

class InventoryItem : public StoreItemContent {
 public:
  SEABED_COMPONENT(InventoryItem)
  static void Describe(engine::Fields<InventoryItem>& f);

  engine::Ref<engine::Image> render;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> amountText;
  engine::TemplateRef buildTemplate;  // "template"

  void SetContent(const Store::Item& item) override;
  // The entry's button: places one held object again.
  void Select();
  // How many of this name the shop inventory holds.
  int Held() const;
};
