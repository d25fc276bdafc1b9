#pragma once
// The confirmation dialog for finishing a timed process at once: it shows the HC price and, on
// confirmation, runs the owner's skip operation, which hides the dialog when it succeeds.
#include <string>

#include "platform/component.h"
#include "platform/event.h"
#include "ui/content_ui.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class CompleteUI : public ContentUI {
 public:
  SEABED_COMPONENT(CompleteUI)
  static void Describe(engine::Fields<CompleteUI>& f);

  // The owner's skip operation, bound to the owner so it is skipped once the owner is gone.
  using Callback = engine::Action;

  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<engine::GameObject> panel;        // "Panel"
  Callback Method;

  void SetContent(Callback method, int amount);
  void Show();
  void Hide();
  // The confirm button: runs the stored skip while the dialog is open (not while it closes).
  void Completed();
};
