/*
 * Slides three sheets, for planting, eating and tools, in and out on one shared canvas. The public
 * show methods prepare a sheet's contents and then go through ShowSheet, which raises its flag and
 * slides it up; HideSheet lowers the flag at once, while the end of the slide does the switching
 * off. The products gathered in Start decide which seeds the plant sheet offers.
 */
#include "production/farming_ui.h"

#include "core/player_manager.h"
#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/drop_ui.h"
#include "ui/ui_controller.h"

void FarmingUI::Describe(engine::Fields<FarmingUI>& f) {
  ContentUI::DescribeBase(f);
  f.add("view", &FarmingUI::view);
  f.add("plants", &FarmingUI::plants);
  f.add("tools", &FarmingUI::tools);
  f.part("plantPanel", &FarmingUI::plantPanel, "PlantPanel");
  f.part("eatPanel", &FarmingUI::eatPanel, "EatPanel");
  f.part("toolPanel", &FarmingUI::toolPanel, "ToolPanel");
  f.part("infoPanel", &FarmingUI::infoPanel, "InfoPanel");
  f.property("showPlantPanel", [](const FarmingUI& u) { return u.showPlantPanel; });
  f.property("showEatPanel", [](const FarmingUI& u) { return u.showEatPanel; });
  f.property("showToolPanel", [](const FarmingUI& u) { return u.showToolPanel; });
  f.property("isShowingPanel", [](const FarmingUI& u) { return u.isShowingPanel(); });
  f.method("ShowToolPanel", &FarmingUI::ShowToolPanel);
  f.method("HideToolPanel", &FarmingUI::HideToolPanel);
  f.method("ShowPlantPanel", &FarmingUI::ShowPlantPanel);
  f.method("HidePlantPanel", &FarmingUI::HidePlantPanel);
  f.method("ShowEatPanel", &FarmingUI::ShowEatPanel);
  f.method("HideEatPanel", &FarmingUI::HideEatPanel);
}

void FarmingUI::Start() {
  // The list holds pointers, not copies, so the catalogue's entries must stay in place while the
  // sheets are used. Without a catalogue it stays empty and no seed is offered.
  products.clear();
  if (const Products* catalogue = world().Service<Products>()) {
    for (const Products::Product& p : catalogue->GetAllProducts())
      products.push_back(&p);
  }
}

// Returns a reference so that callers can set the flag as well as read it.
bool& FarmingUI::Flag(Sheet sheet) {
  switch (sheet) {
    case Sheet::Plant:
      return showPlantPanel;
    case Sheet::Eat:
      return showEatPanel;
    case Sheet::Tool:
      break;
  }
  return showToolPanel;
}

engine::RectTransform* FarmingUI::Panel(Sheet sheet) const {
  switch (sheet) {
    case Sheet::Plant:
      return plantPanel.get();
    case Sheet::Eat:
      return eatPanel.get();
    case Sheet::Tool:
      break;
  }
  return toolPanel.get();
}

// One slide per panel at a time: a panel shown again while it slides away must not be closed
// by the end of that slide.
void FarmingUI::Slide(Sheet sheet, bool up) {
  engine::RectTransform* panel = Panel(sheet);
  if (!panel) return;
  // The tag is built from the panel's own id, so killing a slide leaves the other sheets' slides
  // running.
  const std::string tag = "Farming_" + std::to_string(panel->GetInstanceID());
  world().tweens.Kill(tag);
  auto tween = engine::TweenAnchoredPosition(*panel, up ? kShownPosition : kHiddenPosition, kSlideSeconds);
  tween->SetId(tag);
  if (up) return;
  engine::Ref<FarmingUI> self = this;
  tween->OnComplete([self, sheet] {
    if (!self) return;
    self->Flag(sheet) = false;
    // Done at the end of the slide so that the eat sheet stays visible on its way out.
    if (sheet == Sheet::Eat) {
      if (engine::RectTransform* eat = self->eatPanel.get()) eat->gameObject->SetActive(false);
      if (engine::Image* v = self->view.get()) v->SetEnabled(true);
    }
    // The canvas is shared, so it stays on while another sheet is still up.
    if (!self->isShowingPanel() && self->canvas) self->canvas->SetEnabled(false);
  });
}

void FarmingUI::ShowSheet(Sheet sheet) {
  if (Flag(sheet)) return;
  // Announced before the flag is set: the controller then closes the other panels, not this one.
  ShowEvent.Invoke(kEventName, true);
  Flag(sheet) = true;
  // The last hide may have switched the canvas off, so it is enabled before the slide begins.
  if (canvas) canvas->SetEnabled(true);
  UIController::Sound(world(), kSoundOpens);
  Slide(sheet, true);
}

void FarmingUI::HideSheet(Sheet sheet) {
  if (!Flag(sheet)) return;
  // Lowered before the event, so a hide call made in answer to it finds the flag down and returns.
  Flag(sheet) = false;
  ShowEvent.Invoke(kEventName, false);
  Slide(sheet, false);
}

void FarmingUI::ShowToolPanel(int id) {
  // The id is an index into tools: with three tools, 1 shows the second, and -1 shows none though
  // the sheet still opens. As this runs before ShowSheet's early return, the tool can be changed
  // while the sheet is up.
  for (size_t i = 0; i < tools.size(); ++i) {
    if (DropUI* tool = tools[i].get()) tool->gameObject->SetActive(static_cast<int>(i) == id);
  }
  ShowSheet(Sheet::Tool);
}

void FarmingUI::HideToolPanel() {
  HideSheet(Sheet::Tool);
}

void FarmingUI::ShowPlantPanel(Products::ProductType type) {
  const PlayerManager* player = world().Service<PlayerManager>();
  // Without a player record the level counts as 1, so only seeds needing level 1 or less can
  // appear.
  const int level = player && player->data ? player->data->Level : 1;
  for (const auto& plant : plants) {
    DropUI* seed = plant.get();
    if (!seed) continue;
    bool offered = false;
    for (const Products::Product* p : products) {
      // Name, type and level must match on the same product. At level 4 a seed requiring 4 is
      // offered and one requiring 5 is hidden, as is a seed with no product.
      if (p->Name == seed->Name() && p->Type == type && p->RequiredLevel <= level) offered = true;
    }
    seed->gameObject->SetActive(offered);
  }
  ShowSheet(Sheet::Plant);
}

void FarmingUI::HidePlantPanel() {
  HideSheet(Sheet::Plant);
}

void FarmingUI::ShowEatPanel() {
  // The previous hide left the object inactive, so it is switched on before sliding up.
  if (engine::RectTransform* eat = eatPanel.get()) eat->gameObject->SetActive(true);
  ShowSheet(Sheet::Eat);
}

void FarmingUI::HideEatPanel() {
  HideSheet(Sheet::Eat);
}
