#pragma once
// The farming sheet at the bottom of the screen, opened by selecting a farm plot or a creature:
// the plant panel with one draggable seed per product the plot may grow, the tool panel with
// the harvesting tool, and the eat panel for feeding creatures. Each slides up when shown and
// down when hidden, and the sheet's canvas is on while any of them is up. Opening one announces
// "Farming" to the UI controller, which closes the others.
#include <string>
#include <vector>

#include "core/products.h"
#include "platform/math.h"
#include "ui/content_ui.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine
class DropUI;

class FarmingUI : public ContentUI {
 public:
  SEABED_COMPONENT(FarmingUI)
  static void Describe(engine::Fields<FarmingUI>& f);

  engine::Ref<engine::Image> view;          // re-enabled when the eat panel closes
  std::vector<engine::Ref<DropUI>> plants;  // one seed per product, named after it
  std::vector<engine::Ref<DropUI>> tools;
  engine::Ref<engine::RectTransform> plantPanel;   // "PlantPanel"
  engine::Ref<engine::RectTransform> eatPanel;     // "EatPanel"
  engine::Ref<engine::RectTransform> toolPanel;    // "ToolPanel"
  engine::Ref<engine::GameObject> infoPanel;       // "InfoPanel", with a PlantInfoUI
  std::vector<const Products::Product*> products;  // the catalogue's raw products
  bool showPlantPanel = false;
  bool showEatPanel = false;
  bool showToolPanel = false;

  bool isShowingPanel() const { return showPlantPanel || showEatPanel || showToolPanel; }

  void ShowToolPanel(int id);
  void HideToolPanel();
  // Shows the seeds of the products of `type` the player's level allows.
  void ShowPlantPanel(Products::ProductType type);
  void HidePlantPanel();
  void ShowEatPanel();
  void HideEatPanel();

  static constexpr const char* kEventName = "Farming";
  static constexpr engine::Vector2 kShownPosition{0, 30};
  static constexpr engine::Vector2 kHiddenPosition{0, -240};
  static constexpr float kSlideSeconds = 0.25f;
  static constexpr int kSoundOpens = 17;

  void Start() override;

 private:
  enum class Sheet { Plant, Eat, Tool };
  bool& Flag(Sheet sheet);
  engine::RectTransform* Panel(Sheet sheet) const;
  void Slide(Sheet sheet, bool up);
  void ShowSheet(Sheet sheet);
  void HideSheet(Sheet sheet);
};
