#pragma once
// The always-present layer over the world: the two top bars with the resource panels, the
// bottom bar with the main buttons, the order-reward strip, the order badge, and the three
// pop-ups telling that something is short (generic, gold, HC), which every spending part opens
// when the player cannot pay. Only one of the three pop-ups is open at a time.
#include "core/wallet.h"
#include "platform/component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

class HUD : public engine::Component {
 public:
  SEABED_COMPONENT(HUD)
  static void Describe(engine::Fields<HUD>& f);

  engine::Ref<engine::RectTransform> leftTopPanel;    // "SafeAreaFilter/LeftTopPanel"
  engine::Ref<engine::RectTransform> rightTopPanel;   // "Panel/RightTopPanel"
  engine::Ref<engine::RectTransform> bottomPanel;     // "Panel/BottomPanel"
  engine::Ref<engine::RectTransform> rewardPanel;     // "Panel/RewardPanel"
  engine::Ref<engine::RectTransform> orderPopupView;  // "Panel/BottomPanel/RightPanel/OrderBtn/Popup"
  engine::Ref<engine::Slider> rewardBar;              // the reward panel's "Content/Bar"
  engine::Ref<engine::Text> rewardAmountText;         // the bar's "Amount"
  engine::Ref<engine::Text> orderAmountText;          // the badge's "Amount"
  engine::Ref<engine::GameObject> enoughContent;      // "Panel/NotEnoughPanel"
  engine::Ref<engine::GameObject> enoughGoldContent;  // "Panel/NotEnoughGoldPanel"
  engine::Ref<engine::GameObject> enoughHcContent;    // "Panel/NotEnoughHCPanel"
  engine::Ref<engine::GameObject> enoughPanel;        // each one's "Panel"
  engine::Ref<engine::GameObject> enoughGoldPanel;
  engine::Ref<engine::GameObject> enoughHcPanel;
  engine::Ref<engine::CanvasGroup> enoughBackground;  // each one's "Background"
  engine::Ref<engine::CanvasGroup> enoughGoldBackground;
  engine::Ref<engine::CanvasGroup> enoughHcBackground;
  // One flag for the three pop-ups.
  bool showEnoughPanel = false;

  // Not-enough pop-ups.
  void ShowEnoughPanel();
  void ShowEnoughGoldPanel();
  void ShowEnoughHCPanel();
  void HideEnoughPanel();
  void HideEnoughGoldPanel();
  void HideEnoughHCPanel();
  // Hides the not-enough notice that is shown; false when none is.
  bool CloseShownPopup();

  // The order badge: hidden, and shown with the amount when there is one.
  void SetOrderAmount(int amount);
  // The order-reward strip: slides in showing amount/max, fills to amount + 1 and slides away.
  void ShowRewardPanel(int amount, int max);
  void RewardSetContent(int amount, int max);
  void HideRewardPanel();

  // The bars, moved in and out as full panels open and close.
  void ShowBottomPanel();
  void HideBottomPanel();
  void ShowTopPanel();
  void HideTopPanel();

  // The bottom bar's buttons.
  void ShowSettingsUI();
  void ShowStoreUI();
  void ShowOrderUI();
  // The resource panels' plus buttons: the currency packs of HC, gold and energy, or with the
  // developer's tools on (GameManager::developerTools) a free +50 HC, +500 gold, +20 energy.
  void AddCash();
  void AddGold();
  void AddEnergy();

  static constexpr int kDeveloperHC = 50;
  static constexpr int kDeveloperGold = 500;
  static constexpr int kDeveloperEnergy = 20;

 private:
  void PlusButton(Resource resource, int developerGrant);
  void ShowPopup(engine::GameObject* content, engine::GameObject* panel, engine::CanvasGroup* background);
  void HidePopup(engine::GameObject* content, engine::GameObject* panel, engine::CanvasGroup* background);
};
