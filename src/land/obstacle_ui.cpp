/*
 * Prices and starts the clearing of one selected obstacle from a sliding panel. SetContent stores
 * the obstacle and refreshes the price and the button, Show and Hide move the panel with tweens,
 * and Expand asks the tutorial, the panel's state and the wallet before the obstacle starts, then
 * takes the elixir and closes the panel. The two directions tag their tweens with different ids,
 * so each can kill the other before it begins.
 */
#include "land/obstacle_ui.h"

#include <string>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "land/obstacle.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/ui_controller.h"

void ObstacleUI::Describe(engine::Fields<ObstacleUI>& f) {
  ContentUI::DescribeBase(f);
  f.part("elixirAmountText", &ObstacleUI::elixirAmountText, "Panel/ExpandBtn/Amount");
  f.add("int_elixirAmount", &ObstacleUI::int_elixirAmount);
  f.part("expandButton", &ObstacleUI::expandButton, "Panel/ExpandBtn");
  f.part("background", &ObstacleUI::background, "Background");
  f.part("panel", &ObstacleUI::panel, "Panel");
  f.property("price", [](const ObstacleUI& u) {
    return u.elixirAmountText ? u.elixirAmountText->text : std::string();
  });
  f.property("selectedObstacle", [](const ObstacleUI& u) {
    return u.selectedObstacle ? u.selectedObstacle->gameObject->name : std::string();
  });
  f.property("objectSelected", [](const ObstacleUI& u) { return u.objectSelected; });
  f.method("Show", &ObstacleUI::Show);
  f.method("Hide", &ObstacleUI::Hide);
  f.method("Expand", &ObstacleUI::Expand);
}

void ObstacleUI::Awake() {
  ContentUI::Awake();
  // The price is the panel's own from the start.
  if (elixirAmountText) elixirAmountText->text = std::to_string(int_elixirAmount);
}

// The tutorial's clearing costs nothing: the player may hold no elixir yet.
int ObstacleUI::Price() const {
  return GameHooks::Of(world()).tutorialRunning() ? 0 : int_elixirAmount;
}

void ObstacleUI::SetContent(Obstacle* obstacle) {
  selectedObstacle = obstacle;
  if (elixirAmountText) elixirAmountText->text = std::to_string(Price());
  // Compares with Price() and not with int_elixirAmount: in the tutorial the price is 0, so a
  // balance of 0 still enables the button.
  if (expandButton) expandButton->interactable = Wallet::Of(world()).Balance(Resource::Elixir) >= Price();
}

void ObstacleUI::Show() {
  if (isShow()) return;
  UIController::Sound(world(), kSoundShow);
  SetIsShow(true);
  objectSelected = false;
  PauseCameraControl(world(), true);
  // A hide still under way would otherwise complete later and disable the canvas of the panel just
  // reopened.
  world().tweens.Kill(HideTag());
  if (canvas) canvas->SetEnabled(true);
  if (background)
    engine::ScaleYTo(background->transform, 1, kSeconds)->SetEase(engine::Ease::OutBack).SetId(ShowTag());
  if (panel)
    engine::TweenAnchoredPosition(*panel, {0, 0}, kSeconds)->SetEase(engine::Ease::OutBack).SetId(ShowTag());
  ShowEvent.Invoke("Obstacle", true);
}

void ObstacleUI::Hide(bool tutorial) {
  GameHooks& hooks = GameHooks::Of(world());
  if (tutorial && !hooks.tutorialAllows(TutorialAct::ClosePanel, "Obstacle")) return;
  // Comes before the isShow check, so a running tutorial clears its tools even when the panel is
  // already closed.
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  if (!isShow()) return;
  UIController::Sound(world(), kSoundHide);
  SetIsShow(false);
  ShowEvent.Invoke("Obstacle", false);
  world().tweens.Kill(ShowTag());
  // The callback runs kSeconds later, when the panel may be gone; the reference then tests false
  // and nothing is touched.
  engine::Ref<ObstacleUI> self(this);
  const auto hidden = [self] {
    if (!self) return;
    PauseCameraControl(self->world(), false);
    if (self->canvas) self->canvas->SetEnabled(false);
  };
  if (background)
    engine::ScaleYTo(background->transform, 0, kSeconds)->SetEase(engine::Ease::InBack).SetId(HideTag());
  // The canvas must stay enabled until the slide has ended. Without a panel to slide, a delay of
  // the same length runs the same ending, so the camera is released either way.
  if (panel) {
    engine::TweenAnchoredPosition(*panel, {0, -500}, kSeconds)
        ->SetEase(engine::Ease::InBack)
        .SetId(HideTag())
        .OnComplete(hidden);
  } else {
    world().tweens.Delay(this, kSeconds, hidden)->SetId(HideTag());
  }
}

void ObstacleUI::Expand() {
  GameHooks& hooks = GameHooks::Of(world());
  Obstacle* obstacle = selectedObstacle.get();
  const std::string name = obstacle ? obstacle->PlacedName() : std::string();
  if (!hooks.tutorialAllows(TutorialAct::ClearObstacle, name)) return;
  hooks.tutorialDid(TutorialAct::ClearObstacle, name);
  // Once per opening: the button stays on the screen while the panel slides away.
  if (!isShow() || objectSelected || !obstacle) return;
  Wallet& wallet = Wallet::Of(world());
  // The started clearing and the elixir paid are saved as one action.
  RecordAction clearing(world());
  const int price = Price();
  // The balance is tested first, so with too little elixir the obstacle is never asked to start.
  if (wallet.CanSpend(Resource::Elixir, price) && obstacle->Expand()) {
    objectSelected = true;
    // The clearing has started: now it is paid for (covered: checked just above).
    if (price > 0) (void)wallet.Spend(Resource::Elixir, price);
  }
  // False skips the tutorial's ClosePanel question; the panel closes whether or not a clearing
  // started.
  Hide(false);
}
