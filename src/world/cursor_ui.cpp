#include "world/cursor_ui.h"

#include "core/extensions.h"
#include "platform/fields.h"
#include "platform/world.h"

void CursorUI::Describe(engine::Fields<CursorUI>& f) {
  f.method("ClearPanel", &CursorUI::ClearPanel);
}

void CursorUI::ClearPanel() {
  // The drop indicator is the farming panel's DropUI, known here by its type name only; it hangs
  // somewhere below the cursor layer, never on the layer itself.
  for (engine::GameObject* child : gameObject->children()) {
    if (engine::Component* indicator = Extensions::FindByTypeName(*child, "DropUI")) {
      world().Destroy(indicator->gameObject);
      return;
    }
  }
}
