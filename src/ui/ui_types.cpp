/*
 * Makes the shell's component types known to the type registry, then tells the screen registry how
 * four of its full screens behave. UIController copies those screen entries when it wakes, so this
 * has to run earlier. The order of the screen entries matters too: groups are closed in that
 * order, and it settles ties when going back.
 */
#include "ui/ui_types.h"

#include "platform/fields.h"
#include "ui/away_ui.h"
#include "ui/complete_ui.h"
#include "ui/content_ui.h"
#include "ui/drop_ui.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/item.h"
#include "ui/level_panel.h"
#include "ui/population_panel.h"
#include "ui/popup.h"
#include "ui/product_item.h"
#include "ui/resource_panels.h"
#include "ui/screen_registry.h"
#include "ui/settings_ui.h"
#include "ui/side_panel.h"
#include "ui/storage_panel.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"

// The panels read the player's record on creation, after the core managers (which wake first
// by their own order); the controller collects the panels and screens once they exist.
void RegisterUiTypes(engine::TypeRegistry& registry) {
  registry.Register<ContentUI>();
  registry.Register<SidePanel>();
  registry.Register<UIController>();
  registry.Register<HUD>();
  registry.Register<Item>();
  registry.Register<GoldPanel>();
  registry.Register<HCPanel>();
  registry.Register<EnergyPanel>();
  registry.Register<WastePanel>();
  registry.Register<FruitPanel>();
  registry.Register<PopulationPanel>();
  registry.Register<LevelPanel>();
  registry.Register<StoragePanel>();
  registry.Register<InfoUI>();
  registry.Register<InfoUIForObstacles>();
  registry.Register<TimeUI>();
  registry.Register<CompleteUI>();
  registry.Register<ProductItem>();
  registry.Register<StorageProductItem>();
  registry.Register<StorageSell>();
  registry.Register<StorageContent>();
  registry.Register<StorageUI>();
  registry.Register<SettingsUI>();
  registry.Register<AwayUI>();
  registry.Register<AwayItem>();
  registry.Register<DropUI>();
  registry.Register<Popup>();

  // The shell's own screens, and what opening them closes.
  ScreenRegistry& screens = ScreenRegistry::Global();
  // The name must equal the one the screen announces, or its opening closes nothing. Opening it
  // closes the Cursor and Interactions groups but not Buildings, the group it belongs to, so it
  // does not close itself.
  screens.Add<::StorageUI>("Storage", ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](::StorageUI& storage) { storage.HideContent(false); })
      .GoesBackWith([](::StorageUI& storage) {
        // Going back takes two steps: the first closes the sale pop-up and leaves the list open,
        // the next closes the screen. Without this callback, going back would run the close above
        // and drop the whole screen at once.
        StorageContent* content = storage.content.get();
        if (content && content->sellPanel && content->sellPanel->isShow)
          content->HideSellPanel();
        else
          storage.HideContent(true);
      });
  // With no back of its own, this screen is closed by its first close when the player goes back;
  // the same holds for the two below.
  screens.Add<SettingsUI>(SettingsUI::kEventName, ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](SettingsUI& settings) { settings.Hide(); });
  screens.Add<AwayUI>(AwayUI::kEventName, ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](AwayUI& away) { away.Hide(); });
  screens.Add<::CompleteUI>("Complete", ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](::CompleteUI& dialog) { dialog.Hide(); });
}
