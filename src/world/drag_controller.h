#pragma once
// A long press on a placeable object picks it up into edit mode: after a short wait its arrow
// fills, and a press held until the fill completes (without wandering farther than `threshold`
// pixels) opens the edit panel and edit mode. The edit ends through the panels' controls: put
// down (saved), cancel (back where it was), rotate, into the inventory. The shop hands its new
// ghosts here directly (selectedObj, then SelectObject).
#include <string>

#include "platform/asset_refs.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "world/building_system.h"

class PlaceableObject;
class PlacementController;

class DragController : public engine::Component {
 public:
  SEABED_COMPONENT(DragController)
  static void Describe(engine::Fields<DragController>& f);

  float threshold = 20;
  // The pick-up: a wait before the arrow shows, then its fill (0.1 s + 0.5 s: a press of 0.6 s).
  float pickUpDelay = 0.1f;
  float pickUpFill = 0.5f;
  engine::LayerMask mask;
  engine::Ref<engine::Camera> cam;
  engine::Ref<PlacementController> placement;
  engine::Ref<PlaceableObject> selectedObj;
  engine::Ref<PlaceableObject> tempObj;
  engine::Vector2 inputPosition{};
  engine::Vector3 origPosition{};
  bool dragging = false;

  static constexpr const char* kDraggingTag = "Dragging";
  static constexpr int kSoundSelect = 3;
  static constexpr int kSoundDrag = 4;

  bool Dragging() const { return dragging; }

  void SelectObject(PlaceableObject* point);
  void DragObject(bool notRelease, bool cancel, bool save, bool edit);
  void Release(bool save);
  void ResetDrag();
  void RotateObject();
  void TakeToInventory();
  void DestroySelectedObject();
  // The interaction panels are being cleared while an object is held: a ghost from the shop,
  // not yet placed, goes away; an existing object goes back where it was, as cancelling does.
  void PutBackSelectedObject();
  // The placement panel's note on why its tick is greyed (none when it is not).
  void ReleaseBlockedBy(PlaceBlock block);
  void ReleaseEnabled(bool value);
  void CancelDrag();
  void CheckDragToObject();

  // A purchase takes its new ghost into edit mode here: `ghost` is created under the registry on
  // the cell under `position`, told the shop entry it came from (a ghost from the shop
  // inventory is not bought again on release) and held. Null when there is no registry, an
  // object is already held, or the ghost cannot be made.
  PlaceableObject* HoldNewGhost(const engine::TemplateRef& ghost, engine::Vector3 position,
                                engine::Component* entry, bool isInventory);
  // Opens the placement panel for the ghost just taken, when there is one.
  static void ShowPlacementPanel(const engine::World& world);

  void Awake() override;
  void Update() override;

 private:
  void CancelPendingPickUp();
  void PickUp();
  engine::Camera* Camera() const;
};
