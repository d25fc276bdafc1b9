#pragma once
// The obstacle panel: the elixir price of one clearing and the button that starts it. The button
// is clickable exactly when the player holds that much elixir; the elixir is taken only once the
// clearing has started (a Hopling free to work, the obstacle still standing), never below zero,
// and once per opening of the panel.
#include "platform/component.h"
#include "ui/content_ui.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine
class Obstacle;

class ObstacleUI : public ContentUI {
 public:
  SEABED_COMPONENT(ObstacleUI)
  static void Describe(engine::Fields<ObstacleUI>& f);

  engine::Ref<engine::Text> elixirAmountText;  // "Panel/ExpandBtn/Amount"
  int int_elixirAmount = 0;                    // the elixir one clearing costs
  engine::Ref<engine::Button> expandButton;    // "Panel/ExpandBtn"
  engine::Ref<Obstacle> selectedObstacle;
  engine::Ref<engine::GameObject> background;  // "Background"
  engine::Ref<engine::RectTransform> panel;    // "Panel"
  // The clear button has started a clearing in this opening.
  bool objectSelected = false;

  static constexpr float kSeconds = 0.3f;
  static constexpr int kSoundShow = 19;
  static constexpr int kSoundHide = 20;

  // One clearing's elixir now.
  int Price() const;
  void SetContent(Obstacle* obstacle);
  void Show();
  // `tutorial`: during the tutorial's obstacle steps the panel stays.
  void Hide(bool tutorial);
  // The clear button.
  void Expand();

  void Awake() override;
};
