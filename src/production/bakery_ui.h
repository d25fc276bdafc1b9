#pragma once
// The bakery's panel, shared by every bakery: the products the bakery offers as cards
// (BakeryProductView), each with its ingredients and level lock, and the three slots of its line
// (BakerySlotView) with the time left and the skip price of the running product. A card tapped
// shows its recipe and its produce button; ordering without the ingredients opens the
// missing-ingredients panel over it. Announced to the UI controller as "Bakery".
#include <string>
#include <vector>

#include "core/products.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/time.h"
#include "ui/content_ui.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine
class Bakery;

// One slot of the line: its product's icon over a background, and for the running slot the
// "finished" badge with the collect button.
class BakerySlotView : public engine::Component {
 public:
  SEABED_COMPONENT(BakerySlotView)
  static void Describe(engine::Fields<BakerySlotView>& f);

  engine::Ref<engine::Image> icon;           // "prodItem/Icon"
  engine::Ref<engine::Image> background;     // its own image
  engine::Ref<engine::GameObject> finished;  // "finished", on the running slot only
};

// A card: the product's icon and the amount in storage, or its lock ("Level " + its level) while
// the player's level is below it; focused, it shows the recipe (one row per ingredient: held /
// needed) and the produce button.
class BakeryProductView : public engine::Component {
 public:
  SEABED_COMPONENT(BakeryProductView)
  static void Describe(engine::Fields<BakeryProductView>& f);

  engine::TemplateRef requirementPanelObject;         // one ingredient row (a ProductItem)
  engine::Ref<engine::GameObject> infoPanel;          // "info-panel"
  engine::Ref<engine::Button> buyButton;              // "produce-button"
  engine::Ref<engine::Text> infoTitle;                // "info-panel/title"
  engine::Ref<engine::GameObject> requirementHolder;  // "info-panel/req-holder"
  engine::Ref<engine::Button> button;                 // the card itself
  engine::Ref<engine::Image> icon;                    // "icon"
  engine::Ref<engine::Text> amount;                   // "amount"
  engine::Ref<engine::GameObject> locked;             // "locked"
  engine::Ref<engine::Image> lockedIcon;              // "locked/icon"
  engine::Ref<engine::Text> lockedText;               // "locked/Text"
  bool isFocused = false;
  std::string productName;
  std::vector<engine::Ref<engine::GameObject>> rows;

  static constexpr float kFocusSeconds = 0.3f;
  static constexpr float kFocusedScale = 1.1f;

  void SetupView(const Products::ProcessedProduct& product);
  // Hides the card (a bakery offering fewer products than there are cards).
  void Clear();
  void Focus();
  void Defocus();

  std::string FocusTag() const { return "CardFocus_" + std::to_string(GetInstanceID()); }
};

class BakeryUI : public ContentUI {
 public:
  SEABED_COMPONENT(BakeryUI)
  static void Describe(engine::Fields<BakeryUI>& f);

  engine::SpriteRef productionDefaultSprite;             // the running slot's icon when idle
  engine::SpriteRef qdDefaultSprite;                     // a queued slot's icon when empty
  std::vector<engine::Ref<BakerySlotView>> productions;  // running first
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> enoughContent;      // "EnoughPanel"
  engine::Ref<engine::GameObject> enoughPanel;        // "EnoughPanel/Panel"
  engine::Ref<engine::CanvasGroup> enoughBackground;  // "EnoughPanel/Background"
  engine::Ref<engine::Button> speedUpPanel;           // the skip button
  engine::Ref<engine::Text> speedUpText;              // its price
  std::vector<engine::Ref<BakeryProductView>> productsView;
  engine::SpriteRef productionIdleIcon;      // the running slot's background, idle or busy
  engine::SpriteRef productionCompleteIcon;  // the same, with a product ready
  bool showEnoughPanel = false;
  engine::Ref<engine::CanvasGroup> background;  // "Content/Background"
  engine::Ref<engine::GameObject> panel;        // "Content/Panel"
  engine::Ref<::Bakery> currentBakery;

  ::Bakery* CurrentBakery() const { return currentBakery.get(); }

  static constexpr int kSoundOpens = 12;
  static constexpr int kSoundCloses = 5;

  // Opens for `bakery`; refused while the camera may not move, another panel holds it, or shown.
  void Show(::Bakery* bakery);
  void Hide();
  void SetContent(::Bakery* bakery);
  // The running product's time left and skip price.
  void SetTime(engine::TimeSpan time, int seconds);
  // `changed` finished or moved its line: the panel follows it if it is shown.
  void Refresh(::Bakery& changed);
  // A card tapped: focused, or defocused on a second tap; the others are defocused.
  void FocusProduct(int id);
  // A card's produce button.
  void ProcessProduct(int id);
  // The collect button, then the panel closes.
  void TryCollect();
  // The speed-up button.
  void TryHC();
  void ShowEnoughPanel();
  void HideEnoughPanel();

  void Awake() override;

 private:
  void SetSlot(int slot, const engine::SpriteRef& sprite);
  void DefocusAll();
};
