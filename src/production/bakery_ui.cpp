/*
 * Shows one bakery at a time in a shared panel: product cards to order from, the three-slot line,
 * the remaining time and the skip price. Show picks the bakery and SetContent redraws everything
 * from its record, while button taps are passed on to that bakery. The bakery calls back with
 * SetTime on its polls, Refresh after a finish or a collection, and ShowEnoughPanel when
 * ingredients are short. The current bakery is the link between the two sides: it is set before
 * the panel opens and cleared as it closes, and without it the buttons order and collect nothing.
 */
#include "production/bakery_ui.h"

#include "core/hooks.h"
#include "core/inventory.h"
#include "core/timed_process.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/bakery.h"
#include "production/production_common.h"
#include "ui/product_item.h"
#include "ui/ui_controller.h"

namespace {
// Given to both ShowFrame and HideFrame, so opening and closing go by the same name.
constexpr const char* kEventName = "Bakery";

// Reads as 0 when there is no inventory, so cards can still be drawn.
int Held(const engine::World& world, const std::string& name) {
  const Inventory* inventory = world.Service<Inventory>();
  return inventory ? inventory->HeldAmount(name) : 0;
}

// Accepts a null object, so optional parts need no check by the caller. The tag lets a later Kill
// stop this tween together with the others of the same card.
void ScaleTo(engine::GameObject* object, float scale, float seconds, const std::string& tag) {
  if (object) engine::ScaleTo(object->transform, scale, seconds)->SetId(tag);
}
}  // namespace

// BakerySlotView ----------------------------------------------------------------------------------

void BakerySlotView::Describe(engine::Fields<BakerySlotView>& f) {
  f.part("icon", &BakerySlotView::icon, "prodItem/Icon");
  f.part("background", &BakerySlotView::background, ".");
  f.part("finished", &BakerySlotView::finished, "finished", engine::Part::Optional);
  f.property("sprite", [](const BakerySlotView& s) { return s.icon ? s.icon->sprite.name : std::string(); });
}

// BakeryProductView -------------------------------------------------------------------------------

void BakeryProductView::Describe(engine::Fields<BakeryProductView>& f) {
  f.add("requirementPanelObject", &BakeryProductView::requirementPanelObject);
  f.part("infoPanel", &BakeryProductView::infoPanel, "info-panel");
  f.part("buyButton", &BakeryProductView::buyButton, "produce-button");
  f.part("infoTitle", &BakeryProductView::infoTitle, "info-panel/title");
  f.part("requirementHolder", &BakeryProductView::requirementHolder, "info-panel/req-holder");
  f.part("button", &BakeryProductView::button, ".");
  f.part("icon", &BakeryProductView::icon, "icon");
  f.part("amount", &BakeryProductView::amount, "amount");
  f.part("locked", &BakeryProductView::locked, "locked");
  f.part("lockedIcon", &BakeryProductView::lockedIcon, "locked/icon");
  f.part("lockedText", &BakeryProductView::lockedText, "locked/Text");
  f.property("isFocused", [](const BakeryProductView& v) { return v.isFocused; });
  f.property("productName", [](const BakeryProductView& v) { return v.productName; });
  f.property("interactable", [](const BakeryProductView& v) { return v.button && v.button->interactable; });
  // Rows whose object is gone or has no ProductItem are left out, so the list can be shorter than
  // rows.
  f.property("rowTexts", [](const BakeryProductView& v) {
    std::vector<std::string> texts;
    for (const auto& row : v.rows) {
      const ProductItem* item = row ? row->GetComponent<ProductItem>() : nullptr;
      if (item) texts.push_back(item->AmountText());
    }
    return texts;
  });
  f.method("Focus", &BakeryProductView::Focus);
  f.method("Defocus", &BakeryProductView::Defocus);
}

// Rebuilds the card from scratch, and runs again on each redraw, so held amounts and the level
// lock are current. Focus is left as it is; BakeryUI closes the cards before calling this.
void BakeryProductView::SetupView(const Products::ProcessedProduct& product) {
  gameObject->SetActive(true);
  for (const auto& row : rows) {
    if (!row) continue;
    // Hidden at once, so an old row does not show beside the new ones, whenever Destroy takes
    // effect.
    row->SetActive(false);
    world().Destroy(row.get());
  }
  rows.clear();
  productName = product.Name;
  if (infoTitle) infoTitle->text = product.Name;
  if (icon) icon->sprite = product.Icon;
  for (const auto& ingredient : product.requirements) {
    std::string error;
    engine::GameObject* copy =
        requirementHolder ? world().Instantiate(requirementPanelObject.name, requirementHolder.get(), &error)
                          : nullptr;
    ProductItem* item = copy ? copy->GetComponent<ProductItem>() : nullptr;
    // Covers a missing holder, a failed copy and a copy without a ProductItem. That ingredient
    // goes without a row, a useless copy is destroyed, and the remaining ingredients are still
    // shown.
    if (!item) {
      engine::Log::Line("BakeryProductView: cannot make an ingredient row from \"" +
                        requirementPanelObject.name + "\": " + error);
      if (copy) world().Destroy(copy);
      continue;
    }
    const int held = Held(world(), ingredient.Name);
    item->SetContent(ingredient.Name, held);
    // Written after SetContent so that this text is the one that stays: 3 held of 5 needed reads
    // "3/5".
    if (item->amountText)
      item->amountText->text = std::to_string(held) + "/" + std::to_string(ingredient.Amount);
    rows.emplace_back(copy);
  }
  // A level equal to RequiredLevel unlocks the card. Bakery::StartProduction makes the same test,
  // so the two must change together.
  const bool unlocked = ProductionCommon::PlayerLevel(world()) >= product.RequiredLevel;
  if (button) button->interactable = unlocked;
  engine::GameObject* lock = locked.get();
  if (unlocked) {
    // The lock is shrunk to nothing and not deactivated. These lock tweens carry no focus tag, so
    // Focus and Defocus do not stop them.
    if (lock) engine::ScaleTo(lock->transform, 0, kFocusSeconds);
    if (amount) amount->text = std::to_string(Held(world(), product.Name));
  } else {
    if (lockedIcon) lockedIcon->sprite = product.disabledIcon;
    if (lockedText) lockedText->text = "Level " + std::to_string(product.RequiredLevel);
    // The lock's level line stands where the amount is: a locked card shows no amount.
    if (amount) amount->text.clear();
    if (lock) {
      // Set to zero first, so the lock grows from nothing even if it was already at full size.
      lock->transform.localScale = engine::Vector3::zero();
      engine::ScaleTo(lock->transform, 1, kFocusSeconds);
    }
  }
}

// Defocus comes first so that isFocused is reset; a card left marked as focused would ignore the
// next Focus. The old ingredient rows stay until the next SetupView removes them.
void BakeryProductView::Clear() {
  Defocus();
  productName.clear();
  gameObject->SetActive(false);
}

// The flag makes a repeated call harmless. Tweens under the card's tag are stopped first, since a
// Defocus still under way would pull the same scales back down.
void BakeryProductView::Focus() {
  if (isFocused) return;
  isFocused = true;
  world().tweens.Kill(FocusTag());
  engine::ScaleTo(transform(), kFocusedScale, kFocusSeconds)->SetId(FocusTag());
  ScaleTo(infoPanel.get(), 1, kFocusSeconds, FocusTag());
  ScaleTo(buyButton ? buyButton->gameObject : nullptr, 1, kFocusSeconds, FocusTag());
}

// The reverse of Focus under the same tag: the card returns to scale 1, while the info panel and
// the buy button shrink to 0. A card that is not focused is left alone, so this can be called on
// all cards freely.
void BakeryProductView::Defocus() {
  if (!isFocused) return;
  isFocused = false;
  world().tweens.Kill(FocusTag());
  engine::ScaleTo(transform(), 1, kFocusSeconds)->SetId(FocusTag());
  ScaleTo(infoPanel.get(), 0, kFocusSeconds, FocusTag());
  ScaleTo(buyButton ? buyButton->gameObject : nullptr, 0, kFocusSeconds, FocusTag());
}

// BakeryUI ----------------------------------------------------------------------------------------

void BakeryUI::Describe(engine::Fields<BakeryUI>& f) {
  ContentUI::DescribeBase(f);
  f.add("productionDefaultSprite", &BakeryUI::productionDefaultSprite);
  f.add("qdDefaultSprite", &BakeryUI::qdDefaultSprite);
  f.add("productions", &BakeryUI::productions);
  f.add("productsView", &BakeryUI::productsView);
  f.add("productionIdleIcon", &BakeryUI::productionIdleIcon);
  f.add("productionCompleteIcon", &BakeryUI::productionCompleteIcon);
  f.part("timeText", &BakeryUI::timeText, "Content/Panel/Line/Time/Text");
  f.part("enoughContent", &BakeryUI::enoughContent, "EnoughPanel");
  f.part("enoughPanel", &BakeryUI::enoughPanel, "EnoughPanel/Panel");
  f.part("enoughBackground", &BakeryUI::enoughBackground, "EnoughPanel/Background");
  f.part("speedUpPanel", &BakeryUI::speedUpPanel, "Content/Panel/Line/SpeedUp");
  f.part("speedUpText", &BakeryUI::speedUpText, "Content/Panel/Line/SpeedUp/Amount");
  f.part("background", &BakeryUI::background, "Content/Background");
  f.part("panel", &BakeryUI::panel, "Content/Panel");
  f.property("Bakery", [](const BakeryUI& u) { return u.currentBakery; });
  f.property("showEnoughPanel", [](const BakeryUI& u) { return u.showEnoughPanel; });
  f.property("time", [](const BakeryUI& u) { return u.timeText ? u.timeText->text : std::string(); });
  f.property("speedUp",
             [](const BakeryUI& u) { return u.speedUpText ? u.speedUpText->text : std::string(); });
  f.method("Hide", &BakeryUI::Hide);
  f.method("FocusProduct", &BakeryUI::FocusProduct);
  f.method("ProcessProduct", &BakeryUI::ProcessProduct);
  f.method("TryCollect", &BakeryUI::TryCollect);
  f.method("TryHC", &BakeryUI::TryHC);
  f.method("ShowEnoughPanel", &BakeryUI::ShowEnoughPanel);
  f.method("HideEnoughPanel", &BakeryUI::HideEnoughPanel);
}

// Buttons are wired once, for the panel's whole life; which bakery a tap reaches is decided at the
// time of the tap.
void BakeryUI::Awake() {
  ContentUI::Awake();
  if (speedUpPanel) speedUpPanel->onClick.Add(this, [this] { TryHC(); });
  for (size_t i = 0; i < productsView.size(); ++i) {
    BakeryProductView* card = productsView[i].get();
    if (!card) continue;
    // The handlers keep the card's index by value. It is also the index into the bakery's
    // productNames, and null cards are skipped without shifting the ones after them.
    const int id = static_cast<int>(i);
    if (card->button) card->button->onClick.Add(this, [this, id] { FocusProduct(id); });
    if (card->buyButton) card->buyButton->onClick.Add(this, [this, id] { ProcessProduct(id); });
  }
}

// Ignored while the panel is open, so a second bakery cannot replace the one shown. The content is
// filled in before the frame appears.
void BakeryUI::Show(::Bakery* bakery) {
  if (!bakery || isShow() || !ProductionCommon::PanelMayOpen(world())) return;
  currentBakery = bakery;
  SetContent(bakery);
  UIController::Sound(world(), kSoundOpens);
  ShowFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

// The bakery is let go before the closing animation, so its polls write no more times into a panel
// that is going away.
void BakeryUI::Hide() {
  if (!isShow()) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  UIController::Sound(world(), kSoundCloses);
  currentBakery = nullptr;
  DefocusAll();
  HideFrame(background, panel ? &panel->transform : nullptr, kEventName);
}

// A slot beyond the views the scene provides is ignored, as is a view without an icon.
void BakeryUI::SetSlot(int slot, const engine::SpriteRef& sprite) {
  if (slot >= static_cast<int>(productions.size())) return;
  if (BakerySlotView* view = productions[static_cast<size_t>(slot)].get(); view && view->icon)
    view->icon->sprite = sprite;
}

void BakeryUI::DefocusAll() {
  for (const auto& card : productsView) {
    if (card) card->Defocus();
  }
}

// Draws the whole panel from the bakery's present state and can be called at any time. Cards are
// closed first because their contents are about to change. A null bakery only closes the cards and
// clears the link.
void BakeryUI::SetContent(::Bakery* bakery) {
  DefocusAll();
  currentBakery = bakery;
  if (!bakery) return;
  const Products* catalogue = world().Service<Products>();
  for (size_t i = 0; i < productsView.size(); ++i) {
    BakeryProductView* card = productsView[i].get();
    if (!card) continue;
    // Cards are matched to products by index. With six cards and four names, cards 4 and 5 are
    // cleared, as is a card whose name the catalogue does not know. Products beyond the last card
    // are not shown.
    const Products::ProcessedProduct* product = catalogue && i < bakery->productNames.size()
                                                    ? catalogue->FindProcessed(bakery->productNames[i])
                                                    : nullptr;
    if (product) {
      card->SetupView(*product);
    } else {
      card->Clear();
    }
  }
  const Products::ProcessedProduct* running = bakery->SlotProduct(0);
  // The text's parent is switched, so whatever stands around the time disappears with it.
  engine::GameObject* timeHolder = timeText ? timeText->gameObject->parent() : nullptr;
  // True only while something is baking. A finished product still fills slot 0 with its icon, but
  // hides the time and the skip button.
  const bool busy = running && !bakery->Done();
  if (speedUpPanel) speedUpPanel->gameObject->SetActive(busy);
  if (timeHolder) timeHolder->SetActive(busy);
  if (running) {
    if (busy) SetTime(bakery->Elapsed(), running->TotalSeconds);
    SetSlot(0, running->Icon);
    for (int slot = 1; slot < ::Bakery::kSlots; ++slot) {
      const Products::ProcessedProduct* queued = bakery->SlotProduct(slot);
      SetSlot(slot, queued ? queued->Icon : qdDefaultSprite);
    }
  } else {
    // The queue is not looked at here: the bakery keeps its line filled from the front, so an
    // empty slot 0 means empty slots behind it.
    SetSlot(0, productionDefaultSprite);
    for (int slot = 1; slot < ::Bakery::kSlots; ++slot)
      SetSlot(slot, qdDefaultSprite);
  }
  BakerySlotView* first = productions.empty() ? nullptr : productions.front().get();
  if (!first) return;
  // Both marks on the first slot follow Done(), so they change at the same redraw as the time and
  // skip button above.
  if (first->finished) first->finished->SetActive(bakery->Done());
  if (first->background)
    first->background->sprite = bakery->Done() ? productionCompleteIcon : productionIdleIcon;
}

// The time passed in is the time elapsed, not the time left. The price is asked from the bakery on
// each call, so it keeps up with the clock, and it needs currentBakery to be set beforehand.
void BakeryUI::SetTime(engine::TimeSpan time, int seconds) {
  const engine::TimeSpan remaining = TimedProcess::Remaining(time, seconds);
  if (timeText) timeText->text = ProductionCommon::MinutesSeconds(remaining);
  if (speedUpText && currentBakery) speedUpText->text = std::to_string(currentBakery->SkipCost());
}

// Bakeries report changes whether or not they are on show; one that is not the current bakery must
// not overwrite the panel. The redraw also closes a card the player has open.
void BakeryUI::Refresh(::Bakery& changed) {
  if (isShow() && currentBakery.get() == &changed) SetContent(&changed);
}

// Works as a toggle with at most one card open. With card 2 open, tapping 2 closes it, while
// tapping 0 closes 2 and opens 0. An id that matches no card closes them all.
void BakeryUI::FocusProduct(int id) {
  for (size_t i = 0; i < productsView.size(); ++i) {
    BakeryProductView* card = productsView[i].get();
    if (!card) continue;
    if (static_cast<int>(i) == id && !card->isFocused) {
      card->Focus();
    } else {
      card->Defocus();
    }
  }
}

// StartProduction does not report whether the order was taken, so the panel is redrawn in either
// case and shows the line and the held amounts as they now are.
void BakeryUI::ProcessProduct(int id) {
  ::Bakery* bakery = currentBakery.get();
  if (!bakery || id < 0 || id >= static_cast<int>(productsView.size()) ||
      !productsView[static_cast<size_t>(id)])
    return;
  bakery->StartProduction(productsView[static_cast<size_t>(id)]->productName);
  SetContent(bakery);
  DefocusAll();
}

// The bakery is asked before Hide, which clears currentBakery. The panel closes even if nothing
// was collected, for example when storage is full and its own panel comes up.
void BakeryUI::TryCollect() {
  if (::Bakery* bakery = currentBakery.get()) bakery->Collecting();
  Hide();
}

// The panel stays open here, as the player may still refuse the price; Bakery::SkipProduction
// hides it once the skip has gone through.
void BakeryUI::TryHC() {
  if (::Bakery* bakery = currentBakery.get()) bakery->Complete();
}

// Called by the bakery when an order lacks an ingredient. It leaves currentBakery alone, so
// ordering can go on after the shortage panel is closed.
void BakeryUI::ShowEnoughPanel() {
  ProductionCommon::OpenShortage(*this, enoughContent.get(), enoughPanel.get(), enoughBackground.get(),
                                 showEnoughPanel);
}

void BakeryUI::HideEnoughPanel() {
  ProductionCommon::CloseShortage(*this, enoughContent.get(), enoughPanel.get(), enoughBackground.get(),
                                  showEnoughPanel);
}
