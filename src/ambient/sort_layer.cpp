/*
 * Hands layerName to the renderer once, in Awake; later changes to it are not passed on.
 */
#include "ambient/sort_layer.h"

#include "platform/fields.h"

void SortLayer::Describe(engine::Fields<SortLayer>& f) {
  f.add("layerName", &SortLayer::layerName);
}

void SortLayer::Awake() {
  meshRenderer = GetComponent<engine::Renderer>();
  if (meshRenderer) meshRenderer->sortingLayerName = layerName;
}
