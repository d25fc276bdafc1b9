#include "world/cursor_ui.h"

#include "platform/fields.h"
#include "platform/world.h"

void CursorUI::Describe(engine::Fields<CursorUI>& f) {
  f.method("ClearPanel", &CursorUI::ClearPanel);
}

namespace {
// The drop indicator is the farming panel's DropUI; it is known here by its type name only.
engine::GameObject* FindDropIndicator(engine::GameObject& under) {
  for (engine::GameObject* child : under.children()) {
    for (const auto& c : child->components()) {
      if (c->TypeName() == "DropUI") return child;
    }
    if (engine::GameObject* deeper = FindDropIndicator(*child)) return deeper;
  }
  return nullptr;
}
}  // namespace

void CursorUI::ClearPanel() {
  if (engine::GameObject* indicator = FindDropIndicator(*gameObject)) world().Destroy(indicator);
}
