/*
 * Runs the storage screen: a list of held products, a sale pop-up over it and a separate
 * storage-full pop-up. StorageUI opens and closes the list and announces it; StorageContent builds
 * the entries from the inventory. A tapped entry passes itself through OnClickEvent to
 * ShowSellPanel, which fills StorageSell and then shows it. After a sale the list is rebuilt, so
 * entries are short-lived and the pop-up must cope with its entry vanishing. The list and the
 * storage-full pop-up share a canvas, and each checks the other before switching it off.
 */
#include "ui/storage_ui.h"

#include <algorithm>

#include "core/extensions.h"
#include "core/inventory.h"
#include "core/object_pooler.h"
#include "core/records/data_manager.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "ui/item.h"
#include "ui/screen_fit.h"
#include "ui/ui_controller.h"

// StorageProductItem -------------------------------------------------------------------------------

void StorageProductItem::Describe(engine::Fields<StorageProductItem>& f) {
  DescribeBase(f);
  f.method("Click", &StorageProductItem::Click);
}

void StorageProductItem::Awake() {
  rectTransform = GetComponent<engine::RectTransform>();
  if (auto* button = GetComponent<engine::Button>()) button->onClick.Add(this, [this] { Click(); });
}

// Without a RectTransform this is a default point, so a click still goes out.
engine::Vector2 StorageProductItem::ScreenCenter() const {
  return rectTransform ? rectTransform->GetScreenRect().center() : engine::Vector2{};
}

void StorageProductItem::Click() {
  OnClickEvent.Invoke(this, ScreenCenter());
}

// StorageSell ------------------------------------------------------------------------------------------

void StorageSell::Describe(engine::Fields<StorageSell>& f) {
  f.add("itemText", &StorageSell::itemText);
  f.add("amountText", &StorageSell::amountText);
  f.add("priceText", &StorageSell::priceText);
  f.add("removeBtn", &StorageSell::removeBtn);
  f.add("addBtn", &StorageSell::addBtn);
  f.add("icon", &StorageSell::icon);
  f.part("panel", &StorageSell::panel, "Panel");
  f.property("amountRemaning", [](const StorageSell& s) { return s.amountRemaning; });
  f.property("isShow", [](const StorageSell& s) { return s.isShow; });
  f.property("item", [](const StorageSell& s) { return s.item; });
  f.method("AddAmount", &StorageSell::AddAmount);
  f.method("RemoveAmount", &StorageSell::RemoveAmount);
  f.method("Hide", &StorageSell::Hide);
}

// The amount is the one the entry got when the list was built, not a fresh look at the inventory;
// the rebuild after a sale brings it up to date.
int StorageSell::Held() const {
  return item ? item->Amount : 0;
}

int StorageSell::Price() const {
  const StorageProductItem* entry = item.get();
  // A chosen amount of 3 at a sale price of 5 gives 15. An entry whose product is not in the
  // catalogue is priced at 0.
  return entry && entry->Product ? amountRemaning * entry->Product->SalePrice : 0;
}

void StorageSell::SetContent(StorageProductItem* entry) {
  // Stored before the null check, so a null entry also clears the previous one and Show then
  // refuses to open.
  item = entry;
  if (!entry) return;
  if (icon && entry->Product) icon->sprite = entry->Product->Icon;
  if (itemText) itemText->text = Extensions::UpperCase(entry->Product ? entry->Product->Name : entry->Name);
  // Starts at half the stock, rounded down but at least 1: 7 held gives 3, and 1 held gives 1.
  amountRemaning = std::max(1, entry->Amount / 2);
  UpdateContent();
}

void StorageSell::UpdateContent() {
  if (amountText) amountText->text = "x" + std::to_string(amountRemaning);
  if (priceText) priceText->text = std::to_string(Price());
  // The chosen amount moves between 1 and the held amount; with 1 held, both buttons are off.
  if (removeBtn) removeBtn->interactable = amountRemaning > 1;
  if (addBtn) addBtn->interactable = amountRemaning < Held();
}

void StorageSell::AddAmount() {
  // Repeats the button's limit because the method is also registered by name in Describe and can
  // be called without the button.
  if (amountRemaning >= Held()) return;
  UIController::Sound(world(), kSoundAmount);
  ++amountRemaning;
  UpdateContent();
}

void StorageSell::RemoveAmount() {
  if (amountRemaning <= 1) return;
  UIController::Sound(world(), kSoundAmount);
  --amountRemaning;
  UpdateContent();
}

// Needs SetContent first. While the pop-up is already open, tapping another entry changes its
// content through SetContent, but this returns early and leaves it where it is.
void StorageSell::Show(engine::Vector2 position, const engine::RectTransform* area) {
  // An entry gone with the list it was in has nothing left to sell.
  if (isShow || !item) return;
  UIController::Sound(world(), kSoundOpens);
  isShow = true;
  gameObject->SetActive(true);
  engine::GameObject* p = panel.get();
  if (!p) return;
  if (auto* rect = p->GetComponent<engine::RectTransform>()) {
    // Placed at the requested point first, because the fitting below only shifts the panel from
    // where it stands.
    rect->SetScreenPosition(position);
    // Above the entry, but whole and inside the list: the first and last columns must not push
    // it off the screen, nor the first row over the screen's title and the HUD.
    if (area)
      KeepInside(*rect, *area);
    else
      KeepOnScreen(*rect);
  }
  // A collapse still under way would otherwise finish by deactivating the reopened pop-up.
  world().tweens.Kill(HideTag());
  engine::ScaleTo(p->transform, 1.0f, 0.3f)->SetEase(engine::Ease::OutBack).SetId(ShowTag());
}

void StorageSell::Hide() {
  if (!isShow) return;
  // Cleared at the start of the collapse, not at its end, so that Show can reopen the pop-up
  // meanwhile.
  isShow = false;
  world().tweens.Kill(ShowTag());
  // The completion runs after this call has returned, so it holds a Ref and checks it in case the
  // object is gone by then.
  engine::Ref<engine::GameObject> self = gameObject;
  auto hidden = [self] {
    if (engine::GameObject* o = self.get()) o->SetActive(false);
  };
  if (engine::GameObject* p = panel.get()) {
    engine::ScaleTo(p->transform, 0.0f, 0.3f)
        ->SetEase(engine::Ease::InBack)
        .SetId(HideTag())
        .OnComplete(hidden);
  } else {
    // With no panel to animate, the object is deactivated at once.
    hidden();
  }
}

// Leaves the pop-up open and the list as it was; SellProduct closes the one and rebuilds the other
// afterwards.
void StorageSell::Sell() {
  StorageProductItem* entry = item.get();
  if (!entry) return;
  const int gold = Price();
  // The products and their price change hands in one action: a crash never keeps one without
  // the other. The coin that flies to the gold panel only shows the gold already paid.
  RecordAction sale(world());
  if (Inventory* inventory = world().Service<Inventory>()) inventory->RemoveItem(entry->Name, amountRemaning);
  ObjectPooler* pooler = world().Service<ObjectPooler>();
  engine::GameObject* pickup =
      pooler
          ? pooler->SpawnFromPool("Gold", Item::WorldPointOf(entry->ScreenCenter()), engine::Vector3::zero())
          : nullptr;
  if (Item* coin = pickup ? pickup->GetComponent<Item>() : nullptr) {
    // The amount has to be set before CreditNow, which takes none of its own.
    coin->SetData(kPickupSpeed, gold);
    coin->CreditNow();
  }
}

// StorageContent -------------------------------------------------------------------------------------

void StorageContent::Describe(engine::Fields<StorageContent>& f) {
  f.add("content", &StorageContent::content);
  f.add("productItem", &StorageContent::productItem);
  f.add("sellPanel", &StorageContent::sellPanel);
  f.add("amountText", &StorageContent::amountText);
  f.part("canvas", &StorageContent::canvas, "..");
  f.part("background", &StorageContent::background, "Background");
  f.part("panel", &StorageContent::panel, "Panel");
  f.part("listArea", &StorageContent::listArea, "Panel/List");
  f.property("isShow", [](const StorageContent& c) { return c.isShow; });
  f.property("currentItems", [](const StorageContent& c) { return c.currentItems; });
  f.property("capacityText",
             [](const StorageContent& c) { return c.amountText ? c.amountText->text : std::string(); });
  f.method("ShowContent", &StorageContent::ShowContent);
  f.method("HideContent", &StorageContent::HideContent);
  f.method("HideSellPanel", &StorageContent::HideSellPanel);
  f.method("SellProduct", &StorageContent::SellProduct);
}

void StorageContent::Awake() {
  FindStorage(world(), storage);
}

void StorageContent::ClearItems() {
  for (const auto& entry : currentItems) {
    // An entry may have been destroyed elsewhere since the list was built.
    if (!entry) continue;
    // Out of the list's layout now; gone at the end of the frame.
    entry->gameObject->SetActive(false);
    world().Destroy(entry->gameObject);
  }
  currentItems.clear();
}

// Rebuilds the list from nothing, so it can be called at any time, but pointers to the former
// entries must not be kept.
void StorageContent::SetContent() {
  ClearItems();
  const IStorage* room = FindStorage(world(), storage);
  Inventory* inventory = world().Service<Inventory>();
  if (inventory && content) {
    std::vector<const DataStructures::InventoryData::Item*> held;
    for (const auto& item : inventory->Items()) {
      // The record can hold items with an amount of 0; they get no entry.
      if (item && item->Amount > 0) held.push_back(item.get());
    }
    // Sorts by character value, so "Zucchini" comes before "apple". A missing name counts as empty
    // and comes first, and equal names keep the record's order.
    std::stable_sort(held.begin(), held.end(), [](const auto* a, const auto* b) {
      return a->Name.value_or(std::string()) < b->Name.value_or(std::string());
    });
    for (const auto* item : held) {
      std::string error;
      engine::GameObject* copy = world().Instantiate(productItem.name, content->gameObject, &error);
      auto* entry = copy ? copy->GetComponent<StorageProductItem>() : nullptr;
      // A failed copy costs just its own entry: it is logged and the loop goes on with the next
      // product.
      if (!entry) {
        engine::Log::Line("StorageContent: cannot make a list entry from \"" + productItem.name +
                          "\": " + error);
        // A copy without the component would otherwise remain in the list as an object that
        // ClearItems does not know of.
        if (copy) world().Destroy(copy);
        continue;
      }
      const std::string name = item->Name.value_or(std::string());
      const Products* catalogue = world().Service<Products>();
      // Null when the catalogue lacks the product: the entry is still listed, and the sale pop-up
      // falls back to its Name and a price of 0.
      entry->Product = catalogue ? catalogue->FindProduct(name) : nullptr;
      entry->SetContent(name, item->Amount);
      entry->OnClickEvent.Add(this,
                              [this](StorageProductItem* e, engine::Vector2 at) { ItemClickEvent(e, at); });
      currentItems.emplace_back(entry);
    }
  }
  if (amountText && room)
    amountText->text = "CAPACITY: " + std::to_string(room->Count()) + "/" + std::to_string(room->Capacity());
}

void StorageContent::ShowContent() {
  if (isShow) return;
  gameObject->SetActive(true);
  // Nothing here follows the inventory while the list is closed, so each opening reads it again.
  SetContent();
  PauseCameraControl(world(), true);
  isShow = true;
  if (canvas) canvas->SetEnabled(true);
  // The completion of an unfinished closing would switch off the canvas and deactivate the list
  // that is now opening.
  world().tweens.Kill(HideTag());
  OpenPanelTweens(*this, background, panel ? &panel->transform : nullptr, 0.3f, ShowTag());
}

void StorageContent::HideContent() {
  if (!isShow) return;
  // The sale pop-up belongs to the screen: it closes with it.
  if (sellPanel) sellPanel->Hide();
  PauseCameraControl(world(), false);
  // Cleared before the closing animation, which lets ShowContent reopen the list and makes
  // ShowSellPanel ignore taps during it.
  isShow = false;
  world().tweens.Kill(ShowTag());
  engine::Ref<StorageContent> self = this;
  ClosePanelTweens(*this, background, panel ? &panel->transform : nullptr, 0.2f, HideTag(), [self] {
    if (!self) return;
    // Looked up when the animation ends, so a storage-full pop-up opened in the meantime also
    // keeps the canvas on.
    auto* owner =
        self->gameObject->parent() ? self->gameObject->parent()->GetComponent<StorageUI>() : nullptr;
    // The storage-full pop-up shares the canvas.
    if (self->canvas && !(owner && owner->FullPanelShown())) self->canvas->SetEnabled(false);
    self->gameObject->SetActive(false);
  });
}

void StorageContent::ItemClickEvent(StorageProductItem* entry, engine::Vector2 position) {
  ShowSellPanel(entry, position);
}

void StorageContent::ShowSellPanel(StorageProductItem* entry, engine::Vector2 position) {
  // The entries stay under the finger while the screen closes: a tap then opens nothing.
  if (!sellPanel || !isShow) return;
  // The content goes in first because Show refuses to open without an item.
  sellPanel->SetContent(entry);
  sellPanel->Show(position, listArea.get());
}

void StorageContent::HideSellPanel() {
  if (sellPanel) sellPanel->Hide();
  // The rebuild destroys the entry the pop-up was showing, so the next tap has to supply a new
  // one.
  SetContent();
}

void StorageContent::SellProduct() {
  // Selling must come first: the rebuild in HideSellPanel discards the entry that Sell reads. With
  // 7 held and 3 sold, the new entry then shows 4.
  if (sellPanel) sellPanel->Sell();
  HideSellPanel();
}

// StorageUI ----------------------------------------------------------------------------------------------

void StorageUI::Describe(engine::Fields<StorageUI>& f) {
  DescribeBase(f);
  f.part("fullBackground", &StorageUI::fullBackground, "FullPanel/Background");
  f.part("fullPanel", &StorageUI::fullPanel, "FullPanel/Panel");
  f.part("content", &StorageUI::content, "Content");
  f.property("fullShown", [](const StorageUI& s) { return s.FullPanelShown(); });
  f.method("ShowContent", &StorageUI::ShowContent);
  f.method("HideContent", &StorageUI::HideContent);
  f.method("ShowFullPanel", &StorageUI::ShowFullPanel);
  f.method("HideFullPanel", &StorageUI::HideFullPanel);
}

// Opening and closing only announce a change: closing a list that is not open (every building
// panel is closed when the level-up screen opens) must not bring the HUD's bars back over it.
void StorageUI::ShowContent(bool playSound) {
  StorageContent* list = content.get();
  if (!list || list->isShow) return;
  if (playSound) UIController::Sound(world(), kSoundOpens);
  SetIsShow(true);
  list->ShowContent();
  // Announced last, when the list already counts as shown to whoever handles the event.
  ShowEvent.Invoke("Storage", true);
}

void StorageUI::HideContent(bool playSound) {
  StorageContent* list = content.get();
  if (!list || !list->isShow) return;
  if (playSound) UIController::Sound(world(), kSoundCloses);
  // The screen still counts as shown while the storage-full pop-up is open.
  _isShow = fullShown_;
  list->HideContent();
  ShowEvent.Invoke("Storage", false);
}

void StorageUI::ShowFullPanel() {
  if (fullShown_) return;
  fullShown_ = true;
  SetIsShow(true);
  PauseCameraControl(world(), true);
  // An unfinished closing would end by deactivating the pop-up's holder just after it was opened.
  world().tweens.Kill(HideTag());
  if (canvas) canvas->SetEnabled(true);
  engine::GameObject* panelObject = fullPanel.get();
  // The panel's parent was deactivated when the pop-up last closed, and the panel cannot be seen
  // until it is active again.
  if (panelObject && panelObject->parent()) panelObject->parent()->SetActive(true);
  OpenPanelTweens(*this, fullBackground, panelObject ? &panelObject->transform : nullptr, 0.3f, ShowTag());
  ShowEvent.Invoke("Storage", true);
}

void StorageUI::HideFullPanel() {
  if (!fullShown_) return;
  fullShown_ = false;
  // With the list still open underneath, the screen goes on counting as shown.
  _isShow = content && content->isShow;
  world().tweens.Kill(ShowTag());
  ShowEvent.Invoke("Storage", false);
  engine::GameObject* panelObject = fullPanel.get();
  engine::Ref<StorageUI> self = this;
  // The parent is fetched now and held by a Ref, so the completion can deactivate it without going
  // through the panel.
  engine::Ref<engine::GameObject> holder = panelObject ? panelObject->parent() : nullptr;
  ClosePanelTweens(*this, fullBackground, panelObject ? &panelObject->transform : nullptr, 0.3f, HideTag(),
                   [self, holder] {
                     if (!self) return;
                     PauseCameraControl(self->world(), false);
                     // Read at the end of the animation, so a list opened while the pop-up was
                     // closing keeps the shared canvas on.
                     const bool listShown = self->content && self->content->isShow;
                     if (self->canvas && !listShown) self->canvas->SetEnabled(false);
                     if (engine::GameObject* h = holder.get()) h->SetActive(false);
                   });
}
