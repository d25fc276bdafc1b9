#pragma once
// A seed, tool or food button of the farming panel that the player drags onto the world: a copy
// of the button follows the finger, and every drag step over a farm plants the product (or
// harvests a ripe farm), and over a creature feeds it. The farm ignores the calls that do not
// fit its state, so passing over it again is harmless.
#include <string>

#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/event_system.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
}  // namespace engine
class IStorage;

// What the drag reaches in the world. Farm plots and creatures implement these.
class IFarmDropTarget {
 public:
  virtual ~IFarmDropTarget() = default;
  // Plant `name` here (if the plot is empty and the player can pay).
  virtual void Harvesting(const std::string& name) = 0;
  // Harvest a ripe plot into the storage.
  virtual void Collecting(IStorage* storage) = 0;
};
class ICreatureDropTarget {
 public:
  virtual ~ICreatureDropTarget() = default;
  virtual void Eating() = 0;
};
// The farming panel's info panel about the product under the finger.
class IPlantInfo {
 public:
  virtual ~IPlantInfo() = default;
  virtual void SetContent(const std::string& name) = 0;
};

class DropUI : public engine::Component,
               public engine::IPointerDownHandler,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IPointerUpHandler {
 public:
  SEABED_COMPONENT(DropUI)
  static void Describe(engine::Fields<DropUI>& f);

  enum class FarmEvent { Harvesting = 0, Collecting = 1 };

  std::string name;  // the product it plants, or the tool
  engine::LayerMask mask;
  FarmEvent farmEvent = FarmEvent::Harvesting;
  engine::Ref<engine::RectTransform> cursor;  // the layer that carries the dragged copy
  bool showInfoPanel = true;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::GameObject> temp;  // the dragged copy
  engine::Vector2 startPosition{};
  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::GameObject> infoPanel;
  engine::Ref<engine::Component> storage;  // the scene's storage building (an IStorage)
  engine::Ref<engine::Camera> cam;

  const std::string& Name() const { return name; }

  static constexpr float kCopySize = 150;
  static constexpr int kSoundPickedUp = 18;

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnBeginDrag(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;

  void Awake() override;

 private:
  void DropAt(engine::Vector2 screen);
  void HideInfoPanel();
};
