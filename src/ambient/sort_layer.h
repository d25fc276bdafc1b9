#pragma once
// Puts its object's renderer (a world text or a mesh) on the sorting layer `layerName` on
// creation, so it sorts with the sprites of that layer.
#include <string>

#include "platform/component.h"
#include "platform/render/renderer.h"

class SortLayer : public engine::Component {
 public:
  SEABED_COMPONENT(SortLayer)
  static void Describe(engine::Fields<SortLayer>& f);

  std::string layerName;
  engine::Ref<engine::Renderer> meshRenderer;  // the object's own, found on creation

  void Awake() override;
};
