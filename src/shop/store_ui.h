#pragma once
// The shop screen. StoreContent builds the list of entries every time the shop opens (so prices,
// locks and counts are always current): every catalogue item, then one entry per object held in
// the shop inventory, sorted by level and name, filtered by the chosen tab. StoreUI is the panel
// around it with its two notices: not enough gold, not enough population. Only one notice is up
// at a time.
#include <string>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "shop/store.h"
#include "ui/content_ui.h"
#include "ui/screens.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class ScrollRect;
class Text;
}  // namespace engine
class StoreItemContent;

class StoreContent : public engine::Component {
 public:
  SEABED_COMPONENT(StoreContent)
  static void Describe(engine::Fields<StoreContent>& f);

  engine::TemplateRef itemTemplate;                // a shop entry
  engine::TemplateRef inventoryItemTemplate;       // an inventory entry
  engine::Ref<engine::CanvasGroup> contentParent;  // holds the entries
  engine::SpriteRef selectedSprite;
  engine::SpriteRef normalSprite;
  engine::Ref<engine::Button> allBtn;
  engine::Ref<engine::Button> houseBtn;
  engine::Ref<engine::Button> farmBtn;
  engine::Ref<engine::Button> buildBtn;
  engine::Ref<engine::Button> environmentBtn;
  engine::Ref<engine::Button> inventoryBtn;
  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  engine::Ref<engine::Text> goldText;           // "Panel/Content/Bottom/GoldPanel/Background/Amount"
  engine::Ref<engine::Text> cashText;           // "Panel/Content/Bottom/CashPanel/Background/Amount"
  Store::ItemCategory currentCategory = Store::ItemCategory::ALL;
  std::vector<Store::Item> items;                         // shown, in list order
  std::vector<engine::Ref<StoreItemContent>> storeItems;  // their entries
  engine::Ref<engine::ScrollRect> scrollRect;

  // The player's gold and HC labels.
  void SetContent();
  // A tab: "All", "House", "Farm", "Build", "Environment" or "Inventory" (others are ignored).
  void SelectItems(const std::string& category);
  void SetItems(Store::ItemCategory category);
  void GenerateItems();
  void UpdateItems();
  void Show();
  void Hide(engine::Canvas* canvas);

  // The category a tab's text names, or false.
  static bool CategoryOf(const std::string& tab, Store::ItemCategory& out);

  static constexpr engine::Vector3 kSelectedTabScale{1.2f, 1.2f, 1};

  std::string ShowTag() const { return "ShowContent_" + std::to_string(GetInstanceID()); }
  std::string HideTag() const { return "HideContent_" + std::to_string(GetInstanceID()); }

 private:
  engine::Button* Tab(Store::ItemCategory category) const;
};

class StoreUI : public ContentUI, public IStoreUI {
 public:
  SEABED_COMPONENT(StoreUI)
  static void Describe(engine::Fields<StoreUI>& f);

  engine::Ref<engine::GameObject> enoughContent;      // the not-enough-population notice
  engine::Ref<engine::GameObject> enoughPanel;        // its "Panel"
  engine::Ref<engine::CanvasGroup> enoughBackground;  // its "Background"
  engine::Ref<engine::GameObject> enoughGoldContent;  // the not-enough-gold notice
  engine::Ref<engine::GameObject> enoughGoldPanel;
  engine::Ref<engine::CanvasGroup> enoughGoldBackground;
  engine::Ref<StoreContent> content;
  bool showEnoughPanel = false;  // a notice is up

  StoreContent* GetContent() const { return content.get(); }

  static constexpr const char* kEventName = "Store";
  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;
  static constexpr int kSoundNoticeOpens = 10;
  static constexpr int kSoundNoticeCloses = 8;

  void Show() override;
  void Hide(bool tutorial);
  void SetContent() override;
  void ShowEnoughPanel();
  void HideEnoughPanel();
  void ShowEnoughGoldPanel();
  void HideEnoughGoldPanel();

  // The shop of the world's game, through the UI controller.
  static StoreUI* Of(const engine::World& world);

  void Awake() override;

 private:
  void ShowNotice(engine::GameObject* notice, engine::GameObject* noticePanel, engine::CanvasGroup* dim);
  void HideNotice(engine::GameObject* notice, engine::GameObject* noticePanel, engine::CanvasGroup* dim);
};
