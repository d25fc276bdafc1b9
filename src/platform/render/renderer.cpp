/*
 * Holds the order of the sorting layers and which of them draw over canvases, taken from the
 * loaded content when there is any.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/content/content.h"
#include "platform/world.h"

namespace engine {

SortingLayers::SortingLayers(World& world) {
  if (const LoadedContent* content = world.Find<LoadedContent>(); content && content->set) {
    // An empty list in the content leaves the names already held in place.
    if (!content->set->sortingLayers.empty()) Set(content->set->sortingLayers);
    overCanvases = content->set->sortingLayersOverCanvases;
  }
}

bool SortingLayers::Has(const std::string& name) const {
  return std::find(names.begin(), names.end(), name) != names.end();
}

int SortingLayers::IndexOf(const std::string& name) const {
  auto it = std::find(names.begin(), names.end(), name);
  // An unknown name sorts as "Default", or as 0 when even that is not listed.
  if (it == names.end()) it = std::find(names.begin(), names.end(), "Default");
  return it == names.end() ? 0 : static_cast<int>(it - names.begin());
}

bool SortingLayers::DrawsOverCanvases(const std::string& name) const {
  return std::find(overCanvases.begin(), overCanvases.end(), name) != overCanvases.end();
}

void SortingLayers::Set(std::vector<std::string> ordered) {
  // Gives the fallback in IndexOf a layer to find: {"Back", "Front"} becomes Default, Back, Front,
  // so "Front" has index 2 and an unknown name 0.
  if (std::find(ordered.begin(), ordered.end(), "Default") == ordered.end())
    ordered.insert(ordered.begin(), "Default");
  names = std::move(ordered);
}

}  // namespace engine
