#pragma once
// The layer that carries what follows the finger: the drop indicator of a seed, tool or food
// being dragged from the farming panel lives under it while the drag lasts.
#include "platform/component.h"

class CursorUI : public engine::Component {
 public:
  SEABED_COMPONENT(CursorUI)
  static void Describe(engine::Fields<CursorUI>& f);

  // Destroys the drop indicator under the cursor panel, if there is one.
  void ClearPanel();
};
