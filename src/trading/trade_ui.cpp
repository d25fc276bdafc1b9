/*
 * Builds the trade panel's tiles and cards from the product catalogue and the destination list,
 * and turns taps on them into a trade or a purchase. ResetSelected throws the old rows away and
 * makes new ones when the panel opens and after a purchase, so a tile's amount dates from the last
 * rebuild. A tile reports its tap to TradeUI::ProductSelectEvent, which changes selectedProduct; a
 * card reports to TradeEvent, which passes that product to TradeCenter::Trade or, when storage is
 * short, to TradeProduct. Buying brings the products in but starts no trade: the player taps a
 * card again.
 */
#include "trading/trade_ui.h"

#include <algorithm>
#include <limits>

#include "core/extensions.h"
#include "core/hooks.h"
#include "core/inventory.h"
#include "core/products.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "production/production_common.h"
#include "trading/orders.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"
#include "world/select_controller.h"

// TradeProductItem ---------------------------------------------------------------------------------

void TradeProductItem::Describe(engine::Fields<TradeProductItem>& f) {
  ProductItem::DescribeBase(f);
  f.add("image", &TradeProductItem::image);
  f.part("border", &TradeProductItem::border, "Border");
  f.property("selected", [](const TradeProductItem& t) { return t.selected; });
  f.method("Select", &TradeProductItem::Select);
}

void TradeProductItem::Select() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::ChooseTradeProduct, gameObject->name)) return;
  // The tutorial counts a product there is enough of for a trade.
  if (Amount >= kTutorialAmount) hooks.tutorialDid(TutorialAct::ChooseTradeProduct, gameObject->name);
  UIController::Sound(world(), kSoundSelect);
  // The listener, TradeUI::ProductSelectEvent, unselects the panel's tiles, this one included, so
  // the highlight has to be set after the event; the other way round the tapped tile would end up
  // looking unchosen.
  OnSelected(*this);
  selected = true;
  if (image) image->color = {0.8f, 0.8f, 0.8f, 1};
  if (border) border->SetActive(true);
}

void TradeProductItem::Unselect() {
  selected = false;
  if (image) image->color = engine::Color::white();
  if (border) border->SetActive(false);
}

// TradeItem ----------------------------------------------------------------------------------------

void TradeItem::Describe(engine::Fields<TradeItem>& f) {
  f.part("placeText", &TradeItem::placeText, "Place");
  f.part("goldAmountText", &TradeItem::goldAmountText, "Gold/Amount");
  f.part("timeText", &TradeItem::timeText, "Time/Amount");
  f.part("energyAmountText", &TradeItem::energyAmountText, "Energy/Amount");
  f.property("place", [](const TradeItem& t) { return t.element ? t.element->Place : std::string(); });
  f.method("Trade", &TradeItem::Trade);
}

void TradeItem::SetContent(const TradeElement& trade) {
  // Points into the TradesController's list and owns nothing: adding or removing destinations
  // while cards exist could leave this pointer dangling.
  element = &trade;
  if (placeText) placeText->text = trade.Place;
  if (goldAmountText) goldAmountText->text = std::to_string(trade.Gold);
  if (timeText)
    timeText->text = Extensions::ConvertTimeToStringV2(engine::TimeSpan::FromSeconds(trade.TotalSeconds));
  if (energyAmountText) energyAmountText->text = std::to_string(trade.Price);
}

void TradeItem::Trade() {
  if (!element) return;
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::Trade, gameObject->name)) return;
  // The tutorial counts the trade when the rocket leaves (TradeCenter::Trade), not the tap: a
  // tap that opens the shortfall panel or finds too little energy trades nothing.
  OnTrade(*element);
}

// TradeProduct -------------------------------------------------------------------------------------

void TradeProduct::Describe(engine::Fields<TradeProduct>& f) {
  f.add("productItem", &TradeProduct::productItem);
  f.part("content", &TradeProduct::content, "Panel/Items");
  f.part("moneyAmountText", &TradeProduct::moneyAmountText, "Panel/BuyBtn/Text");
  f.part("background", &TradeProduct::background, "Background");
  f.part("panel", &TradeProduct::panel, "Panel");
  f.property("amount", [](const TradeProduct& p) { return p.amount; });
  f.property("isShow", [](const TradeProduct& p) { return p.isShow; });
  f.method("HideContent", &TradeProduct::HideContent);
  f.method("Buy", &TradeProduct::Buy);
}

void TradeProduct::ShowContent(TradeCenter* tradeCenter, TradeProductItem* tile) {
  if (isShow) return;
  center = tradeCenter;
  selectProduct = tile;
  SetProducts(tradeCenter);
  isShow = true;
  OpenBuyPanel(*this, background.get(), panel.get());
}

void TradeProduct::HideContent() {
  if (!isShow) return;
  center = nullptr;
  selectProduct = nullptr;
  isShow = false;
  CloseBuyPanel(*this, background.get(), panel.get());
}

void TradeProduct::ClearItems() {
  for (const auto& row : selectedItems) {
    if (row) world().Destroy(row.get());
  }
  selectedItems.clear();
}

void TradeProduct::SetProducts(TradeCenter* tradeCenter) {
  const TradeProductItem* tile = selectProduct.get();
  if (!tile || !tradeCenter) return;
  ClearItems();
  // The gap to a full load, never below 0: with 10 needed and 7 held, missing is 3; with 12 held
  // it is 0.
  const int missing = std::max(tradeCenter->ProductAmount() - HeldAmount(world(), tile->Name), 0);
  std::string error;
  engine::GameObject* copy = content ? world().Instantiate(productItem.name, content.get(), &error) : nullptr;
  if (ProductItem* row = copy ? copy->GetComponent<ProductItem>() : nullptr) {
    row->SetContent(tile->Name, missing);
    selectedItems.emplace_back(copy);
  } else if (copy) {
    world().Destroy(copy);
  }
  amount = missing;
  tempAmount = missing;
  Inventory* inventory = world().Service<Inventory>();
  // tempAmount is the part of the gap that storage can still take: with 3 missing, a capacity of
  // 50 and 48 stored it is min(3, 2) = 2, and Buy then turns to the storage panel. Without a
  // storage to ask it stays equal to amount, so Buy sees no shortage of room.
  if (IStorage* storage = inventory ? inventory->storage() : nullptr)
    tempAmount = std::min(tempAmount, std::max(storage->Capacity() - storage->Count(), 0));
  if (moneyAmountText) moneyAmountText->text = std::to_string(amount) + " BUY";
}

void TradeProduct::Buy() {
  TradeProductItem* tile = selectProduct.get();
  if (!tile) return;
  TradeUI* ui = GetComponentInParent<TradeUI>();
  // There is no part purchase: unless the whole gap fits, no HC is spent and the player is led to
  // the storage panel instead.
  if (tempAmount < amount) {
    if (ui) ui->Hide(true);
    isShow = false;
    gameObject->SetActive(false);
    if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
    UIController* controller = UIController::Of(world());
    if (StorageUI* storage = controller ? controller->Screen<StorageUI>() : nullptr) storage->ShowFullPanel();
    return;
  }
  // The HC paid and the products bought are saved as one action.
  RecordAction purchase(world());
  // amount is both price and count: for 3 missing units, 3 HC are spent and 3 units added. Spend
  // comes first, so a refusal adds nothing.
  if (!Wallet::Of(world()).Spend(Resource::HC, amount)) {
    if (ui) ui->ShowEnoughHCPanel();
    return;
  }
  if (Inventory* inventory = world().Service<Inventory>()) inventory->AddItem(tile->Name, amount);
  HideContent();
  // ResetSelected destroys the tiles, including the one that tile points to, so it comes after the
  // last use of tile->Name and after HideContent has dropped its reference. It also moves the
  // choice back to the first tile.
  if (ui) ui->ResetSelected();
}

// TradeUI ------------------------------------------------------------------------------------------

void TradeUI::Describe(engine::Fields<TradeUI>& f) {
  ContentUI::DescribeBase(f);
  TradingPanel::DescribeShortages(f);
  f.add("productItem", &TradeUI::productItem);
  f.add("tradeItem", &TradeUI::tradeItem);
  f.part("productsContent", &TradeUI::productsContent, "Content/Panel/Products/Items");
  f.part("centerContent", &TradeUI::centerContent, "Content/Panel/Center/Items");
  f.part("energyText", &TradeUI::energyText, "Content/Panel/Center/Balances/Energy/Amount");
  f.part("goldText", &TradeUI::goldText, "Content/Panel/Center/Balances/Gold/Amount");
  f.part("hcText", &TradeUI::hcText, "Content/Panel/Center/Balances/HC/Amount");
  f.part("privewAmountText", &TradeUI::privewAmountText, "Content/Panel/Products/Preview/Amount");
  f.part("previewIcon", &TradeUI::previewIcon, "Content/Panel/Products/Preview/Icon");
  f.part("tickIcon", &TradeUI::tickIcon, "Content/Panel/Products/Preview/Tick");
  f.part("productUI", &TradeUI::productUI, "Product");
  f.part("background", &TradeUI::background, "Content/Background");
  f.part("products", &TradeUI::products, "Content/Panel/Products");
  f.part("center", &TradeUI::center, "Content/Panel/Center");
  f.property("selectedProduct", [](const TradeUI& u) { return u.selectedProduct; });
  f.property("preview",
             [](const TradeUI& u) { return u.privewAmountText ? u.privewAmountText->text : std::string(); });
  f.method("Show", &TradeUI::Show);
  f.method("Hide", &TradeUI::Hide);
  f.method("ShowEnoughPanel", &TradingPanel::ShowEnoughPanel);
  f.method("HideEnoughPanel", &TradingPanel::HideEnoughPanel);
  f.method("ShowEnoughHCPanel", &TradingPanel::ShowEnoughHCPanel);
  f.method("HideEnoughHCPanel", &TradingPanel::HideEnoughHCPanel);
}

TradeCenter* TradeUI::Center() {
  // Looked up on first use and kept; an emptied Ref leads to a new search. The result can still be
  // null, which the callers check.
  if (!tradeCenter) tradeCenter = world().FindObjectOfType<TradeCenter>();
  return tradeCenter.get();
}

void TradeUI::Show() {
  if (isShow()) return;
  ResetSelected();
  UIController::Sound(world(), kSoundOpens);
  SlideIn(background.get(), products.get(), center.get(), kEventName);
}

void TradeUI::Hide(bool tutorial) {
  GameHooks& hooks = GameHooks::Of(world());
  // With tutorial true, as in TradeProduct::Buy, the tutorial can hold the panel open.
  // TradeCenter::Trade passes false because the trade is already paid for and the panel has to
  // close.
  if (tutorial && !hooks.tutorialAllows(TutorialAct::ClosePanel, kEventName)) return;
  if (!isShow()) return;
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  UIController::Sound(world(), kSoundCloses);
  SlideOut(background.get(), products.get(), {-700, 0}, center.get(), {1550, 0}, 0.2f, 0.2f, kEventName);
}

void TradeUI::ResetSelected() {
  for (const auto& tile : productItems) {
    if (tile) tile->Unselect();
  }
  // The order matters: the old tile is let go before ClearContent destroys it, SetProducts picks a
  // new one, and SetContent reads that choice for the preview, so it runs last. With no tile made,
  // selectedProduct stays null and SetContent refreshes just the balances.
  selectedProduct = nullptr;
  ClearContent();
  SetProducts();
  SetTrades();
  SetContent();
}

void TradeUI::ClearContent() {
  for (const auto& tile : productItems) {
    if (tile) world().Destroy(tile->gameObject);
  }
  for (const auto& card : tradeItems) {
    if (card) world().Destroy(card->gameObject);
  }
  productItems.clear();
  tradeItems.clear();
}

void TradeUI::SetProducts() {
  const Products* catalogue = world().Service<Products>();
  if (!catalogue || !productsContent) return;
  for (const Products::Product& p : catalogue->products) {
    std::string error;
    engine::GameObject* copy = world().Instantiate(productItem.name, productsContent.get(), &error);
    TradeProductItem* tile = copy ? copy->GetComponent<TradeProductItem>() : nullptr;
    if (!tile) {
      engine::Log::Line("TradeUI: cannot make a product tile from \"" + productItem.name + "\": " + error);
      if (copy) world().Destroy(copy);
      continue;
    }
    tile->SetContent(p.Name, HeldAmount(world(), p.Name));
    tile->OnSelected.Add(
        this, [this](TradeProductItem& t) { ProductSelectEvent(t); }, "ProductSelectEvent");
    productItems.emplace_back(tile);
  }
  if (!productItems.empty()) {
    // The first tile starts chosen (as its button would, without the click).
    TradeProductItem* first = productItems.front().get();
    // Set directly instead of through Select, which would also ask and inform the tutorial, play
    // the sound and raise OnSelected while the panel is still being built.
    selectedProduct = first;
    first->selected = true;
    if (first->image) first->image->color = {0.8f, 0.8f, 0.8f, 1};
    if (first->border) first->border->SetActive(true);
  }
}

void TradeUI::SetTrades() {
  const TradesController* controller = world().Service<TradesController>();
  if (!controller || !centerContent) return;
  for (const TradeElement& element : controller->Trades()) {
    std::string error;
    engine::GameObject* copy = world().Instantiate(tradeItem.name, centerContent.get(), &error);
    TradeItem* card = copy ? copy->GetComponent<TradeItem>() : nullptr;
    if (!card) {
      engine::Log::Line("TradeUI: cannot make a destination card from \"" + tradeItem.name + "\": " + error);
      if (copy) world().Destroy(copy);
      continue;
    }
    // The card keeps the address of element, so the loop has to run over the controller's own list
    // by reference; a copy would be gone after this pass.
    card->SetContent(element);
    card->OnTrade.Add(
        this, [this](const TradeElement& e) { TradeEvent(e); }, "TradeEvent");
    tradeItems.emplace_back(card);
  }
}

void TradeUI::SetContent() {
  const Wallet& wallet = Wallet::Of(world());
  if (energyText) energyText->text = std::to_string(wallet.Balance(Resource::Energy));
  if (goldText) goldText->text = std::to_string(wallet.Balance(Resource::Gold));
  if (hcText) hcText->text = std::to_string(wallet.Balance(Resource::HC));
  const TradeProductItem* tile = selectedProduct.get();
  TradeCenter* tc = Center();
  // The balances above are shown even without a chosen tile or a center; the preview needs both.
  if (!tile || !tc) return;
  if (previewIcon && tile->icon) previewIcon->sprite = tile->icon->sprite;
  // With 7 of 10 held, the text "7/10" shows and the tick is hidden; from 10 on they change
  // places. The text is filled in even while hidden, and the preview property reads it from there.
  const bool enough = tile->Amount >= tc->ProductAmount();
  if (tickIcon) tickIcon->SetActive(enough);
  if (privewAmountText) {
    privewAmountText->gameObject->SetActive(!enough);
    privewAmountText->text = std::to_string(tile->Amount) + "/" + std::to_string(tc->ProductAmount());
  }
}

void TradeUI::ProductSelectEvent(TradeProductItem& item) {
  for (const auto& tile : productItems) {
    if (tile) tile->Unselect();
  }
  selectedProduct = &item;
  // Refreshes the preview and the balances without a rebuild, so the tiles, the tapped one among
  // them, stay alive while the event is still running.
  SetContent();
}

void TradeUI::TradeEvent(const TradeElement& element) {
  TradeProductItem* tile = selectedProduct.get();
  TradeCenter* tc = Center();
  if (!tile || !tc) return;
  // Storage is asked here rather than the tile's Amount, which may be out of date by now. A
  // shortage opens the buy panel and ends the tap without a trade.
  if (HeldAmount(world(), tile->Name) < tc->ProductAmount()) {
    if (productUI) productUI->ShowContent(tc, tile);
    return;
  }
  UIController::Sound(world(), kSoundTrade);
  // Trade makes its own checks and can still refuse, for example for too little energy, so the
  // sound marks the attempt and not a launch.
  tc->Trade(element, tile->Name);
}
