/*
 * Builds the shop's list and runs the screen around it: opening, closing, tabs and the two
 * notices. Opening goes from StoreUI::Show through StoreContent::Show and UpdateItems to
 * GenerateItems, which makes new entries and ends in SetItems, the filter for the current tab.
 * `items` and `storeItems` run in parallel, the entry at an index showing the item at that index,
 * and an entry that could not be made leaves an empty slot. Choosing a tab switches existing
 * entries on and off without rebuilding them. Opening and closing animations carry separate tags,
 * so each direction cancels the other before it starts.
 */
#include "shop/store_ui.h"

#include <algorithm>

#include "core/hooks.h"
#include "core/store_inventory.h"
#include "core/wallet.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "shop/store_item.h"
#include "ui/ui_controller.h"
#include "world/camera_controller.h"

namespace {
// Pairs each tab's text with its category. CategoryOf searches it and SetItems walks it to restyle
// the tabs, so a new category needs a row here as well as a case in Tab.
constexpr std::pair<const char*, Store::ItemCategory> kTabs[] = {
    {"All", Store::ItemCategory::ALL},
    {"House", Store::ItemCategory::HOUSE},
    {"Farm", Store::ItemCategory::FARM},
    {"Build", Store::ItemCategory::BUILD},
    {"Environment", Store::ItemCategory::ENVIRONMENT},
    {"Inventory", Store::ItemCategory::INVENTORY},
};
}  // namespace

// The list -----------------------------------------------------------------------------------------

void StoreContent::Describe(engine::Fields<StoreContent>& f) {
  f.add("itemTemplate", &StoreContent::itemTemplate);
  f.add("inventoryItemTemplate", &StoreContent::inventoryItemTemplate);
  f.add("contentParent", &StoreContent::contentParent);
  f.add("selectedSprite", &StoreContent::selectedSprite);
  f.add("normalSprite", &StoreContent::normalSprite);
  f.add("allBtn", &StoreContent::allBtn);
  f.add("houseBtn", &StoreContent::houseBtn);
  f.add("farmBtn", &StoreContent::farmBtn);
  f.add("buildBtn", &StoreContent::buildBtn);
  f.add("environmentBtn", &StoreContent::environmentBtn);
  f.add("inventoryBtn", &StoreContent::inventoryBtn);
  f.part("background", &StoreContent::background, "Background");
  f.part("panel", &StoreContent::panel, "Panel");
  f.part("goldText", &StoreContent::goldText, "Panel/Content/Bottom/GoldPanel/Background/Amount");
  f.part("cashText", &StoreContent::cashText, "Panel/Content/Bottom/CashPanel/Background/Amount");
  f.add("scrollRect", &StoreContent::scrollRect);
  f.property("currentCategory", [](const StoreContent& c) { return c.currentCategory; });
  // The whole list, entries hidden by the tab included, unlike shownNames below.
  f.property("itemNames", [](const StoreContent& c) {
    std::vector<std::string> names;
    for (const Store::Item& i : c.items)
      names.push_back(i.Name);
    return names;
  });
  // The entries the current tab shows, by item name, in list order.
  f.property("shownNames", [](const StoreContent& c) {
    std::vector<std::string> names;
    for (const auto& entry : c.storeItems) {
      if (entry && entry->gameObject->activeSelf()) names.push_back(entry->ItemName());
    }
    return names;
  });
  f.method("SetContent", &StoreContent::SetContent);
  f.method("SelectItems", &StoreContent::SelectItems);
  f.method("UpdateItems", &StoreContent::UpdateItems);
}

// The match is exact, so "House" is found and "house" is not. On failure `out` is left unwritten,
// and the caller must not read it.
bool StoreContent::CategoryOf(const std::string& tab, Store::ItemCategory& out) {
  for (const auto& [text, category] : kTabs) {
    if (tab == text) {
      out = category;
      return true;
    }
  }
  return false;
}

// Null for a tab that is not bound, which SetItems skips. The switch has no default, so a compiler
// that warns about unhandled enum values will point here when a category is added.
engine::Button* StoreContent::Tab(Store::ItemCategory category) const {
  switch (category) {
    case Store::ItemCategory::ALL:
      return allBtn.get();
    case Store::ItemCategory::HOUSE:
      return houseBtn.get();
    case Store::ItemCategory::FARM:
      return farmBtn.get();
    case Store::ItemCategory::BUILD:
      return buildBtn.get();
    case Store::ItemCategory::ENVIRONMENT:
      return environmentBtn.get();
    case Store::ItemCategory::INVENTORY:
      return inventoryBtn.get();
  }
  return nullptr;
}

void StoreContent::SetContent() {
  const Wallet& wallet = Wallet::Of(world());
  // While the gold account is closed the labels keep their text instead of dropping to 0.
  if (!wallet.IsOpen(Resource::Gold)) return;
  if (goldText) goldText->text = std::to_string(wallet.Balance(Resource::Gold));
  if (cashText) cashText->text = std::to_string(wallet.Balance(Resource::HC));
}

void StoreContent::SelectItems(const std::string& category) {
  // Tabs do nothing while the tutorial runs. The check sits here and not in SetItems, because
  // GenerateItems has to filter the new list during the tutorial too.
  if (GameHooks::Of(world()).tutorialRunning()) return;
  Store::ItemCategory chosen;
  if (!CategoryOf(category, chosen)) return;
  SetItems(chosen);
}

void StoreContent::SetItems(Store::ItemCategory category) {
  const StoreInventory* held = world().Service<StoreInventory>();
  // Depends on both lists having the same order. An entry that is gone is skipped but keeps its
  // slot, so later indices still match.
  for (size_t i = 0; i < storeItems.size() && i < items.size(); ++i) {
    StoreItemContent* entry = storeItems[i].get();
    if (!entry) continue;
    const bool inventory = items[i].Category == Store::ItemCategory::INVENTORY;
    bool shown = false;
    switch (category) {
      case Store::ItemCategory::ALL:
        // ALL covers what is for sale; held objects show under their own tab alone.
        shown = !inventory;
        break;
      case Store::ItemCategory::INVENTORY:
        // The stock is asked again here, so an object whose amount has fallen to 0 since the list
        // was built is hidden the next time the tab is chosen.
        shown = inventory && held && held->HeldAmount(items[i].Name) >= 1;
        break;
      default:
        shown = items[i].Category == category;
        break;
    }
    entry->gameObject->SetActive(shown);
  }
  for (const auto& [text, tabCategory] : kTabs) {
    engine::Button* tab = Tab(tabCategory);
    if (!tab) continue;
    const bool chosen = tabCategory == category;
    // Unchosen tabs are written as well, which returns the previously chosen one to normal size
    // and sprite.
    tab->transform().localScale = chosen ? kSelectedTabScale : engine::Vector3{1, 1, 1};
    if (auto* image = tab->GetComponent<engine::Image>())
      image->sprite = chosen ? selectedSprite : normalSprite;
  }
  // Kept between openings: GenerateItems filters by it, so the shop reopens on the tab last
  // chosen.
  currentCategory = category;
}

// Call this through UpdateItems. Entries are appended to storeItems, so a second call on its own
// would leave the old ones in front and put the indices out of step with `items`.
void StoreContent::GenerateItems() {
  const Store* store = world().Service<Store>();
  // A copy, so the sorting and the added inventory rows leave the catalogue as it is.
  if (store) items = store->GetAllItems();
  if (const StoreInventory* stock = world().Service<StoreInventory>(); store && stock && stock->data) {
    for (const auto& held : stock->Items()) {
      if (!held || held->Amount <= 0 || !held->Name) continue;
      // A held name the catalogue no longer sells has no ghost to place: it is not listed.
      const Store::Item* item = store->FindItem(*held->Name);
      if (!item) continue;
      // A name can now stand in `items` twice, once for sale and once as held; the category tells
      // the two apart.
      items.emplace_back(item->Name, item->Render, item->RequiredLevel, item->Template,
                         Store::ItemCategory::INVENTORY);
    }
  }
  // Level decides first, then name: "Mill" at level 2 comes before "Barn" at level 3. A held
  // object ties with its catalogue item on both, and the stable sort keeps the catalogue item in
  // front because it was added first.
  std::stable_sort(items.begin(), items.end(), [](const Store::Item& a, const Store::Item& b) {
    return a.RequiredLevel != b.RequiredLevel ? a.RequiredLevel < b.RequiredLevel : a.Name < b.Name;
  });
  // Without a contentParent the entries go under this object itself.
  engine::GameObject* parent = contentParent ? contentParent->gameObject : gameObject;
  for (const Store::Item& item : items) {
    const bool inventory = item.Category == Store::ItemCategory::INVENTORY;
    const engine::TemplateRef& asset = inventory ? inventoryItemTemplate : itemTemplate;
    std::string error;
    engine::GameObject* made = world().Instantiate(asset.name, parent, &error);
    StoreItemContent* entry = nullptr;
    if (made) {
      // Named after the item, so a tap or a check can find an entry by what it sells.
      made->name = inventory ? item.Name + " (Inventory)" : item.Name;
      // The two component types differ, so the casts give both branches one common pointer type.
      entry = inventory ? static_cast<StoreItemContent*>(made->GetComponent<InventoryItem>())
                        : static_cast<StoreItemContent*>(made->GetComponent<StoreItem>());
    }
    if (entry) entry->SetContent(item);
    // Added even when null, to keep this list in step with `items`.
    storeItems.emplace_back(entry);
  }
  SetItems(currentCategory);
}

void StoreContent::UpdateItems() {
  // Objects are destroyed before the references are dropped; clearing first would leave no way to
  // reach them, and the old entries would stay beside the new ones.
  for (const auto& entry : storeItems) {
    if (StoreItemContent* e = entry.get()) world().Destroy(e->gameObject);
  }
  storeItems.clear();
  items.clear();
  GenerateItems();
}

void StoreContent::Show() {
  UpdateItems();
  PauseCameraControl(world(), true);
  // A closing animation still under way must not finish now: its completion would release the
  // camera and disable the canvas of the shop being opened.
  world().tweens.Kill(HideTag());
  if (background) engine::TweenAlpha(*background, 1, 0.3f)->SetId(ShowTag());
  if (engine::CanvasGroup* list = contentParent.get()) {
    // The list vanishes at once and fades in between 0.1 and 0.2 seconds, while the panel is still
    // growing over its 0.3.
    list->alpha = 0;
    engine::TweenAlpha(*list, 1, 0.1f)->SetDelay(0.1f).SetId(ShowTag());
  }
  // Each opening starts from the same scroll position, not from where the last visit ended.
  if (engine::ScrollRect* scroll = scrollRect.get()) scroll->SetNormalizedPosition({0, 1});
  if (engine::GameObject* p = panel.get()) {
    engine::ScaleTo(p->transform, 1.0f, 0.3f)->SetEase(engine::Ease::OutBack).SetId(ShowTag());
  }
}

void StoreContent::Hide(engine::Canvas* canvas) {
  // Stops the opening animation first, or both would pull the same alpha and scale in opposite
  // directions.
  world().tweens.Kill(ShowTag());
  // Ends up as the tween that carries the completion: the panel's if there is a panel, otherwise
  // the background's. Both run 0.2 seconds.
  engine::TweenPtr last;
  if (background) last = engine::TweenAlpha(*background, 0, 0.2f);
  if (last) last->SetId(HideTag());
  if (engine::GameObject* p = panel.get()) {
    last = engine::ScaleTo(p->transform, 0.0f, 0.2f);
    last->SetEase(engine::Ease::InBack).SetId(HideTag());
  }
  // Held as references that are tested when the callback runs, since the list or the canvas may be
  // gone by then.
  engine::Ref<StoreContent> self = this;
  engine::Ref<engine::Canvas> shopCanvas = canvas;
  auto done = [self, shopCanvas] {
    if (!self) return;
    if (self->contentParent) self->contentParent->alpha = 0;
    // Undoes the pause made in Show. This and the canvas wait for the animation's end; disabling
    // the canvas sooner would cut the animation off.
    PauseCameraControl(self->world(), false);
    if (shopCanvas) shopCanvas->SetEnabled(false);
  };
  if (last) {
    last->OnComplete(done);
  } else {
    // With neither background nor panel there is no tween to wait for, so a delay of the same
    // length runs the same completion. It carries the hide tag so that a reopening cancels it too.
    world().tweens.Delay(this, 0.2f, done)->SetId(HideTag());
  }
}

// The shop screen ----------------------------------------------------------------------------------

void StoreUI::Describe(engine::Fields<StoreUI>& f) {
  ContentUI::DescribeBase(f);
  f.add("enoughContent", &StoreUI::enoughContent);
  f.add("enoughPanel", &StoreUI::enoughPanel);
  f.add("enoughBackground", &StoreUI::enoughBackground);
  f.add("enoughGoldContent", &StoreUI::enoughGoldContent);
  f.add("enoughGoldPanel", &StoreUI::enoughGoldPanel);
  f.add("enoughGoldBackground", &StoreUI::enoughGoldBackground);
  f.add("content", &StoreUI::content);
  f.property("showEnoughPanel", [](const StoreUI& s) { return s.showEnoughPanel; });
  f.method("Show", &StoreUI::Show);
  f.method("Hide", &StoreUI::Hide);
  f.method("ShowEnoughPanel", &StoreUI::ShowEnoughPanel);
  f.method("HideEnoughPanel", &StoreUI::HideEnoughPanel);
  f.method("ShowEnoughGoldPanel", &StoreUI::ShowEnoughGoldPanel);
  f.method("HideEnoughGoldPanel", &StoreUI::HideEnoughGoldPanel);
}

// Null when the world has no UI controller. The entries then go on without a notice or a shop to
// hide.
StoreUI* StoreUI::Of(const engine::World& world) {
  UIController* ui = UIController::Of(world);
  return ui ? ui->Screen<StoreUI>() : nullptr;
}

void StoreUI::Awake() {
  ContentUI::Awake();
  // A content reference that is already set is kept; the search among the children just fills a
  // missing one.
  if (!content) content = GetComponentInChildren<StoreContent>(true);
}

void StoreUI::Show() {
  // Nothing opens while the camera's `move` is off or its `pause` is set. A world without a camera
  // controller passes.
  if (const CameraController* camera = world().Service<CameraController>();
      camera && (!camera->move || camera->pause))
    return;
  if (isShow()) return;
  UIController::Sound(world(), kSoundOpens);
  SetIsShow(true);
  // Hide's completion disables the canvas, so it has to be enabled again before the content
  // animates. The event goes last, when the shop is already marked open and its list is built.
  if (canvas) canvas->SetEnabled(true);
  if (content) content->Show();
  ShowEvent.Invoke(kEventName, true);
}

void StoreUI::SetContent() {
  if (content) content->SetContent();
}

void StoreUI::Hide(bool tutorial) {
  if (!isShow()) return;
  GameHooks& hooks = GameHooks::Of(world());
  // With `tutorial` false the shop closes without the tutorial being asked, as after a purchase.
  if (tutorial && hooks.tutorialRunning()) {
    // The steps that lead the player through the shop keep it open.
    if (!hooks.tutorialAllows(TutorialAct::ClosePanel, kEventName)) return;
    hooks.tutorialClearTools();
  }
  UIController::Sound(world(), kSoundCloses);
  // Marked closed at once, although the canvas stays enabled until the animation ends; a second
  // Hide in between returns early.
  SetIsShow(false);
  if (content) content->Hide(canvas.get());
  ShowEvent.Invoke(kEventName, false);
}

void StoreUI::ShowNotice(engine::GameObject* notice, engine::GameObject* noticePanel,
                         engine::CanvasGroup* dim) {
  // Both notices share this flag, so one asked for while the other is up is dropped, not queued.
  if (showEnoughPanel || !notice) return;
  UIController::Sound(world(), kSoundNoticeOpens);
  showEnoughPanel = true;
  notice->SetActive(true);
  if (dim) engine::TweenAlpha(*dim, 1, 0.3f);
  if (noticePanel) engine::ScaleTo(noticePanel->transform, 1.0f, 0.3f)->SetEase(engine::Ease::OutBack);
}

void StoreUI::HideNotice(engine::GameObject* notice, engine::GameObject* noticePanel,
                         engine::CanvasGroup* dim) {
  // Only the notice that is up closes; the other one's close control does nothing.
  if (!showEnoughPanel || !notice || !notice->activeSelf()) return;
  UIController::Sound(world(), kSoundNoticeCloses);
  engine::TweenPtr last;
  if (dim) last = engine::TweenAlpha(*dim, 0, 0.3f);
  if (noticePanel) last = engine::ScaleTo(noticePanel->transform, 0.0f, 0.3f);
  engine::Ref<StoreUI> self = this;
  engine::Ref<engine::GameObject> shown = notice;
  auto done = [self, shown] {
    if (shown) shown->SetActive(false);
    // Cleared only when the closing animation ends, so no notice can open during those 0.3
    // seconds.
    if (self) self->showEnoughPanel = false;
  };
  if (last) {
    last->OnComplete(done);
  } else {
    // With neither dim nor panel no tween would ever call this, and the flag left set would block
    // every later notice.
    done();
  }
}

void StoreUI::ShowEnoughPanel() {
  ShowNotice(enoughContent.get(), enoughPanel.get(), enoughBackground.get());
}
void StoreUI::HideEnoughPanel() {
  HideNotice(enoughContent.get(), enoughPanel.get(), enoughBackground.get());
}
void StoreUI::ShowEnoughGoldPanel() {
  ShowNotice(enoughGoldContent.get(), enoughGoldPanel.get(), enoughGoldBackground.get());
}
void StoreUI::HideEnoughGoldPanel() {
  HideNotice(enoughGoldContent.get(), enoughGoldPanel.get(), enoughGoldBackground.get());
}
