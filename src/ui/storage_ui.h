#pragma once
// The storage screen, opened by tapping the storage building: the list of held products
// (StorageContent), each a StorageProductItem that opens the sale pop-up (StorageSell) where it
// was tapped; and the storage-full pop-up that collectors open when a harvest does not fit.
#include <string>
#include <vector>

#include "core/products.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "ui/content_ui.h"
#include "ui/product_item.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class StorageContent;
class StorageSell;

// One entry of the list: a product with its amount that opens the sale pop-up when tapped.
class StorageProductItem : public ProductItem {
 public:
  SEABED_COMPONENT(StorageProductItem)
  static void Describe(engine::Fields<StorageProductItem>& f);

  // (the entry, the centre of its rectangle on the screen)
  engine::Event<StorageProductItem*, engine::Vector2> OnClickEvent;
  engine::Ref<engine::RectTransform> rectTransform;
  // The catalogue's product of this entry (null for a name the catalogue lacks).
  const Products::Product* Product = nullptr;

  engine::Vector2 ScreenCenter() const;
  // The entry's button.
  void Click();

  void Awake() override;
};

// The sale pop-up: a quantity between 1 and the held amount (half of it to start with), its
// price in gold, and the sell button. The gold comes as a pickup that lands on the gold panel.
class StorageSell : public engine::Component {
 public:
  SEABED_COMPONENT(StorageSell)
  static void Describe(engine::Fields<StorageSell>& f);

  engine::Ref<engine::Text> itemText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Button> removeBtn;
  engine::Ref<engine::Button> addBtn;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> panel;  // "Panel"
  engine::Ref<StorageProductItem> item;   // the entry being sold
  int amountRemaning = 0;                 // the quantity chosen
  bool isShow = false;

  static constexpr int kSoundOpens = 0;
  static constexpr int kSoundAmount = 1;
  static constexpr float kPickupSpeed = 180;

  void SetContent(StorageProductItem* entry);
  // Opens the pop-up above `position`, moved as far as it takes to lie whole inside `area`
  // (the screen's list, when given) and on the screen.
  void Show(engine::Vector2 position, const engine::RectTransform* area = nullptr);
  void Hide();
  void AddAmount();
  void RemoveAmount();
  void UpdateContent();
  // Takes the chosen quantity out of the inventory and sends its price to the gold panel.
  void Sell();

  int Held() const;
  int Price() const;

  std::string ShowTag() const { return "ShowSell_" + std::to_string(GetInstanceID()); }
  std::string HideTag() const { return "HideSell_" + std::to_string(GetInstanceID()); }
};

// The list of held products, in name order, with the storage's fill.
class StorageContent : public engine::Component {
 public:
  SEABED_COMPONENT(StorageContent)
  static void Describe(engine::Fields<StorageContent>& f);

  engine::Ref<engine::RectTransform> content;   // the list container
  engine::Ref<engine::RectTransform> listArea;  // "Panel/List": where the sale pop-up stays
  engine::TemplateRef productItem;              // an entry
  engine::Ref<StorageSell> sellPanel;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Canvas> canvas;           // of its parent
  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  engine::Ref<engine::Component> storage;       // the scene's storage building (an IStorage)
  std::vector<engine::Ref<StorageProductItem>> currentItems;
  bool isShow = false;

  void SetContent();
  void ClearItems();
  void ShowContent();
  void HideContent();
  void ShowSellPanel(StorageProductItem* entry, engine::Vector2 position);
  // Hides the pop-up and rebuilds the list.
  void HideSellPanel();
  // The sell button.
  void SellProduct();
  void ItemClickEvent(StorageProductItem* entry, engine::Vector2 position);

  void Awake() override;

  std::string ShowTag() const { return "ShowContent_" + std::to_string(GetInstanceID()); }
  std::string HideTag() const { return "HideContent_" + std::to_string(GetInstanceID()); }
};

// The storage screen itself, announced to the UI controller as "Storage".
class StorageUI : public ContentUI {
 public:
  SEABED_COMPONENT(StorageUI)
  static void Describe(engine::Fields<StorageUI>& f);

  engine::Ref<engine::CanvasGroup> fullBackground;  // "FullPanel/Background"
  engine::Ref<engine::GameObject> fullPanel;        // "FullPanel/Panel"
  engine::Ref<StorageContent> content;              // "Content"

  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;

  void ShowContent(bool playSound);
  void HideContent(bool playSound);
  void ShowFullPanel();
  void HideFullPanel();
  bool FullPanelShown() const { return fullShown_; }

 private:
  bool fullShown_ = false;
};
