/*
 * Runs the creature panel: it shows the three slots of a creature center, lists skins, cloths and
 * items to try on, and takes payment for them. Picking a slot fills the detail box, chooses which
 * views are offered and loads that creature's look into the preview model. In the customiser, an
 * entry's OnSelected leads to ItemClickEvent, which previews the asset and keeps it as the
 * selection that TryBuyContent pays for or CancelBuy drops. A purchase for an empty slot leaves a
 * chest at the center, while one for a living creature changes its look in place. Awake must run
 * before the customiser opens, because the slides start from and return to the rest positions it
 * stores.
 */
#include "creatures/creature_ui.h"

#include <algorithm>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "creatures/creature_ai.h"
#include "creatures/creature_center.h"
#include "creatures/creature_controller.h"
#include "creatures/nft.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/hud.h"
#include "ui/resource_panels.h"
#include "ui/ui_controller.h"

namespace {
constexpr int kSoundOpen = 12;
constexpr int kSoundClose = 5;
constexpr int kSoundBuy = 6;

void PlayUISound(engine::World& world, int index) {
  if (UIController* ui = UIController::Of(world)) ui->PlaySound(index);
}

// Moves only along x; y stays at its value when the call is made. A missing rect runs done at
// once, so a chain of steps goes on: without a customise panel, HideCustomize still brings the
// detail box back.
void SlideX(engine::RectTransform* rect, float x, float seconds, std::function<void()> done = {}) {
  if (!rect) {
    if (done) done();
    return;
  }
  auto tween = engine::TweenAnchoredPosition(*rect, {x, rect->anchoredPosition.y}, seconds);
  if (done) tween->OnComplete(std::move(done));
}

void Scale(engine::RectTransform* rect, engine::Vector3 to, float seconds, engine::Ease ease) {
  if (rect) engine::ScaleTo(rect->transform(), to, seconds)->SetEase(ease);
}
}  // namespace

// Detail box ------------------------------------------------------------------------------------

void CreatureDetailUI::Describe(engine::Fields<CreatureDetailUI>& f) {
  f.part("nameText", &CreatureDetailUI::nameText, "NameText");
  f.part("levelText", &CreatureDetailUI::levelText, "LevelText");
  f.part("aboutText", &CreatureDetailUI::aboutText, "AboutText");
  f.part("expBar", &CreatureDetailUI::expBar, "ExpBar", engine::Part::Optional);
}

// A null record, or one without a nickname or about text, is shown as blanks: the level reads
// "Level: 0" and the bar stands at 0. Nothing from the slot selected before stays on screen.
void CreatureDetailUI::SetContent(const DataStructures::CreatureTokenData* record) {
  const std::string name = record && record->nickname ? *record->nickname : std::string();
  const int level = record ? record->Level : 0;
  const std::string about = record && record->about ? *record->about : std::string();
  if (engine::Text* t = nameText.get()) t->text = name;
  if (engine::Text* t = levelText.get()) t->text = "Level: " + std::to_string(level);
  if (engine::Text* t = aboutText.get()) t->text = "About: " + about;
  if (engine::Slider* bar = expBar.get()) bar->SetValue(record ? record->EXP : 0);
}

// List entry ------------------------------------------------------------------------------------

void CustomizeItemUI::Describe(engine::Fields<CustomizeItemUI>& f) {
  f.part("render", &CustomizeItemUI::render, "Icon");
  f.part("cashText", &CustomizeItemUI::cashText, "Cash/Amount");
  f.part("goldText", &CustomizeItemUI::goldText, "Gold/Amount");
  f.property("assetName", [](const CustomizeItemUI& i) { return i.asset.Name; });
  f.method("Select", &CustomizeItemUI::Select);
}

// Keeps its own copy of the asset, because Select later passes it on to the listeners.
void CustomizeItemUI::SetContent(const CreatureAsset& newAsset) {
  asset = newAsset;
  if (engine::Image* i = render.get()) i->sprite = asset.Render;
  if (engine::Text* t = cashText.get()) t->text = std::to_string(asset.Cash);
  if (engine::Text* t = goldText.get()) t->text = std::to_string(asset.Gold);
}

void CustomizeItemUI::Select() {
  OnSelected.Invoke(asset);
}

// The panel -------------------------------------------------------------------------------------

void CreatureUI::SlotIcon::Describe(engine::StructFields<SlotIcon>& f) {
  f.add("locked", &SlotIcon::locked);
  f.add("icon", &SlotIcon::icon);
  f.add("select", &SlotIcon::select);
  f.add("background", &SlotIcon::background);
}

void CreatureUI::Describe(engine::Fields<CreatureUI>& f) {
  ContentUI::DescribeBase(f);
  f.add("group", &CreatureUI::group);
  f.part("platform", &CreatureUI::platform, "MainPanel/Content/Platform");
  f.part("soket", &CreatureUI::soket, "MainPanel/Content/Platform/Soket");
  f.part("selectedCreature", &CreatureUI::selectedCreature, "MainPanel/Content/Platform/Soket/CreatureFish");
  f.part("menu", &CreatureUI::menu, "MainPanel/Content/Menu");
  f.part("detail", &CreatureUI::detail, "MainPanel/Content/Detail");
  f.part("customize", &CreatureUI::customize, "MainPanel/Content/Customize");
  f.part("buyPanel", &CreatureUI::buyPanel, "MainPanel/Bottom/BuyPanel");
  f.part("cancelBtn", &CreatureUI::cancelBtn, "MainPanel/Top/CancelBtn");
  f.part("backBtn", &CreatureUI::backBtn, "MainPanel/Top/BackBtn");
  f.part("detailUI", &CreatureUI::detailUI, "MainPanel/Content/Detail");
  f.add("customizeItemUI", &CreatureUI::customizeItemUI);
  f.add("customizeContent", &CreatureUI::customizeContent);
  f.add("skinsBtn", &CreatureUI::skinsBtn);
  f.add("clothsBtn", &CreatureUI::clothsBtn);
  f.add("itemsBtn", &CreatureUI::itemsBtn);
  f.add("normalSprite", &CreatureUI::normalSprite);
  f.add("selectedSprite", &CreatureUI::selectedSprite);
  f.add("creatureIconContainer", &CreatureUI::creatureIconContainer);
  f.add("focusTransform", &CreatureUI::focusTransform);
  f.add("customizeRot", &CreatureUI::customizeRot);
  f.add("selectedBackground", &CreatureUI::selectedBackground);
  f.add("idleBackground", &CreatureUI::idleBackground);
  f.add("customizeView", &CreatureUI::customizeView);
  f.add("inventoryView", &CreatureUI::inventoryView);
  f.add("aboutView", &CreatureUI::aboutView);
  f.add("buyView", &CreatureUI::buyView);
  f.add("openView", &CreatureUI::openView);
  f.add("goldText", &CreatureUI::goldText);
  f.add("cashText", &CreatureUI::cashText);
  f.property("selectedCreatureIndex", [](const CreatureUI& u) { return u.selectedCreatureIndex; });
  f.property("customizing", [](const CreatureUI& u) { return u.customizing; });
  // The asset itself stays in currentSelectedAsset after a purchase or a cancel; hasSelectedAsset
  // alone tells whether it still counts.
  f.property("selectedAsset", [](const CreatureUI& u) {
    return u.hasSelectedAsset ? u.currentSelectedAsset.Name : std::string();
  });
  f.property("entries", [](const CreatureUI& u) {
    std::vector<std::string> names;
    for (const auto& i : u.items) {
      if (i) names.push_back(i->asset.Name);
    }
    return names;
  });
  f.method("Show", &CreatureUI::Show);
  f.method("Close", &CreatureUI::Close);
  f.method("SelectCreatureContainer", &CreatureUI::SelectCreatureContainer);
  f.method("Buy", &CreatureUI::Buy);
  f.method("OpenChest", &CreatureUI::OpenChest);
  f.method("ShowCustomize", &CreatureUI::ShowCustomize);
  f.method("HideCustomize", &CreatureUI::HideCustomize);
  f.method("OnBack", &CreatureUI::OnBack);
  f.method("SetCustomizeContent", &CreatureUI::SetCustomizeContent);
  f.method("TryBuyContent", &CreatureUI::TryBuyContent);
  f.method("CancelBuy", &CreatureUI::CancelBuy);
}

void CreatureUI::Awake() {
  ContentUI::Awake();
  // A group set through the fields wins; the component on this object is the fallback. With
  // neither, the panel opens and closes without a fade.
  if (!group) group = GetComponent<engine::CanvasGroup>();
  if (engine::RectTransform* p = platform.get()) {
    // These rest values are what HideCustomize returns to. Taken while the customiser is open or
    // moving, they would make its shifted layout permanent.
    platformRestPosition_ = p->anchoredPosition;
    platformRestRotation_ = p->transform().localRotation.eulerAngles();
  }
  if (menu) menuRest_ = menu->anchoredPosition;
  if (detail) detailRest_ = detail->anchoredPosition;
}

// Null without a center or before a slot is selected. A result that is not null does not mean the
// slot is filled, so callers test it with CreatureCenter::Present.
CreatureAI* CreatureUI::CurrentSelectedCreature() const {
  if (!creatureCenter || selectedCreatureIndex <= 0) return nullptr;
  return creatureCenter->Slot(std::min(selectedCreatureIndex, 3));
}

void CreatureUI::Show() {
  if (isShow()) return;
  // Slot 1 is selected on each opening, and this also refreshes the balances, views and icons
  // before the panel becomes visible.
  SelectCreatureContainer(1);
  SetIsShow(true);
  if (UIController* ui = UIController::Of(world()); ui && ui->HUD) ui->HUD->HideEnoughPanel();
  PauseCameraControl(world(), true);
  if (engine::Canvas* c = canvas.get()) c->SetEnabled(true);
  if (engine::RectTransform* p = platform.get()) p->gameObject->SetActive(true);
  PlayUISound(world(), kSoundOpen);
  ShowEvent.Invoke(kEventName, true);
  // A fade-out still running would switch the canvas off when it ends, under a panel that has just
  // been opened again.
  world().tweens.Kill(HideTag());
  if (engine::CanvasGroup* g = group.get()) engine::TweenAlpha(*g, 1, kFadeSeconds)->SetId(ShowTag());
}

// With tutorial true, the tutorial may refuse and the panel stays open. The purchase paths pass
// false, so they close it without asking.
void CreatureUI::Hide(bool tutorial) {
  GameHooks& hooks = GameHooks::Of(world());
  const bool running = hooks.tutorialRunning();
  if (tutorial && !hooks.tutorialAllows(TutorialAct::ClosePanel, kEventName)) return;
  if (!isShow()) return;
  if (running) hooks.tutorialClearTools();
  PlayUISound(world(), kSoundClose);
  SetIsShow(false);
  PauseCameraControl(world(), false);
  if (engine::RectTransform* p = platform.get()) p->gameObject->SetActive(false);
  // Stops the opening fade, so that two tweens do not drive the same alpha in opposite directions.
  world().tweens.Kill(ShowTag());
  // The canvas must stay enabled until the fade has finished, or the panel would vanish at once.
  // Listeners of ShowEvent therefore hear of the closing after the fade, although isShow() is
  // already false from its start.
  const auto done = [this] {
    if (engine::Canvas* c = canvas.get()) c->SetEnabled(false);
    ShowEvent.Invoke(kEventName, false);
  };
  if (engine::CanvasGroup* g = group.get()) {
    engine::TweenAlpha(*g, 0, kFadeSeconds)->SetId(HideTag()).OnComplete(done);
  } else {
    done();
  }
}

void CreatureUI::SelectCreatureContainer(int id) {
  // Clamping keeps the index on a real slot: 0 becomes 1 and 7 becomes 3. It is set before
  // HideCustomize, whose CancelBuy redraws the selector and must already see the new slot.
  selectedCreatureIndex = std::clamp(id, 1, 3);
  if (customizing) HideCustomize();
  CreatureAI* c = CurrentSelectedCreature();
  if (CreatureDetailUI* d = detailUI.get()) d->SetContent(c ? c->GetData() : nullptr);
  SetContent();
}

// Chooses the views from two facts: whether the selected slot is filled and whether a chest waits.
// A waiting chest belongs to the whole center, so while there is one each slot offers only
// openView. Otherwise a filled slot offers customising and the about view, and an empty one offers
// buying.
void CreatureUI::SetContent() {
  Wallet& wallet = Wallet::Of(world());
  if (engine::Text* t = goldText.get()) t->text = std::to_string(wallet.Balance(Resource::Gold));
  if (engine::Text* t = cashText.get()) t->text = std::to_string(wallet.Balance(Resource::HC));
  const bool present = CreatureCenter::Present(CurrentSelectedCreature());
  // A creature bought for an empty slot waits in the chest; the slot then offers the chest, not
  // a second purchase.
  const bool pending = creatureCenter && creatureCenter->ChestPending();
  const auto show = [](const engine::Ref<engine::GameObject>& view, bool shown) {
    if (engine::GameObject* v = view.get()) v->SetActive(shown);
  };
  if (present) {
    show(buyView, false);
    show(customizeView, !pending);
    show(aboutView, !pending);
    show(openView, pending);
  } else {
    show(buyView, !pending);
    show(customizeView, false);
    show(aboutView, false);
    show(openView, pending);
  }
  UpdateCreatureSelector();
}

// The id counts from 0, as the icons do, while Slot counts from 1, so id 2 reads slot 3. An empty
// slot, an empty look, the default look and a look that matches no skin all give the default
// picture; without a preview model there is no picture at all.
engine::SpriteRef CreatureUI::CreatureTokenCustomizerRender(int id) const {
  const CreatureController* preview = selectedCreature.get();
  if (!preview) return {};
  const engine::SpriteRef fallback = preview->defaultCreatureAsset.Render;
  const CreatureAI* c = creatureCenter ? creatureCenter->Slot(id + 1) : nullptr;
  if (!CreatureCenter::Present(c)) return fallback;
  const std::string attributes = c->Attributes();
  if (attributes.empty() || attributes == preview->defaultCreatureAsset.data) return fallback;
  engine::SpriteRef found = fallback;
  // The skin it wears: the last kind whose whole look is part of the creature's.
  for (const CreatureAsset& skin : preview->creatureAssets) {
    if (LookContains(attributes, skin.data)) found = skin.Render;
  }
  return found;
}

// Redraws the three slot icons, then loads the selected creature's look into the preview model.
// Each icon is first reset to idle and the chosen one highlighted afterwards, so no earlier
// highlight survives.
void CreatureUI::UpdateCreatureSelector() {
  // The container is filled from configuration and may hold fewer or more than three icons; the
  // loop stops at whichever limit comes first.
  for (size_t i = 0; i < creatureIconContainer.size() && i < 3; ++i) {
    SlotIcon& slot = creatureIconContainer[i];
    const bool present =
        creatureCenter && CreatureCenter::Present(creatureCenter->Slot(static_cast<int>(i) + 1));
    if (engine::GameObject* l = slot.locked.get()) l->SetActive(!present);
    if (engine::Image* icon = slot.icon.get()) {
      icon->gameObject->SetActive(present);
      if (present) icon->sprite = CreatureTokenCustomizerRender(static_cast<int>(i));
    }
    if (engine::Image* b = slot.background.get()) b->sprite = idleBackground;
    // Starting from zero scale makes the selected marker grow in again on each redraw, even when
    // the same slot stays selected.
    if (engine::RectTransform* s = slot.select.get()) s->transform().localScale = engine::Vector3{};
  }
  // With no slot selected, an index of 0 gives -1, which becomes the largest size_t and fails the
  // bounds check below, so nothing is highlighted.
  const auto selected = static_cast<size_t>(selectedCreatureIndex - 1);
  if (selected < creatureIconContainer.size()) {
    SlotIcon& slot = creatureIconContainer[selected];
    if (engine::RectTransform* s = slot.select.get()) engine::ScaleTo(s->transform(), 1, 0.3f);
    if (engine::Image* b = slot.background.get()) b->sprite = selectedBackground;
  }
  CreatureController* preview = selectedCreature.get();
  if (!preview) return;
  const CreatureAI* c = CurrentSelectedCreature();
  // An empty slot shows the default look, so the creature of a slot viewed earlier does not linger
  // on the platform.
  if (!CreatureCenter::Present(c)) {
    preview->LoadDefaultToken();
  } else if (!c->Attributes().empty()) {
    preview->LoadToken(c->Attributes());
  }
}

// Outside the tutorial this takes no money; it only opens the customiser, where picking an asset
// and TryBuyContent complete the purchase.
void CreatureUI::Buy() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialRunning()) {
    ShowCustomize();
    return;
  }
  // The tutorial's first creature is free: it comes from the step, not the customiser.
  if (!hooks.tutorialAllows(TutorialAct::BuyCreature,
                            creatureCenter ? creatureCenter->PlacedName() : std::string()))
    return;
  // A second creature is not granted while one still waits. This check comes before tutorialDid,
  // so a refused purchase does not count as the step done.
  if (!creatureCenter || creatureCenter->ChestPending()) return;
  // Opened only after the checks have passed, so that the tutorial step, the creature's look and
  // the chest belong to one action.
  RecordAction purchase(world());
  hooks.tutorialDid(TutorialAct::BuyCreature, creatureCenter->PlacedName());
  CreatureController* preview = selectedCreature.get();
  // The look goes to slot 1 whichever slot is selected, and the chest fills the lowest empty slot,
  // which is slot 1 for a center with no creatures.
  if (CreatureAI* first = creatureCenter->Creature())
    first->CustomizeCreatureToken(preview ? preview->defaultCreatureAsset.data : std::string(), false,
                                  "Fruit");
  creatureCenter->UnlockCreatureChest();
  PlayUISound(world(), kSoundBuy);
  Hide(false);
}

void CreatureUI::OpenChest() {
  if (creatureCenter) creatureCenter->OpenChest();
  // Unlike after a purchase, the tutorial is asked here and can keep the panel open.
  Hide(true);
}

// Swaps the layout for the customiser. The menu leaves to the left in 0.3 seconds; meanwhile the
// detail box leaves to the right in 0.15 and the customise panel comes in during the next 0.15, so
// both sides finish together.
void CreatureUI::ShowCustomize() {
  customizing = true;
  // The callbacks run after this method has returned, so they hold their own references and test
  // them again before use.
  engine::Ref<engine::RectTransform> menuRef = menu, detailRef = detail, customizeRef = customize;
  SlideX(menu.get(), menuRest_.x - 400, 0.3f, [menuRef] {
    // Deactivated only at the end of the slide; doing it earlier would cut the movement off.
    if (menuRef) menuRef->gameObject->SetActive(false);
  });
  SlideX(detail.get(), detailRest_.x + 700, 0.15f, [detailRef, customizeRef] {
    if (detailRef) detailRef->gameObject->SetActive(false);
    if (customizeRef) {
      customizeRef->gameObject->SetActive(true);
      engine::TweenAnchoredPosition(*customizeRef, {0, 0}, 0.15f);
    }
  });
  if (engine::RectTransform* p = platform.get()) {
    engine::LocalRotateTo(p->transform(), customizeRot, 0.3f);
    if (engine::RectTransform* focus = focusTransform.get())
      engine::TweenAnchoredPosition(*p, focus->anchoredPosition, 0.3f);
  }
  if (engine::RectTransform* s = soket.get()) engine::LocalRotateTo(s->transform(), {0, 0, -2}, 0.3f);
  engine::Ref<engine::RectTransform> cancel = cancelBtn, back = backBtn;
  if (engine::RectTransform* c = cancelBtn.get()) {
    // The two top buttons swap in sequence: the cancel button shrinks and is switched off before
    // the back button appears. The back button is activated before it is scaled, or its growth
    // would not be visible.
    engine::ScaleTo(c->transform(), 0, 0.15f)->OnComplete([cancel, back] {
      if (cancel) cancel->gameObject->SetActive(false);
      if (back) {
        back->gameObject->SetActive(true);
        engine::ScaleTo(back->transform(), 1, 0.15f);
      }
    });
  }
  // The customiser opens on the skins, which also switches the preview to the token model and
  // fills the list.
  SetCustomizeContent("Skins");
}

// Undoes ShowCustomize by returning each piece to the values stored in Awake rather than by
// subtracting offsets, so interrupted slides do not add up to a drift.
void CreatureUI::HideCustomize() {
  customizing = false;
  if (engine::RectTransform* m = menu.get()) {
    // ShowCustomize switched the menu off at the end of its slide, so it has to be active again
    // before it can be seen sliding back.
    m->gameObject->SetActive(true);
    SlideX(m, menuRest_.x, 0.3f);
  }
  engine::Ref<engine::RectTransform> detailRef = detail, customizeRef = customize;
  // The detail box comes back only once the customise panel has left, since the two share the same
  // side of the screen.
  SlideX(customize.get(), 1200, 0.15f, [detailRef, customizeRef, this] {
    if (customizeRef) customizeRef->gameObject->SetActive(false);
    if (detailRef) {
      detailRef->gameObject->SetActive(true);
      SlideX(detailRef.get(), detailRest_.x, 0.15f);
    }
  });
  if (engine::RectTransform* p = platform.get()) {
    engine::LocalRotateTo(p->transform(), platformRestRotation_, 0.3f);
    engine::TweenAnchoredPosition(*p, platformRestPosition_, 0.3f);
  }
  if (engine::RectTransform* s = soket.get()) engine::LocalRotateTo(s->transform(), {}, 0.3f);
  engine::Ref<engine::RectTransform> cancel = cancelBtn, back = backBtn;
  if (engine::RectTransform* b = backBtn.get()) {
    engine::ScaleTo(b->transform(), 0, 0.15f)->OnComplete([cancel, back] {
      if (back) back->gameObject->SetActive(false);
      if (cancel) {
        cancel->gameObject->SetActive(true);
        engine::ScaleTo(cancel->transform(), 1, 0.15f);
      }
    });
  }
  // Leaving the customiser drops an unpaid selection, takes off a previewed cloth and redraws the
  // selected slot.
  CancelBuy();
}

void CreatureUI::SetTab(engine::Image* button, bool selected) {
  if (button) button->sprite = selected ? selectedSprite : normalSprite;
}

void CreatureUI::ClearItems() {
  for (const auto& entry : items) {
    // The entry component is only part of the instance, so its whole game object is destroyed.
    if (entry) world().Destroy(entry->gameObject);
  }
  items.clear();
}

// Rebuilds the list for "Skins", "Cloths" or "Items". Tabs and old entries are cleared first, so
// an unknown category is logged and leaves an empty list with no tab marked.
void CreatureUI::SetCustomizeContent(const std::string& category) {
  CreatureController* preview = selectedCreature.get();
  if (!preview) return;
  SetTab(skinsBtn.get(), false);
  SetTab(clothsBtn.get(), false);
  SetTab(itemsBtn.get(), false);
  ClearItems();
  // Shows one model and hides the other: the token model for skins, the plain one for cloths and
  // items.
  const auto showModel = [preview](bool token) {
    if (engine::GameObject* plain = preview->plainModel.get()) plain->SetActive(!token);
    if (NFTLoader* model = preview->tokenModel.get()) model->gameObject->SetActive(token);
  };
  showModel(false);
  std::vector<CreatureAsset> list;
  if (category == "Skins") {
    SetTab(skinsBtn.get(), true);
    // The skins are read again from the configured kinds and keep that order; only cloths and
    // items are sorted by name.
    preview->ReloadCreatureAssets();
    list = preview->creatureAssets;
    showModel(true);
  } else if (category == "Cloths" || category == "Items") {
    SetTab(category == "Cloths" ? clothsBtn.get() : itemsBtn.get(), true);
    const AssetCategory wanted = category == "Cloths" ? AssetCategory::CLOTH : AssetCategory::ITEM;
    for (const CreatureAsset& a : preview->assets) {
      if (a.Category == wanted) list.push_back(a);
    }
    // A stable sort keeps entries with equal names in their configured order, so the list looks
    // the same on each rebuild.
    std::stable_sort(list.begin(), list.end(),
                     [](const CreatureAsset& a, const CreatureAsset& b) { return a.Name < b.Name; });
  } else {
    engine::Log::Line("Creature panel: no list \"" + category + "\"");
    return;
  }
  engine::GameObject* parent = customizeContent.get();
  if (!parent || customizeItemUI.name.empty()) return;
  for (const CreatureAsset& a : list) {
    engine::GameObject* made = world().Instantiate(customizeItemUI.name, parent);
    CustomizeItemUI* entry = made ? made->GetComponent<CustomizeItemUI>() : nullptr;
    // An instance without a CustomizeItemUI component is left out of the list, and the remaining
    // assets are still added.
    if (!entry) continue;
    made->name = a.Name;
    entry->SetContent(a);
    entry->OnSelected.Add(this, [this](const CreatureAsset& picked) { ItemClickEvent(picked); });
    items.emplace_back(entry);
  }
}

// Makes the asset the current selection and opens the buy bar. Cloths and skins are also tried on;
// an item has no preview and is only selected.
void CreatureUI::ItemClickEvent(const CreatureAsset& asset) {
  CreatureController* preview = selectedCreature.get();
  if (preview && asset.Category == AssetCategory::CLOTH) {
    // Undoing the earlier preview first puts the worn cloth back, so PreviewCloth remembers that
    // one. Without this, trying hat A and then hat B would record A as worn, and cancelling would
    // leave an unpaid hat on the model.
    preview->CancelPreview();
    preview->PreviewCloth(asset.Name);
  } else if (preview && asset.Category == AssetCategory::SKIN) {
    preview->CancelPreview();
    preview->LoadToken(asset.data);
  }
  currentSelectedAsset = asset;
  hasSelectedAsset = true;
  if (engine::RectTransform* bar = buyPanel.get())
    engine::ScaleTo(bar->transform(), 1, 0.25f)->SetEase(engine::Ease::OutBack);
}

// Buys the selected asset for the selected slot. The checks and the payment come before any change
// to the creature, so a refusal leaves its look and the chest as they were.
void CreatureUI::TryBuyContent() {
  if (!hasSelectedAsset || !creatureCenter) return;
  CreatureAI* target = CurrentSelectedCreature();
  if (!target) return;
  // Read once, because three later choices depend on it: whether a waiting chest blocks the
  // purchase, whether the old look is merged in, and whether a chest is granted.
  const bool present = CreatureCenter::Present(target);
  // A creature bought for an empty slot waits in the chest; until it is opened, another one
  // would be paid for and never delivered.
  if (!present && creatureCenter->ChestPending()) {
    engine::Log::Line("Creature panel: open the chest before buying another creature");
    return;
  }
  // The price, the creature's look and the chest are saved as one action.
  RecordAction purchase(world());
  Wallet& wallet = Wallet::Of(world());
  const CreatureAsset asset = currentSelectedAsset;
  Resource paidWith = Resource::Gold;
  // Gold is tried first and HC is the fallback; a price is never split between them. For an asset
  // at 100 gold or 5 cash, a player with 80 gold is charged 5 HC. If that fails too, nothing is
  // bought.
  if (!wallet.CanSpend(Resource::Gold, asset.Gold)) paidWith = Resource::HC;
  if (!wallet.Spend(paidWith, paidWith == Resource::Gold ? asset.Gold : asset.Cash)) {
    engine::Log::Line("Not enough to buy/customize");
    if (UIController* ui = UIController::Of(world()); ui && ui->HUD) ui->HUD->ShowEnoughGoldPanel();
    CancelBuy();
    return;
  }
  Scale(buyPanel.get(), {0, 1, 1}, 0.25f, engine::Ease::InBack);
  CreatureController* preview = selectedCreature.get();
  // The product follows the kind the creature is after the purchase: a new skin changes it, a
  // cloth or an item keeps it.
  const std::string look = MergeLook(present ? target->Attributes() : std::string(), asset.data);
  const ScriptableFishCreature* kind = preview ? preview->KindOf(look) : nullptr;
  // The creature receives the asset's own data, not the merged look, which serves here only to
  // find the kind. "Fruit" is the product when no kind can be found.
  target->CustomizeCreatureToken(asset.data, true, kind ? kind->ProductName : "Fruit");
  hasSelectedAsset = false;
  SetContent();
  // Only a purchase for an empty slot needs a chest; a creature already present wears the new
  // asset without one.
  if (!present) creatureCenter->UnlockCreatureChest();
  Hide(false);
}

// Drops the selection without payment. It runs on cancelling, after a failed payment and whenever
// the customiser closes, so it has to work with nothing selected as well.
void CreatureUI::CancelBuy() {
  if (CreatureController* preview = selectedCreature.get()) preview->CancelPreview();
  hasSelectedAsset = false;
  // Only x shrinks to 0, so the bar folds sideways; ItemClickEvent scales it back to full size.
  Scale(buyPanel.get(), {0, 1, 1}, 0.25f, engine::Ease::InBack);
  // Cancelling a preview restores cloths but not a skin that was tried on. Redrawing the selector
  // loads the creature's own look again, or the default one for an empty slot.
  UpdateCreatureSelector();
}
