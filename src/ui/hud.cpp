/*
 * Drives the main screen's bars, not-enough notices, order badge, reward strip and buttons. The
 * three notices share the flag showEnoughPanel, set when one opens and cleared when its closing
 * ends, so they never overlap. The reward strip runs as a chain: ShowRewardPanel slides it in,
 * RewardSetContent fills the bar, and the end of that fill schedules HideRewardPanel. Buttons
 * consult the tutorial hooks where a step may forbid them and then fetch their screen from
 * UIController.
 */
#include "ui/hud.h"

#include <string>

#include "core/game_manager.h"
#include "core/hooks.h"
#include "core/wallet.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/screens.h"
#include "ui/settings_ui.h"
#include "ui/ui_controller.h"

namespace {
constexpr int kSoundPopupOpens = 10;
constexpr int kSoundPopupCloses = 8;
// The fade and the scale of a notice share this length, which is why HidePopup may wait for just
// one of them.
constexpr float kPopupSeconds = 0.3f;
constexpr float kBarSeconds = 0.25f;
constexpr float kRewardSlideSeconds = 0.5f;

}  // namespace

void HUD::Describe(engine::Fields<HUD>& f) {
  f.part("leftTopPanel", &HUD::leftTopPanel, "SafeAreaFilter/LeftTopPanel");
  f.part("rightTopPanel", &HUD::rightTopPanel, "Panel/RightTopPanel");
  f.part("bottomPanel", &HUD::bottomPanel, "Panel/BottomPanel");
  f.part("rewardPanel", &HUD::rewardPanel, "Panel/RewardPanel");
  f.part("orderPopupView", &HUD::orderPopupView, "Panel/BottomPanel/RightPanel/OrderBtn/Popup");
  f.part("rewardBar", &HUD::rewardBar, "Panel/RewardPanel/Content/Bar");
  f.part("rewardAmountText", &HUD::rewardAmountText, "Panel/RewardPanel/Content/Bar/Amount");
  f.part("orderAmountText", &HUD::orderAmountText, "Panel/BottomPanel/RightPanel/OrderBtn/Popup/Amount");
  f.part("enoughContent", &HUD::enoughContent, "Panel/NotEnoughPanel");
  f.part("enoughGoldContent", &HUD::enoughGoldContent, "Panel/NotEnoughGoldPanel");
  f.part("enoughHcContent", &HUD::enoughHcContent, "Panel/NotEnoughHCPanel");
  f.part("enoughPanel", &HUD::enoughPanel, "Panel/NotEnoughPanel/Panel");
  f.part("enoughGoldPanel", &HUD::enoughGoldPanel, "Panel/NotEnoughGoldPanel/Panel");
  f.part("enoughHcPanel", &HUD::enoughHcPanel, "Panel/NotEnoughHCPanel/Panel");
  f.part("enoughBackground", &HUD::enoughBackground, "Panel/NotEnoughPanel/Background");
  f.part("enoughGoldBackground", &HUD::enoughGoldBackground, "Panel/NotEnoughGoldPanel/Background");
  f.part("enoughHcBackground", &HUD::enoughHcBackground, "Panel/NotEnoughHCPanel/Background");
  f.property("showEnoughPanel", [](const HUD& h) { return h.showEnoughPanel; });
  // Read back from the label, so this reports the text last written there, or an empty string
  // without a label.
  f.property("orderAmount",
             [](const HUD& h) { return h.orderAmountText ? h.orderAmountText->text : std::string(); });
  f.property("rewardAmount",
             [](const HUD& h) { return h.rewardAmountText ? h.rewardAmountText->text : std::string(); });
  f.method("ShowEnoughPanel", &HUD::ShowEnoughPanel);
  f.method("ShowEnoughGoldPanel", &HUD::ShowEnoughGoldPanel);
  f.method("ShowEnoughHCPanel", &HUD::ShowEnoughHCPanel);
  f.method("HideEnoughPanel", &HUD::HideEnoughPanel);
  f.method("HideEnoughGoldPanel", &HUD::HideEnoughGoldPanel);
  f.method("HideEnoughHCPanel", &HUD::HideEnoughHCPanel);
  f.method("SetOrderAmount", &HUD::SetOrderAmount);
  f.method("HideRewardPanel", &HUD::HideRewardPanel);
  f.method("ShowBottomPanel", &HUD::ShowBottomPanel);
  f.method("HideBottomPanel", &HUD::HideBottomPanel);
  f.method("ShowTopPanel", &HUD::ShowTopPanel);
  f.method("HideTopPanel", &HUD::HideTopPanel);
  f.method("ShowStoreUI", &HUD::ShowStoreUI);
  f.method("ShowSettingsUI", &HUD::ShowSettingsUI);
  f.method("ShowOrderUI", &HUD::ShowOrderUI);
  f.method("AddCash", &HUD::AddCash);
  f.method("AddGold", &HUD::AddGold);
  f.method("AddEnergy", &HUD::AddEnergy);
}

// Not-enough pop-ups -----------------------------------------------------------------------------

void HUD::ShowPopup(engine::GameObject* content, engine::GameObject* panel, engine::CanvasGroup* background) {
  // A request made while any notice is open or still closing is dropped, not queued. With the gold
  // notice up, a call for the HC one changes nothing and makes no sound.
  if (showEnoughPanel) return;
  UIController::Sound(world(), kSoundPopupOpens);
  showEnoughPanel = true;
  // The notice goes over whatever asked for it (a dialog, a screen), so its close button is the
  // one under the finger and closes the notice alone.
  UIController* ui = UIController::Of(world());
  engine::Canvas* layer = content ? content->GetComponent<engine::Canvas>() : nullptr;
  // Needs a Canvas on the content object itself; without one, or without a controller, the sorting
  // order stays as it is. If the topmost order is 40, the notice gets 41.
  if (layer && ui) layer->sortingOrder = ui->TopSortingOrder() + 1;
  if (content) content->SetActive(true);
  // After an earlier HidePopup the alpha and the scale stand at 0, so these tweens bring the
  // notice back from there.
  if (background) engine::TweenAlpha(*background, 1, kPopupSeconds)->SetEase(engine::Ease::Linear);
  if (panel) engine::ScaleTo(panel->transform, 1.0f, kPopupSeconds)->SetEase(engine::Ease::OutBack);
}

void HUD::HidePopup(engine::GameObject* content, engine::GameObject* panel, engine::CanvasGroup* background) {
  // The flag tells that some notice is open but not which, so the caller has to pass the parts of
  // the one that was shown.
  if (!showEnoughPanel) return;
  UIController::Sound(world(), kSoundPopupCloses);
  // The HUD or the notice may be destroyed before the tween ends, so the callback holds Refs to
  // both and tests each before use.
  engine::Ref<HUD> self = this;
  engine::Ref<engine::GameObject> shown = content;
  auto closed = [self, shown] {
    if (!self) return;
    // Cleared only now, at the end of the closing, so no other notice can open while this one is
    // still shrinking.
    self->showEnoughPanel = false;
    if (engine::GameObject* c = shown.get()) c->SetActive(false);
  };
  engine::TweenPtr last;
  if (background) last = engine::TweenAlpha(*background, 0, kPopupSeconds);
  if (last) last->SetEase(engine::Ease::Linear);
  if (panel) {
    // Takes over from the fade as the tween to wait for, so that closed is attached once even when
    // both parts exist.
    last = engine::ScaleTo(panel->transform, 0.0f, kPopupSeconds);
    last->SetEase(engine::Ease::InBack);
  }
  if (last) {
    last->OnComplete(closed);
  } else {
    // With nothing to animate, the closing still has to finish here; otherwise the flag would stay
    // set and block every later notice.
    closed();
  }
}

void HUD::ShowEnoughPanel() {
  ShowPopup(enoughContent, enoughPanel, enoughBackground);
}
void HUD::ShowEnoughGoldPanel() {
  ShowPopup(enoughGoldContent, enoughGoldPanel, enoughGoldBackground);
}
void HUD::ShowEnoughHCPanel() {
  ShowPopup(enoughHcContent, enoughHcPanel, enoughHcBackground);
}
void HUD::HideEnoughPanel() {
  HidePopup(enoughContent, enoughPanel, enoughBackground);
}
void HUD::HideEnoughGoldPanel() {
  HidePopup(enoughGoldContent, enoughGoldPanel, enoughGoldBackground);
}
void HUD::HideEnoughHCPanel() {
  HidePopup(enoughHcContent, enoughHcPanel, enoughHcBackground);
}

// Returns whether a notice was there to close. Which one it is follows from the active content
// object, and the general notice is the fallback when neither the gold nor the HC content is
// active.
bool HUD::CloseShownPopup() {
  if (!showEnoughPanel) return false;
  if (enoughGoldContent && enoughGoldContent->activeSelf()) {
    HideEnoughGoldPanel();
  } else if (enoughHcContent && enoughHcContent->activeSelf()) {
    HideEnoughHCPanel();
  } else {
    HideEnoughPanel();
  }
  return true;
}

// Order badge and reward strip ---------------------------------------------------------------------

void HUD::SetOrderAmount(int amount) {
  engine::GameObject* badge = orderPopupView ? orderPopupView->gameObject : nullptr;
  // Hidden first, so an amount of zero or less simply leaves it that way. The label keeps its old
  // text then: after 3 and then 0, the badge is gone but orderAmount still reads "3".
  if (badge) badge->SetActive(false);
  if (amount <= 0) return;
  if (orderAmountText) orderAmountText->text = std::to_string(amount);
  if (badge) badge->SetActive(true);
}

void HUD::ShowRewardPanel(int amount, int max) {
  // The amount is the count before the new step. For 4 of 10 the label starts at "4/10" and
  // changes to "5/10" when the bar has filled.
  if (rewardAmountText) rewardAmountText->text = std::to_string(amount) + "/" + std::to_string(max);
  if (engine::RectTransform* strip = rewardPanel.get()) {
    strip->gameObject->SetActive(true);
    engine::TweenAnchoredPosition(*strip, {0, -20}, kRewardSlideSeconds)->SetEase(engine::Ease::OutBack);
  }
  RewardSetContent(amount, max);
}

void HUD::RewardSetContent(int amount, int max) {
  engine::Slider* bar = rewardBar.get();
  if (!bar) return;
  // The range is set before the value, since a slider that limits its value to its range would cut
  // 8 down to an old maximum of 5.
  bar->SetMaxValue(static_cast<float>(max));
  bar->SetValue(static_cast<float>(amount));
  engine::Ref<HUD> self = this;
  // Fills by one step in a second, starting together with the slide-in. The strip starts to leave
  // 0.7 s after that, about 1.7 s after the call, and is gone at about 2.2 s.
  engine::TweenValue(*bar, static_cast<float>(amount + 1), 1.0f)
      ->SetEase(engine::Ease::Linear)
      .OnComplete([self, amount, max] {
        if (!self) return;
        if (self->rewardAmountText)
          self->rewardAmountText->text = std::to_string(amount + 1) + "/" + std::to_string(max);
        self->Invoke(
            "HideRewardPanel", [h = self.get()] { h->HideRewardPanel(); }, 0.7f);
      });
}

void HUD::HideRewardPanel() {
  engine::RectTransform* strip = rewardPanel.get();
  if (!strip) return;
  engine::Ref<engine::GameObject> object = strip->gameObject;
  // Moves from the shown y of -20 to 220. The object is deactivated only on completion, so the
  // slide out stays visible.
  engine::TweenAnchoredPosition(*strip, {0, 220}, kRewardSlideSeconds)
      ->SetEase(engine::Ease::OutBack)
      .OnComplete([object] {
        if (engine::GameObject* o = object.get()) o->SetActive(false);
      });
}

// Bars ---------------------------------------------------------------------------------------------

void HUD::ShowBottomPanel() {
  // The bars rest at anchored (0, 0) and are hidden by an offset alone, so the scene has to anchor
  // each one with zero as its shown place. Their objects stay active while hidden.
  if (bottomPanel) engine::TweenAnchoredPosition(*bottomPanel, {0, 0}, kBarSeconds);
}
void HUD::HideBottomPanel() {
  if (bottomPanel) engine::TweenAnchoredPosition(*bottomPanel, {0, -400}, kBarSeconds);
}
void HUD::ShowTopPanel() {
  if (leftTopPanel) engine::TweenAnchoredPosition(*leftTopPanel, {0, 0}, kBarSeconds);
  if (rightTopPanel) engine::TweenAnchoredPosition(*rightTopPanel, {0, 0}, kBarSeconds);
}
void HUD::HideTopPanel() {
  // The two halves part sideways, one by -600 and the other by 600, and each moves even if the
  // other is missing.
  if (leftTopPanel) engine::TweenAnchoredPosition(*leftTopPanel, {-600, 0}, kBarSeconds);
  if (rightTopPanel) engine::TweenAnchoredPosition(*rightTopPanel, {600, 0}, kBarSeconds);
}

// Buttons ------------------------------------------------------------------------------------------

void HUD::ShowSettingsUI() {
  // Settings and orders stay shut for the whole tutorial, whereas the store button below asks
  // whether the present step permits it.
  if (GameHooks::Of(world()).tutorialRunning()) return;
  UIController* ui = UIController::Of(world());
  if (SettingsUI* settings = ui ? ui->Screen<SettingsUI>() : nullptr) settings->Show();
}

void HUD::ShowStoreUI() {
  GameHooks& hooks = GameHooks::Of(world());
  // The check and the report use the same act and object name. A refused press neither opens the
  // store nor reaches tutorialDid.
  if (!hooks.tutorialAllows(TutorialAct::ShopButton, "Store")) return;
  hooks.tutorialDid(TutorialAct::ShopButton, "Store");
  UIController* ui = UIController::Of(world());
  if (!ui) return;
  // Asks for the screen by name and interface, so the HUD needs no knowledge of the class behind
  // it. Without such a screen nothing opens.
  if (auto* store = ui->Screen<IStoreUI>("StoreUI")) {
    store->Show();
    store->SetContent();
  }
}

void HUD::ShowOrderUI() {
  if (GameHooks::Of(world()).tutorialRunning()) return;
  UIController* ui = UIController::Of(world());
  if (!ui) return;
  if (auto* orders = ui->Screen<IOrderUI>("OrderUI")) orders->ShowContent();
}

// The plus buttons of the resource panels open the currency packs of their resource; with the
// developer's tools on they hand out a fixed amount instead.
void HUD::AddCash() {
  // Cash in the method's name stands for Resource::HC here; gold has its own button below.
  PlusButton(Resource::HC, kDeveloperHC);
}
void HUD::AddGold() {
  PlusButton(Resource::Gold, kDeveloperGold);
}
void HUD::AddEnergy() {
  PlusButton(Resource::Energy, kDeveloperEnergy);
}

void HUD::PlusButton(Resource resource, int developerGrant) {
  // The grant goes straight to the wallet and the return keeps the pack screen closed. Otherwise
  // developerGrant is unused, and a press without a controller or pack screen does nothing.
  if (GameManager::DeveloperTools(world())) {
    Wallet::Of(world()).Credit(resource, developerGrant);
    return;
  }
  UIController* ui = UIController::Of(world());
  if (auto* packs = ui ? ui->Screen<IPackUI>("IAPManager") : nullptr) packs->ShowPacks(resource);
}
