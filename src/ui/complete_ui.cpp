#include "ui/complete_ui.h"

#include "platform/fields.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"

void CompleteUI::Describe(engine::Fields<CompleteUI>& f) {
  DescribeBase(f);
  f.add("amountText", &CompleteUI::amountText);
  f.part("background", &CompleteUI::background, "Background");
  f.part("panel", &CompleteUI::panel, "Panel");
  f.property("amount", [](const CompleteUI& c) { return c.amountText ? c.amountText->text : std::string(); });
  f.method("Show", &CompleteUI::Show);
  f.method("Hide", &CompleteUI::Hide);
  f.method("Completed", &CompleteUI::Completed);
}

void CompleteUI::SetContent(Callback method, int amount) {
  Method = std::move(method);
  if (amountText) amountText->text = std::to_string(amount);
}

void CompleteUI::Show() {
  ShowFrame(background, panel ? &panel->transform : nullptr, "Complete");
}

void CompleteUI::Hide() {
  // The skip asked for belongs to this opening only.
  if (HideFrame(background, panel ? &panel->transform : nullptr, "Complete")) Method = {};
}

void CompleteUI::Completed() {
  // The button stays on the screen while the dialog closes: it acts only while the dialog is open.
  if (!isShow()) return;
  if (Method) Method();
}
