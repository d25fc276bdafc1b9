#pragma once
// The trade panel: the raw products on the left (a tile each, with what storage holds), the
// destinations in the middle (a card each: place, gold, time, energy) and the player's energy,
// gold and HC. The chosen product's preview shows held/needed, or a tick when storage holds
// enough; a destination's button starts the trade, or opens the buy panel (TradeProduct, one HC
// per missing unit) when storage is short. Announced to the UI controller as "Trade".
#include <string>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/event.h"
#include "trading/trade_center.h"
#include "trading/trading_panel.h"
#include "ui/product_item.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class TradeProductItem : public ProductItem {
 public:
  SEABED_COMPONENT(TradeProductItem)
  static void Describe(engine::Fields<TradeProductItem>& f);

  engine::Event<TradeProductItem&> OnSelected;
  engine::Ref<engine::Image> image;        // the tile's picture
  engine::Ref<engine::GameObject> border;  // "Border"
  bool selected = false;

  // The tile's button.
  void Select();
  void Unselect();
  static constexpr int kSoundSelect = 13;
  // What the tutorial's trade step asks to hold of a product (a trade takes as many).
  static constexpr int kTutorialAmount = 10;
};

class TradeItem : public engine::Component {
 public:
  SEABED_COMPONENT(TradeItem)
  static void Describe(engine::Fields<TradeItem>& f);

  engine::Event<const TradeElement&> OnTrade;
  engine::Ref<engine::Text> placeText;         // "Place"
  engine::Ref<engine::Text> goldAmountText;    // "Gold/Amount"
  engine::Ref<engine::Text> timeText;          // "Time/Amount"
  engine::Ref<engine::Text> energyAmountText;  // "Energy/Amount"
  const TradeElement* element = nullptr;

  void SetContent(const TradeElement& trade);
  // The card's button.
  void Trade();
};

class TradeProduct : public engine::Component {
 public:
  SEABED_COMPONENT(TradeProduct)
  static void Describe(engine::Fields<TradeProduct>& f);

  engine::TemplateRef productItem;
  engine::Ref<engine::GameObject> content;      // "Panel/Items"
  engine::Ref<engine::Text> moneyAmountText;    // "Panel/BuyBtn/Text"
  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  engine::Ref<TradeCenter> center;
  engine::Ref<TradeProductItem> selectProduct;
  std::vector<engine::Ref<engine::GameObject>> selectedItems;
  int amount = 0;      // the price in HC: one a missing unit
  int tempAmount = 0;  // the missing units that fit into storage
  bool isShow = false;

  void ShowContent(TradeCenter* tradeCenter, TradeProductItem* tile);
  void HideContent();
  void SetProducts(TradeCenter* tradeCenter);
  void ClearItems();
  void Buy();
};

class TradeUI : public TradingPanel {
 public:
  SEABED_COMPONENT(TradeUI)
  static void Describe(engine::Fields<TradeUI>& f);

  engine::TemplateRef productItem;
  engine::TemplateRef tradeItem;
  engine::Ref<engine::GameObject> productsContent;  // "Content/Panel/Products/Items"
  engine::Ref<engine::GameObject> centerContent;    // "Content/Panel/Center/Items"
  engine::Ref<engine::Text> energyText;
  engine::Ref<engine::Text> goldText;
  engine::Ref<engine::Text> hcText;
  engine::Ref<engine::Text> privewAmountText;  // "Content/Panel/Products/Preview/Amount"
  engine::Ref<engine::Image> previewIcon;      // "Content/Panel/Products/Preview/Icon"
  engine::Ref<engine::GameObject> tickIcon;    // "Content/Panel/Products/Preview/Tick"
  std::vector<engine::Ref<TradeItem>> tradeItems;
  std::vector<engine::Ref<TradeProductItem>> productItems;
  engine::Ref<TradeProductItem> selectedProduct;
  engine::Ref<TradeProduct> productUI;  // "Product"
  engine::Ref<TradeCenter> tradeCenter;
  engine::Ref<engine::CanvasGroup> background;  // "Content/Background"
  engine::Ref<engine::RectTransform> products;  // "Content/Panel/Products"
  engine::Ref<engine::RectTransform> center;    // "Content/Panel/Center"

  static constexpr const char* kEventName = "Trade";
  static constexpr int kSoundTrade = 21;

  void Show();
  void Hide(bool tutorial);
  void ResetSelected();
  void SetProducts();
  void SetTrades();
  void SetContent();
  void ClearContent();
  void ProductSelectEvent(TradeProductItem& item);
  void TradeEvent(const TradeElement& element);

 private:
  TradeCenter* Center();
};
