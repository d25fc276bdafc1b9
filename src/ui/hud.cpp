#include "ui/hud.h"

#include <string>

#include "core/hooks.h"
#include "core/player_manager.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/parts.h"
#include "ui/screens.h"
#include "ui/ui_controller.h"

namespace {
constexpr int kSoundPopupOpens = 10;
constexpr int kSoundPopupCloses = 8;
constexpr float kPopupSeconds = 0.3f;
constexpr float kBarSeconds = 0.25f;
constexpr float kRewardSlideSeconds = 0.5f;

}  // namespace

void HUD::Describe(engine::Fields<HUD>& f) {
  f.property("showEnoughPanel", [](const HUD& h) { return h.showEnoughPanel; });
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
  f.method("ShowOrderUI", &HUD::ShowOrderUI);
  f.method("AddCash", &HUD::AddCash);
  f.method("AddGold", &HUD::AddGold);
  f.method("AddEnergy", &HUD::AddEnergy);
}

void HUD::Awake() {
  const engine::GameObject& hud = *gameObject;
  leftTopPanel = FindPart<engine::RectTransform>(hud, "SafeAreaFilter/LeftTopPanel");
  rightTopPanel = FindPart<engine::RectTransform>(hud, "Panel/RightTopPanel");
  bottomPanel = FindPart<engine::RectTransform>(hud, "Panel/BottomPanel");
  rewardPanel = FindPart<engine::RectTransform>(hud, "Panel/RewardPanel");
  orderPopupView = FindPart<engine::RectTransform>(hud, "Panel/BottomPanel/RightPanel/OrderBtn/Popup");
  rewardBar = FindPart<engine::Slider>(hud, "Panel/RewardPanel/Content/Bar");
  rewardAmountText = FindPart<engine::Text>(hud, "Panel/RewardPanel/Content/Bar/Amount");
  orderAmountText = FindPart<engine::Text>(hud, "Panel/BottomPanel/RightPanel/OrderBtn/Popup/Amount");
  enoughContent = hud.Find("Panel/NotEnoughPanel");
  enoughGoldContent = hud.Find("Panel/NotEnoughGoldPanel");
  enoughHcContent = hud.Find("Panel/NotEnoughHCPanel");
  enoughPanel = hud.Find("Panel/NotEnoughPanel/Panel");
  enoughGoldPanel = hud.Find("Panel/NotEnoughGoldPanel/Panel");
  enoughHcPanel = hud.Find("Panel/NotEnoughHCPanel/Panel");
  enoughBackground = FindPart<engine::CanvasGroup>(hud, "Panel/NotEnoughPanel/Background");
  enoughGoldBackground = FindPart<engine::CanvasGroup>(hud, "Panel/NotEnoughGoldPanel/Background");
  enoughHcBackground = FindPart<engine::CanvasGroup>(hud, "Panel/NotEnoughHCPanel/Background");
}

// Not-enough pop-ups -----------------------------------------------------------------------------

void HUD::ShowPopup(engine::GameObject* content, engine::GameObject* panel, engine::CanvasGroup* background) {
  if (showEnoughPanel) return;
  UIController::Sound(kSoundPopupOpens);
  showEnoughPanel = true;
  // The notice goes over whatever asked for it (a dialog, a screen), so its close button is the
  // one under the finger and closes the notice alone.
  UIController* ui = UIController::Current();
  engine::Canvas* layer = content ? content->GetComponent<engine::Canvas>() : nullptr;
  if (layer && ui) layer->sortingOrder = ui->TopSortingOrder() + 1;
  if (content) content->SetActive(true);
  if (background) engine::TweenAlpha(*background, 1, kPopupSeconds)->SetEase(engine::Ease::Linear);
  if (panel) engine::ScaleTo(panel->transform, 1.0f, kPopupSeconds)->SetEase(engine::Ease::OutBack);
}

void HUD::HidePopup(engine::GameObject* content, engine::GameObject* panel, engine::CanvasGroup* background) {
  if (!showEnoughPanel) return;
  UIController::Sound(kSoundPopupCloses);
  engine::Ref<HUD> self = this;
  engine::Ref<engine::GameObject> shown = content;
  auto closed = [self, shown] {
    if (!self) return;
    self->showEnoughPanel = false;
    if (engine::GameObject* c = shown.get()) c->SetActive(false);
  };
  engine::TweenPtr last;
  if (background) last = engine::TweenAlpha(*background, 0, kPopupSeconds);
  if (last) last->SetEase(engine::Ease::Linear);
  if (panel) {
    last = engine::ScaleTo(panel->transform, 0.0f, kPopupSeconds);
    last->SetEase(engine::Ease::InBack);
  }
  if (last) {
    last->OnComplete(closed);
  } else {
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

// Order badge and reward strip ---------------------------------------------------------------------

void HUD::SetOrderAmount(int amount) {
  engine::GameObject* badge = orderPopupView ? orderPopupView->gameObject : nullptr;
  if (badge) badge->SetActive(false);
  if (amount <= 0) return;
  if (orderAmountText) orderAmountText->text = std::to_string(amount);
  if (badge) badge->SetActive(true);
}

void HUD::ShowRewardPanel(int amount, int max) {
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
  bar->SetMaxValue(static_cast<float>(max));
  bar->SetValue(static_cast<float>(amount));
  engine::Ref<HUD> self = this;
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
  engine::TweenAnchoredPosition(*strip, {0, 220}, kRewardSlideSeconds)
      ->SetEase(engine::Ease::OutBack)
      .OnComplete([object] {
        if (engine::GameObject* o = object.get()) o->SetActive(false);
      });
}

// Bars ---------------------------------------------------------------------------------------------

void HUD::ShowBottomPanel() {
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
  if (leftTopPanel) engine::TweenAnchoredPosition(*leftTopPanel, {-600, 0}, kBarSeconds);
  if (rightTopPanel) engine::TweenAnchoredPosition(*rightTopPanel, {600, 0}, kBarSeconds);
}

// Buttons ------------------------------------------------------------------------------------------

void HUD::ShowStoreUI() {
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) {
    if (hooks.tutorialFocusName() != "Store" || hooks.tutorialAction() != "Clicking") return;
    hooks.tutorialSetAction(false);
    hooks.tutorialFocusObject();
    hooks.tutorialClearTools();
  }
  UIController* ui = UIController::Current();
  if (!ui) return;
  if (auto* store = As<IStoreUI>(ui->StoreUI)) {
    store->Show();
    store->SetContent();
  }
}

void HUD::ShowOrderUI() {
  if (GameHooks::Of(world()).tutorialRunning()) return;
  UIController* ui = UIController::Current();
  if (!ui) return;
  if (auto* orders = As<IOrderUI>(ui->OrderUI)) orders->ShowContent();
}

void HUD::AddCash() {
  if (PlayerManager* p = PlayerManager::Instance) p->SetData("HC", p->GetData()->HC + 50);
}
void HUD::AddGold() {
  if (PlayerManager* p = PlayerManager::Instance) p->SetData("Gold", p->GetData()->Gold + 500);
}
void HUD::AddEnergy() {
  if (PlayerManager* p = PlayerManager::Instance) p->SetData("Energy", p->GetData()->Energy + 20);
}
