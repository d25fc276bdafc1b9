#pragma once
// What every world renderer shares: the sorting layer and the order inside it. The world's
// sorting-layer table (world.Get<SortingLayers>()) gives the layers' drawing order; within a
// layer lower orders draw first, and at equal order the farther object draws first.
#include <string>
#include <vector>

#include "platform/component.h"

namespace engine {

class Renderer;
template <>
inline constexpr uint16_t kComponentKind<Renderer> = ComponentKinds::kRenderer;

class Renderer : public Component {
 public:
  Renderer() { MarkKind(ComponentKinds::kRenderer); }
  static const char* StaticTypeName() { return "Renderer"; }

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  template <class F>
  static void DescribeRenderer(F& f) {
    f.add("sortingLayerName", &Renderer::sortingLayerName);
    f.add("sortingOrder", &Renderer::sortingOrder);
  }
};

class World;

// Layer names in drawing order (first drawn first): settings.json's "sortingLayers" for the
// world's table. "Default" is always there, first unless the list places it elsewhere.
class SortingLayers {
 public:
  SortingLayers() = default;
  explicit SortingLayers(World& world);

  std::vector<std::string> names{"Default"};
  // Layers the front end draws after the screen-space canvases instead of under them.
  std::vector<std::string> overCanvases;

  bool Has(const std::string& name) const;
  // The layer's place in the order; an unknown name sorts as "Default" does.
  int IndexOf(const std::string& name) const;
  // Replaces the table, adding "Default" at the front when the list lacks it.
  void Set(std::vector<std::string> ordered);
  bool DrawsOverCanvases(const std::string& name) const;
};

}  // namespace engine
