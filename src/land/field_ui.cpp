/*
 * Shows what expanding the chosen field requires and lets the player confirm it or go to the
 * store. SetContent stores the field and fills in the amounts, ticks and button from a single
 * reading of the wallet and the Fields container. Expand reads them again, closes the panel and
 * calls the field after a delay; the field itself takes the gold. Show repaints nothing, so
 * SetContent has to be called for each opening, as Field::Choose does.
 */
#include "land/field_ui.h"

#include <string>

#include "core/wallet.h"
#include "land/field.h"
#include "land/fields.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "ui/screens.h"
#include "ui/ui_controller.h"
#include "world/world_timer.h"

namespace {
// What the player holds beside what is asked. An exact match is enough: 300 gold meets a price of
// 300.
struct Requirements {
  int gold = 0, price = 0, population = 0, needed = 0;
  bool GoldMet() const { return gold >= price; }
  bool PopulationMet() const { return population >= needed; }
};
// Without a Fields container both demands are 0, so a balance of zero or more meets them.
Requirements Now(engine::World& world) {
  const Wallet& wallet = Wallet::Of(world);
  const Fields* container = world.Service<Fields>();
  return {wallet.Balance(Resource::Gold), container ? container->Price() : 0,
          wallet.Balance(Resource::Population), container ? container->PopulationNeeded() : 0};
}
}  // namespace

void FieldUI::Describe(engine::Fields<FieldUI>& f) {
  ContentUI::DescribeBase(f);
  f.part("goldAmount", &FieldUI::goldAmount, "Panel/Gold/Amount");
  f.part("populationAmount", &FieldUI::populationAmount, "Panel/Population/Amount");
  f.part("goldTickView", &FieldUI::goldTickView, "Panel/Gold/Tick");
  f.part("populationTickView", &FieldUI::populationTickView, "Panel/Population/Tick");
  f.part("populationShowView", &FieldUI::populationShowView, "Panel/PopulationHint");
  f.part("expandBtn", &FieldUI::expandBtn, "Panel/ExpandBtn");
  f.part("background", &FieldUI::background, "Background");
  f.part("panel", &FieldUI::panel, "Panel");
  f.property("gold", [](const FieldUI& u) { return u.goldAmount ? u.goldAmount->text : std::string(); });
  f.property("population",
             [](const FieldUI& u) { return u.populationAmount ? u.populationAmount->text : std::string(); });
  f.property("selectedField", [](const FieldUI& u) {
    return u.selectedField ? u.selectedField->gameObject->name : std::string();
  });
  f.method("Show", &FieldUI::Show);
  f.method("Hide", &FieldUI::Hide);
  f.method("Expand", &FieldUI::Expand);
  f.method("ShowStore", &FieldUI::ShowStore);
}

// The panel is a snapshot and does not follow later balance changes. With 120 gold, a price of 300
// and population 8 of 5 it reads "120/300" and "8/5", ticks only the population and disables the
// button.
void FieldUI::SetContent(Field* field) {
  selectedField = field;
  const Requirements r = Now(world());
  if (goldAmount) goldAmount->text = std::to_string(r.gold) + "/" + std::to_string(r.price);
  if (populationAmount)
    populationAmount->text = std::to_string(r.population) + "/" + std::to_string(r.needed);
  if (goldTickView) goldTickView->SetActive(r.GoldMet());
  if (populationTickView) populationTickView->SetActive(r.PopulationMet());
  if (populationShowView) populationShowView->SetActive(!r.PopulationMet());
  if (expandBtn) expandBtn->interactable = r.GoldMet() && r.PopulationMet();
}

// Reads the balances afresh, since they may have changed after SetContent enabled the button.
// Field::Expand checks only the gold, so the population requirement is enforced here.
bool FieldUI::RequirementsMet() const {
  const Requirements r = Now(world());
  return r.GoldMet() && r.PopulationMet();
}

void FieldUI::Show() {
  // The confirmation is armed again only when ShowFrame reports true.
  if (ShowFrame(background, panel ? &panel->transform : nullptr, "Field")) expandAsked = false;
}

void FieldUI::Hide() {
  HideFrame(background, panel ? &panel->transform : nullptr, "Field");
}

void FieldUI::Expand() {
  // Once per opening, and not while the panel closes: a second press never starts a second
  // expansion of the same field.
  if (!isShow() || expandAsked || !selectedField || !RequirementsMet()) return;
  expandAsked = true;
  // Copied for the delayed call, so it reaches the field that was confirmed even if SetContent
  // selects another one meanwhile.
  engine::Ref<Field> field = selectedField;
  Hide();
  WorldTimer::After(*this, "Expand", kExpandDelay, [field] {
    if (field) field->Expand();
  });
}

void FieldUI::ShowStore() {
  Hide();
  engine::Ref<FieldUI> self(this);
  WorldTimer::After(*this, "ShowStore", kStoreDelay, [self] {
    // Looked up when the delay ends, not when the button is pressed; if the panel or the store
    // screen is gone by then, nothing opens.
    UIController* ui = self ? UIController::Of(self->world()) : nullptr;
    if (auto* store = ui ? ui->Screen<IStoreUI>("StoreUI") : nullptr) {
      store->Show();
      store->SetContent();
    }
  });
}
