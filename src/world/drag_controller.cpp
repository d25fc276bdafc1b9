/*
 * Holding an object starts in one of two ways: a press goes through a timer and an arrow fill to
 * PickUp, while a new ghost enters through HoldNewGhost. Both set selectedObj first and then call
 * SelectObject, which opens the object's edit mode and raises `dragging`. Put-down and cancel end
 * in DragObject; storing and destroying remove the object and clear the same state themselves.
 * tempObj is the object under the latest press that met one, and selectedObj is the one held.
 */
#include "world/drag_controller.h"

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/store_inventory.h"
#include "core/wallet.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "ui/hud.h"
#include "ui/ui_controller.h"
#include "world/build.h"
#include "world/building_system.h"
#include "world/building_ui.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/construction_ui.h"
#include "world/placeable_object.h"
#include "world/placement_controller.h"
#include "world/store_entry.h"
#include "world/world_timer.h"
#include "world/world_touch.h"

void DragController::Describe(engine::Fields<DragController>& f) {
  f.add("threshold", &DragController::threshold);
  f.add("pickUpDelay", &DragController::pickUpDelay);
  f.add("pickUpFill", &DragController::pickUpFill);
  f.add("mask", &DragController::mask);
  f.add("cam", &DragController::cam);
  f.add("placement", &DragController::placement);
  f.property("selectedObj", [](const DragController& d) { return d.selectedObj; });
  f.property("tempObj", [](const DragController& d) { return d.tempObj; });
  f.property("Dragging", [](const DragController& d) { return d.dragging; });
  f.property("origPosition", [](const DragController& d) { return d.origPosition; });
  f.method("Release", &DragController::Release);
  f.method("ResetDrag", &DragController::ResetDrag);
  f.method("RotateObject", &DragController::RotateObject);
  f.method("TakeToInventory", &DragController::TakeToInventory);
  f.method("DestroySelectedObject", &DragController::DestroySelectedObject);
  f.method("CancelDrag", &DragController::CancelDrag);
}

void DragController::Awake() {
  world().SetService(this);
}

// A camera set in `cam` wins over the world's main camera; the result can still be null, and
// CheckDragToObject then ignores the press.
engine::Camera* DragController::Camera() const {
  return cam ? cam.get() : CameraController::MainCamera(world());
}

namespace {
UIController* Ui(const engine::World& world) {
  return UIController::Of(world);
}
BuildingUI* EditPanel(const engine::World& world) {
  UIController* ui = Ui(world);
  return ui ? ui->Screen<BuildingUI>() : nullptr;
}
ConstructionUI* PlacementPanel(const engine::World& world) {
  UIController* ui = Ui(world);
  return ui ? ui->Screen<ConstructionUI>() : nullptr;
}
// The fill goes back to zero as well as out of sight, because the next pick-up tween starts from
// whatever fill the arrow has.
void HideArrow(PlaceableObject* obj) {
  if (!obj || !obj->arrow) return;
  obj->arrow->fillAmount = 0;
  obj->arrow->gameObject->SetActive(false);
}
}  // namespace

void DragController::Update() {
  const CameraController* camera = world().Service<CameraController>();
  // While the tutorial runs buildings stay where they are; only a new building's ghost moves.
  const bool ghostInHand = selectedObj && selectedObj->GetComponent<Build>();
  if ((camera && (camera->Panning() || camera->Zooming())) ||
      (GameHooks::Of(world()).tutorialRunning() && !ghostInHand)) {
    // This branch returns before the touch is read, so a press that begins during a pan, or on a
    // building during the tutorial, starts no pick-up.
    CancelPendingPickUp();
    return;
  }
  const engine::Touch* finger = WorldTouch::Single(world());
  if (!finger) return;
  const engine::Touch& touch = *finger;
  if (touch.phase == engine::TouchPhase::Began) CheckDragToObject();
  // Once an edit is under way, lifting or moving the finger must not reach CancelDrag, which would
  // drop the selection.
  if (dragging) return;
  if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
    // The distance is taken from where the press began. With a threshold of 20, a finger going
    // from (100, 100) to (115, 112) has moved about 19.2 and keeps the press; at (116, 113) it has
    // moved about 20.6 and cancels it.
    CancelDrag();
  } else if (engine::Vector2::Distance(touch.position, inputPosition) > threshold) {
    CancelDrag();
  }
}

void DragController::CancelPendingPickUp() {
  // Without an object in edit mode this is a whole cancel, so a half-filled arrow does not stay.
  if (!dragging) {
    CancelDrag();
    return;
  }
  // During an edit only the timer and the tweens are stopped; selectedObj and `dragging` stay, so
  // the held object remains in hand.
  WorldTimer::Dismiss(*this, "PickUp", kDraggingTag);
  world().tweens.Kill(kDraggingTag);
}

void DragController::CheckDragToObject() {
  if (const CameraController* camera = world().Service<CameraController>();
      camera && (!camera->move || camera->pause))
    return;
  const engine::Camera* camera = Camera();
  if (!camera) return;
  inputPosition = world().Get<engine::Input>().pointerPosition();
  const auto hit = world().Get<engine::Physics>().Raycast(camera->ScreenPointToRay(inputPosition),
                                                          engine::Physics::kInfinity, mask);
  if (!hit) return;
  PlaceableObject* obj = hit->gameObject->GetComponent<PlaceableObject>();
  if (!obj) return;
  // Recorded even when the next line refuses the pick-up, for instance because the object is still
  // in its closing animation with Editing set.
  tempObj = obj;
  if (obj->Editing || obj->Unlock || dragging || selectedObj) return;
  engine::Ref<PlaceableObject> pressed(obj);
  WorldTimer::After(
      *this, "PickUp", pickUpDelay,
      [this, pressed] {
        // The wait may outlast the press or the object: a cancelled press has cleared tempObj, and
        // a destroyed object leaves the reference empty.
        if (!pressed || tempObj != pressed) return;
        origPosition = pressed->transform().position();
        engine::Image* fill = pressed->arrow.get();
        // Without an arrow there is no fill to wait for, so the pick-up comes right after
        // pickUpDelay.
        if (!fill) {
          PickUp();
          return;
        }
        fill->gameObject->SetActive(true);
        engine::Ref<DragController> self(this);
        // The fill carries the same tag as the timer, so a cancel reaches the pick-up in whichever
        // of its two stages it is.
        engine::TweenFillAmount(*fill, 1, pickUpFill)
            ->SetEase(engine::Ease::Linear)
            .SetId(kDraggingTag)
            .OnComplete([self] {
              if (self) self->PickUp();
            });
      },
      kDraggingTag);
}

void DragController::PickUp() {
  if (!tempObj || dragging) return;
  selectedObj = tempObj;
  // The panel is shown before SelectObject, so the block reason and the button state that
  // SelectObject sends arrive after Show.
  if (BuildingUI* panel = EditPanel(world())) panel->Show(selectedObj->takeInventory);
  SelectObject(selectedObj.get());
}

// For a press that has not become an edit. It clears selectedObj without closing edit mode or
// lowering `dragging`, so an edit has to end through DragObject instead.
void DragController::CancelDrag() {
  WorldTimer::Dismiss(*this, "PickUp", kDraggingTag);
  world().tweens.Kill(kDraggingTag);
  HideArrow(selectedObj.get());
  selectedObj = nullptr;
  HideArrow(tempObj.get());
  tempObj = nullptr;
}

// Works on selectedObj, which the caller must have set; `point` is only passed on to the placement
// controller. OpenEditMode has to run before the last line, because its placement check decides
// the notRelease value read there.
void DragController::SelectObject(PlaceableObject* point) {
  PlaceableObject* obj = selectedObj.get();
  if (!obj) return;
  origPosition = obj->transform().position();
  HideArrow(obj);
  UIController::Sound(world(), kSoundSelect);
  obj->OpenEditMode();
  if (placement) placement->SetSelectObject(point);
  dragging = true;
  // The put-down controls start as the object's first check found its position, whatever the
  // previous edit left them at.
  ReleaseEnabled(!obj->notRelease);
}

// Ends the edit. `cancel` and `save` go to CloseEditMode, `edit` keeps the edit panel open, and a
// true `notRelease` makes the call do nothing. The object is closed while still selected, and
// `dragging` drops afterwards, which lets HoldNewGhost accept another ghost.
void DragController::DragObject(bool notRelease, bool cancel, bool save, bool edit) {
  if (notRelease) return;
  PlaceableObject* obj = selectedObj.get();
  UIController::Sound(world(), kSoundDrag);
  if (obj) obj->CloseEditMode(cancel, save);
  if (placement) placement->ClearSelectObject();
  selectedObj = nullptr;
  dragging = false;
  if (!edit) {
    if (BuildingUI* panel = EditPanel(world())) panel->Hide();
  }
}

void DragController::Release(bool save) {
  PlaceableObject* obj = selectedObj.get();
  if (!obj) return;
  Build* ghost = obj->GetComponent<Build>();
  // When CheckBuild returns true the gold panel is shown and the ghost stays in hand, still in
  // edit mode.
  if (ghost && ghost->CheckBuild()) {
    if (UIController* ui = Ui(world()); ui && ui->HUD) ui->HUD->ShowEnoughGoldPanel();
    return;
  }
  if (obj->notRelease) return;  // the put-down is refused on an illegal cell; nothing else happens
  // The next ghost's place and the shop entry are read before DragObject, since closing the edit
  // drops the selection and may destroy the ghost. From (4, 0, 2), with right (1, 0, 0) and an
  // added distance of 3, the next ghost is asked for at (7, 0, 2).
  const engine::Vector3 nextPosition =
      obj->transform().position() + obj->transform().right() * (ghost ? ghost->AddedPositionZ() : 0.0f);
  IStoreEntry* entry = ghost ? ghost->Entry() : nullptr;
  const bool repeat = ghost && ghost->canAddedContinuously && entry;
  DragObject(false, false, save, false);
  if (repeat) {
    // The balance may equal the need: with 5 needed, 5 buys another ghost and 4 stops the series
    // and closes the panel.
    if (Wallet::Of(world()).Balance(Resource::Temp) >= entry->ItemNeedPopulation()) {
      entry->Buy(nextPosition);
      // The next ghost is in hand, unless the tutorial has had enough of them.
      if (selectedObj) return;
    }
  }
  if (ConstructionUI* panel = PlacementPanel(world())) panel->Hide();
}

void DragController::ResetDrag() {
  PlaceableObject* obj = selectedObj.get();
  if (!obj || !dragging) return;
  // The position goes back before DragObject, because CloseEditMode saves the position it finds;
  // the flip and the parts are restored there.
  obj->transform().SetPosition(origPosition);
  DragObject(false, true, true, false);
}

void DragController::PutBackSelectedObject() {
  PlaceableObject* obj = selectedObj.get();
  if (!obj) return;
  if (obj->GetComponent<Build>()) {
    DestroySelectedObject();
    return;
  }
  obj->transform().SetPosition(origPosition);
  // Same undo as ResetDrag, but with `edit` true, so the edit panel is not hidden from here.
  DragObject(false, true, true, true);
}

void DragController::RotateObject() {
  if (PlaceableObject* obj = selectedObj.get()) obj->Rotate(true);
}

void DragController::TakeToInventory() {
  PlaceableObject* obj = selectedObj.get();
  if (!obj || !dragging) return;
  // Its records are keyed by its id: a stored building would leave them behind, with what they
  // hold (a burn paid with waste, ingredients taken for a bake).
  if (obj->IsWorking()) {
    if (BuildingUI* panel = EditPanel(world())) panel->ShowNotice();
    return;
  }
  // The item in the inventory and the building gone from the registry are saved as one action.
  RecordAction takeAway(world());
  if (StoreInventory* stock = world().Service<StoreInventory>()) stock->AddItem(obj->storeName, 1);
  // The registry and the object's own records are handled while the object still exists; Destroy
  // comes after them.
  if (Builds* registry = world().Service<Builds>()) registry->RemoveBuild(*obj);
  obj->TakeToInventory();
  world().Destroy(obj->gameObject);
  // CloseEditMode is not called on this path, so the selection, the placement controller and
  // `dragging` are cleared here one by one.
  selectedObj = nullptr;
  if (placement) placement->ClearSelectObject();
  dragging = false;
  if (BuildingUI* panel = EditPanel(world())) panel->Hide();
}

// Nothing is saved and no cells need freeing: opening edit mode already gave them back, and the
// object's OnDestroy sees that.
void DragController::DestroySelectedObject() {
  PlaceableObject* obj = selectedObj.get();
  if (!obj) return;
  if (placement) placement->ClearSelectObject();
  world().Destroy(obj->gameObject);
  selectedObj = nullptr;
  dragging = false;
}

PlaceableObject* DragController::HoldNewGhost(const engine::TemplateRef& ghost, engine::Vector3 position,
                                              engine::Component* entry, bool isInventory) {
  Builds* registry = world().Service<Builds>();
  // A second ghost is refused while one is held, so a repeat purchase works only after DragObject
  // has lowered `dragging`.
  if (!registry || Dragging() || ghost.empty()) return nullptr;
  if (BuildingSystem* grid = world().Service<BuildingSystem>())
    position = grid->SnapCoordinateToGrid(position);
  PlaceableObject* made = registry->Create(ghost, position, engine::Quaternion::identity());
  if (!made) return nullptr;
  if (Build* build = made->GetComponent<Build>()) {
    // Release reads this flag to decide on another purchase, so a ghost from the inventory is put
    // down once.
    if (isInventory) build->canAddedContinuously = false;
    build->SetItem(entry, isInventory);
  }
  // Must come before SelectObject, which returns without opening edit mode when selectedObj is
  // empty.
  selectedObj = made;
  SelectObject(made);
  return made;
}

void DragController::ShowPlacementPanel(const engine::World& world) {
  if (ConstructionUI* panel = PlacementPanel(world)) panel->Show();
}

void DragController::ReleaseBlockedBy(PlaceBlock block) {
  if (BuildingUI* panel = EditPanel(world())) panel->ShowBlock(block);
  if (ConstructionUI* panel = PlacementPanel(world())) panel->ShowBlock(block);
}

// Both panels are told, since an existing building is edited through one and a new ghost is placed
// through the other.
void DragController::ReleaseEnabled(bool value) {
  if (BuildingUI* panel = EditPanel(world())) panel->ReleaseEnabled(value);
  if (ConstructionUI* panel = PlacementPanel(world())) panel->PlaceEnabled(value);
}
