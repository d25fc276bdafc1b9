#pragma once
// The expansion panel of a land field: what the next expansion costs in gold and how many people
// it needs, each with a tick once the player has it (and, when the town is too small, the way to
// the shop to build houses), and the button that starts the expansion. The button is clickable
// exactly when both are met, and acts once per opening of the panel: the expansion starts half a
// second later, as the panel closes.
#include "platform/component.h"
#include "ui/content_ui.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine
class Field;

class FieldUI : public ContentUI {
 public:
  SEABED_COMPONENT(FieldUI)
  static void Describe(engine::Fields<FieldUI>& f);

  engine::Ref<engine::Text> goldAmount;                // "Panel/Gold/Amount"
  engine::Ref<engine::Text> populationAmount;          // "Panel/Population/Amount"
  engine::Ref<engine::GameObject> goldTickView;        // "Panel/Gold/Tick"
  engine::Ref<engine::GameObject> populationTickView;  // "Panel/Population/Tick"
  engine::Ref<engine::GameObject> populationShowView;  // "Panel/PopulationHint", with the shop button
  engine::Ref<engine::Button> expandBtn;               // "Panel/ExpandBtn"
  engine::Ref<Field> selectedField;
  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  // The expand button has acted in this opening.
  bool expandAsked = false;

  static constexpr float kExpandDelay = 0.5f;
  static constexpr float kStoreDelay = 0.3f;

  void SetContent(Field* field);
  void Show();
  void Hide();
  // The expand button.
  void Expand();
  // The shop button of the population hint.
  void ShowStore();

  // Both requirements of the next expansion are met.
  bool RequirementsMet() const;
};
