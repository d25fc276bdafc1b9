/*
 * Keeps an object on the building grid: its footprint, its saved placement and its edit mode.
 * Awake notes the resting look, then Start loads the record and takes the cells. OpenEditMode
 * gives the cells back, Update checks the spot every frame and reports changes to the drag
 * controller, and CloseEditMode undoes or saves the edit and takes the cells again. Vertices and
 * Size come from the collider, so Recalculate must follow a collider change before the cells are
 * taken.
 */
#include "world/placeable_object.h"

#include "core/records/data_manager.h"
#include "platform/anim/transform_tweens.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/effects.h"
#include "platform/render/sprite.h"
#include "platform/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "world/building_system.h"
#include "world/builds.h"
#include "world/camera_controller.h"
#include "world/cell.h"
#include "world/drag_controller.h"
#include "world/select_controller.h"
#include "world/tween_tags.h"

namespace {

// Mirrors a local offset or size across the x-z diagonal, so (3, 1, 2) becomes (2, 1, 3); a second
// swap brings it back.
engine::Vector3 SwapXZ(engine::Vector3 v) {
  return {v.z, v.y, v.x};
}

// A record with no position, or with fewer than three numbers, yields the fallback.
engine::Vector3 PositionOf(const DataStructures::PlacementData& d, engine::Vector3 fallback) {
  if (!d.Position || d.Position->size() < 3) return fallback;
  const std::vector<float>& p = *d.Position;
  return {p[0], p[1], p[2]};
}

// How far the sprite lifts in edit mode and how much it squashes on the way.
constexpr float kLift = 2.5f;
constexpr float kSink = 0.5f;
constexpr float kSquash = 0.1f;
constexpr float kColliderLift = 2;
constexpr const char* kHeldLayer = "Held";  // a sorting layer of settings.json

using WorldTweens::Tagged;

}  // namespace

void PlaceableObject::Describe(engine::Fields<PlaceableObject>& f) {
  f.part("hud", &PlaceableObject::hud, "HUD", engine::Part::Optional);
  f.part("arrow", &PlaceableObject::arrow, "HUD/Arrow", engine::Part::Optional);
  f.part("directions", &PlaceableObject::directions, "Directions", engine::Part::Optional);
  f.part("soket", &PlaceableObject::soket, "Soket", engine::Part::Optional);
  f.part("cellParent2", &PlaceableObject::cellParent2, "Cells2", engine::Part::Optional);
  f.part("cellParent", &PlaceableObject::cellParent, "Cells", engine::Part::Optional);
  f.part("spriteRenderer", &PlaceableObject::spriteRenderer, "Sprite", engine::Part::Optional);
  f.add("name", &PlaceableObject::name);
  f.add("storeName", &PlaceableObject::storeName);
  f.add("requiredLevel", &PlaceableObject::requiredLevel);
  f.add("isFlip", &PlaceableObject::isFlip);
  f.add("takeArea", &PlaceableObject::takeArea);
  f.add("takeInventory", &PlaceableObject::takeInventory);
  f.add("defaultBuild", &PlaceableObject::defaultBuild);
  f.add("Unlock", &PlaceableObject::Unlock);
  f.add("brawlingEffect", &PlaceableObject::brawlingEffect);
  f.add("conffettiEffect", &PlaceableObject::conffettiEffect);
  f.add("cells", &PlaceableObject::cells);
  f.add("cells2", &PlaceableObject::cells2);
  f.property("Editing", [](const PlaceableObject& p) { return p.Editing; });
  f.property("Size", [](const PlaceableObject& p) { return p.Size; });
  f.property("NotRelease", [](const PlaceableObject& p) { return p.notRelease; });
  f.property("showCells", [](const PlaceableObject& p) { return p.showCells; });
  f.property("hasBuildData", [](const PlaceableObject& p) { return p.hasBuildData; });
  f.property("flipped", [](const PlaceableObject& p) { return p.Flipped(); });
  f.property("colliderCenter",
             [](const PlaceableObject& p) { return p.coll ? p.coll->center : engine::Vector3{}; });
  f.property("colliderSize",
             [](const PlaceableObject& p) { return p.coll ? p.coll->size : engine::Vector3{}; });
  f.property("startCell", [](const PlaceableObject& p) {
    const BuildingSystem* grid = p.world().Service<BuildingSystem>();
    return grid ? grid->CellOf(p.GetStartPosition()) : engine::Vector3Int{};
  });
  f.property("savedPosition", [](const PlaceableObject& p) {
    return p.data ? PositionOf(*p.data, engine::Vector3{}) : engine::Vector3{};
  });
  f.method("Rotate", &PlaceableObject::Rotate);
  f.method("PlayEffects", &PlaceableObject::PlayEffects);
}

void PlaceableObject::Awake() {
  if (!coll) coll = GetComponent<engine::BoxCollider>();
  if (!meshObstacle) meshObstacle = GetComponent<engine::NavMeshObstacle>();
  // Markers not listed in content are the marker parents' children, in order.
  const auto collect = [](std::vector<engine::Ref<Cell>>& set,
                          const engine::Ref<engine::GameObject>& parent) {
    // A list filled in content wins; the children are read only when it is empty.
    if (!set.empty() || !parent) return;
    for (engine::GameObject* c : parent->children()) {
      if (Cell* cell = c->GetComponent<Cell>()) set.emplace_back(cell);
    }
  };
  collect(cells, cellParent);
  collect(cells2, cellParent2);

  if (spriteRenderer) {
    sortingLayerName = spriteRenderer->sortingLayerName;
    for (engine::SpriteRenderer* r :
         spriteRenderer->gameObject->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      // Hidden renderers are noted too, so RestoreSpriteOrders can return every one of them to its
      // own order and layer after an edit.
      restOrders_.push_back({r, r->sortingOrder, r->sortingLayerName});
    }
  }
  if (directions) {
    for (engine::SpriteRenderer* r : directions->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      restOrders_.push_back({r, r->sortingOrder, r->sortingLayerName});
    }
  }
  Snapshot(true);
  Recalculate();
}

// Records the state a cancelled edit returns to. The resting sprite position and scale are taken
// only with includeOrigin, which Awake alone passes, so a pose altered by later edits never
// becomes the target of the settling animation.
void PlaceableObject::Snapshot(bool includeOrigin) {
  if (spriteRenderer) {
    engine::Transform& s = spriteRenderer->transform();
    temp.localPosition = s.localPosition;
    temp.flipX = spriteRenderer->flipX;
    if (includeOrigin) {
      temp.origSpritePosition = s.localPosition;
      temp.localScaleX = s.localScale.x;
      temp.localScaleY = s.localScale.y;
    }
  }
  if (coll) {
    temp.localCenter = coll->center;
    temp.localSize = coll->size;
  }
  if (directions) {
    temp.dirPos = directions->transform.localPosition;
    temp.dirRot = directions->transform.localRotation;
  }
  if (cellParent) temp.cellPos = cellParent->transform.localPosition;
  if (soket) {
    temp.soketPos = soket->transform.localPosition;
    temp.soketRot = soket->transform.localRotation;
  }
}

void PlaceableObject::Start() {
  if (defaultBuild && world().Get<engine::Settings>().GetInt(TakeInventoryKey(name)) == 1) {
    // Put into the inventory at an earlier start: it stays away.
    world().Destroy(gameObject);
    // Leaving here keeps an object that is about to go from loading its record and taking cells.
    return;
  }
  LoadData();
  if (hud) hud->worldCamera = CameraController::MainCamera(world());
  if (takeArea) SetTakeArea(true);
}

void PlaceableObject::LoadData() {
  // A record already given by LoadBuild is kept. Otherwise the store supplies one by name, and
  // without a store the object keeps a record of its own, built from where it stands.
  if (!data) {
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetPlacementData(name, transform().position(), isFlip);
    } else {
      ownData_ = std::make_unique<DataStructures::PlacementData>(name, transform().position(), isFlip);
      data = ownData_.get();
    }
  }
  transform().SetPosition(PositionOf(*data, transform().position()));
  // The record's id becomes the name, which is the key used for later saves and for removal.
  if (data->Id) name = *data->Id;
  // Turned before the cells are taken, so a flipped object marks the cells it stands on; and the
  // footprint measured where it now stands (a registry object was made at the registry's own
  // position, where its corners fall into other cells).
  if (data->IsFlip && !Flipped()) Rotate(false);
  Recalculate();
  if (takeArea) SetTakeArea(true);
}

void PlaceableObject::SaveData() {
  DataManager* store = world().Service<DataManager>();
  if (!data || !store) return;
  // The store's returned record replaces `data`, so later edits are written to that one.
  data = store->SaveData(data, RecordKeys::kPlacements, name);
}

// Gives the object its own copy of a placement before LoadData runs, which then uses it instead of
// asking the store. hasBuildData also makes SettleSprite report the object to the registry after
// each edit.
void PlaceableObject::LoadBuild(const DataStructures::PlacementData& placementData, bool save) {
  ownData_ = std::make_unique<DataStructures::PlacementData>(placementData);
  data = ownData_.get();
  hasBuildData = true;
  if (data->IsFlip && !Flipped()) Rotate(false);
  if (save) SaveData();
}

bool PlaceableObject::Flipped() const {
  return spriteRenderer && spriteRenderer->flipX;
}

// The second marker set serves a flipped object only if it has one; otherwise the first set is
// used on both sides.
bool PlaceableObject::UsesCells2() const {
  return Flipped() && !cells2.empty();
}

// Turns the object by mirroring: the sprite flips and the offsets and the collider swap x and z. A
// collider of size (3, 1, 2) becomes (2, 1, 3), so the footprint must be measured again at the
// end.
void PlaceableObject::Rotate(bool withCells) {
  if (spriteRenderer) {
    spriteRenderer->flipX = !spriteRenderer->flipX;
    engine::Transform& s = spriteRenderer->transform();
    s.localPosition = SwapXZ(s.localPosition);
  }
  if (coll) {
    coll->size = SwapXZ(coll->size);
    coll->center = SwapXZ(coll->center);
  }
  if (directions) directions->transform.localPosition = SwapXZ(directions->transform.localPosition);
  if (cellParent) cellParent->transform.localPosition = SwapXZ(cellParent->transform.localPosition);
  if (soket) soket->transform.localPosition = SwapXZ(soket->transform.localPosition);

  // Read after the flip, so the turn fits the new side: 90 degrees going in and -90 coming back,
  // which cancel out.
  const bool flipped = Flipped();
  const float turn = flipped ? 90.0f : -90.0f;
  if (directions) directions->transform.Rotate(engine::Vector3::up(), turn);
  if (soket) soket->transform.Rotate(engine::Vector3::up(), turn);
  if (withCells && !cells2.empty()) {
    // The old set is hidden before the new one is shown. Both calls write showCells, and in the
    // other order it would end up false and Update would stop colouring the markers.
    if (flipped) {
      HideCells();
      ShowCells2();
    } else {
      HideCells2();
      ShowCells();
    }
  }
  Recalculate();
}

std::array<engine::Vector3, 4> PlaceableObject::GetColliderVertexPositions() const {
  return coll ? BuildingSystem::ColliderVertices(*coll) : std::array<engine::Vector3, 4>{};
}

engine::Vector3Int PlaceableObject::CalculateSizeInCells() const {
  const BuildingSystem* grid = world().Service<BuildingSystem>();
  // Measured from Vertices, so it is only right once they are fresh; without a grid the footprint
  // is zero cells wide and deep.
  return grid ? grid->SizeInCells(transform(), Vertices) : engine::Vector3Int{0, 0, 1};
}

engine::Vector3 PlaceableObject::GetStartPosition() const {
  // Vertices are local to the object, so the start corner follows it while it is dragged, with no
  // new measurement.
  return transform().TransformPoint(Vertices[0]);
}

void PlaceableObject::Recalculate() {
  // The order matters: the size is worked out from the vertices stored on this line.
  Vertices = GetColliderVertexPositions();
  Size = CalculateSizeInCells();
}

void PlaceableObject::SetTakeArea(bool take) {
  BuildingSystem* grid = world().Service<BuildingSystem>();
  if (!grid) return;
  // Remembered for OnDestroy, which frees cells only if this object holds them. Without a grid the
  // flag stays as it was.
  areaTaken_ = take;
  if (take) {
    grid->TakeArea(*this);
  } else {
    grid->ClearArea(*this);
  }
}

void PlaceableObject::ShowMarkers(std::vector<engine::Ref<Cell>>& set, bool show) {
  for (auto& cell : set) {
    if (!cell) continue;
    if (show) {
      cell->Show();
    } else {
      cell->Hide();
    }
  }
}

void PlaceableObject::ShowCells() {
  showCells = true;
  ShowMarkers(cells, true);
}
void PlaceableObject::HideCells() {
  showCells = false;
  ShowMarkers(cells, false);
}
void PlaceableObject::ShowCells2() {
  showCells = true;
  ShowMarkers(cells2, true);
}
void PlaceableObject::HideCells2() {
  showCells = false;
  ShowMarkers(cells2, false);
}

void PlaceableObject::CheckMarkers(std::vector<engine::Ref<Cell>>& set) {
  BuildingSystem* grid = world().Service<BuildingSystem>();
  if (!grid) return;
  for (size_t i = 0; i < set.size(); ++i) {
    if (!set[i]) continue;
    // The marker's place in the list tells the grid which cell is meant, so an empty entry is
    // skipped but still counts.
    if (grid->CanBePlaced(*this, static_cast<int>(i))) {
      set[i]->Unlock();
    } else {
      set[i]->Block();
    }
  }
}

void PlaceableObject::CheckCells() {
  CheckMarkers(cells);
}
void PlaceableObject::CheckCells2() {
  CheckMarkers(cells2);
}

void PlaceableObject::Update() {
  if (showCells) {
    if (UsesCells2()) {
      CheckCells2();
    } else {
      CheckCells();
    }
  }
  // The footprint is checked at every frame of edit mode, the lift before the markers included.
  if (showCells || inEditMode_) CheckPlacement();
}

// Compares the spot with the last known state and reports only differences. The reason and the
// yes-or-no answer are tracked apart: moving from one illegal spot to another may change the note
// while the put-down control stays off.
void PlaceableObject::CheckPlacement() {
  BuildingSystem* grid = world().Service<BuildingSystem>();
  if (!grid) return;
  const PlaceBlock block = grid->WhatBlocks(GetStartPosition(), Size);
  const bool legal = block == PlaceBlock::None;
  if (block != blockedBy_) {
    blockedBy_ = block;
    if (DragController* drag = world().Service<DragController>()) drag->ReleaseBlockedBy(block);
  }
  if (legal && notRelease) {
    notRelease = false;
    // The sprite's own order shows the answer too: 4 on a legal spot, 0 on an illegal one.
    if (spriteRenderer) spriteRenderer->sortingOrder = 4;
    if (DragController* drag = world().Service<DragController>()) drag->ReleaseEnabled(true);
  } else if (!legal && !notRelease) {
    notRelease = true;
    if (spriteRenderer) spriteRenderer->sortingOrder = 0;
    if (DragController* drag = world().Service<DragController>()) drag->ReleaseEnabled(false);
  }
}

// The main sprite gets its own order because CheckPlacement goes on changing that one alone while
// the object is held.
void PlaceableObject::SetSpriteOrders(int childOrder, int ownOrder) {
  if (!spriteRenderer) return;
  for (engine::SpriteRenderer* r :
       spriteRenderer->gameObject->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (r != spriteRenderer.get()) r->sortingOrder = childOrder;
  }
  spriteRenderer->sortingOrder = ownOrder;
}

// Only the layer changes, so the parts keep their order among themselves until the lift ends.
void PlaceableObject::MoveToHeldLayer() {
  for (RestOrder& rest : restOrders_) {
    if (rest.renderer) rest.renderer->sortingLayerName = kHeldLayer;
  }
}

void PlaceableObject::RestoreSpriteOrders() {
  for (RestOrder& rest : restOrders_) {
    if (!rest.renderer) continue;
    rest.renderer->sortingOrder = rest.order;
    rest.renderer->sortingLayerName = rest.layer;
  }
}

void PlaceableObject::OpenEditMode() {
  // Editing stays true until the settling animation ends, so an object just put down cannot be
  // opened again before that.
  if (Editing) return;
  // The cells are given back before CheckPlacement below, or the object would find its own ground
  // taken.
  if (takeArea) SetTakeArea(false);
  if (meshObstacle) meshObstacle->SetEnabled(false);
  // Starting from a legal state, the check below reports only an illegal spot; the drag controller
  // sends the enabled state itself after this call.
  notRelease = false;
  Editing = true;
  inEditMode_ = true;
  // Where it stands now: a ghost may come up on taken ground, and the put-down controls must
  // refuse it before its first frame.
  CheckPlacement();
  MoveToHeldLayer();
  EditEvent.Invoke();
  if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
  // The undo state is taken before the lift moves the sprite and the collider.
  Snapshot(false);

  engine::World& w = world();
  w.tweens.Kill(MoveTag());
  if (spriteRenderer) {
    // The grey pulse loops without end, so CloseEditMode or OnDestroy has to kill it by its tag.
    engine::ColorTo(*spriteRenderer, engine::Color{0.6f, 0.6f, 0.6f, 1}, 1.2f)
        ->SetLoops(-1, engine::LoopType::Yoyo)
        .SetId(FocusTag());
  }
  if (soket) soket->SetActive(false);
  // Without a sprite there is no lift and no markers appear, but Update still checks the spot
  // through inEditMode_.
  if (!spriteRenderer) return;

  engine::Transform& s = spriteRenderer->transform();
  const std::string tag = MoveTag();
  engine::Ref<PlaceableObject> self(this);
  // Both moves are relative: a sprite at y 1 rises to 3.5 and sinks to 3. That leaves it 2 higher
  // after 0.25 s, the same distance the collider is raised when the sink ends.
  auto rise = Tagged(engine::LocalMoveYTo(s, kLift, 0.1f), tag);
  auto sink = Tagged(engine::LocalMoveYTo(s, -kSink, 0.15f), tag);
  rise->SetRelative();
  sink->SetRelative().OnComplete([self] {
    if (!self) return;
    PlaceableObject& p = *self;
    // notRelease is read when the lift ends, since the object may have been dragged onto another
    // spot by then.
    p.SetSpriteOrders(5, p.notRelease ? 0 : 4);
    if (p.coll) p.coll->center.y += kColliderLift;
    // Tells CloseEditMode that the collider really was raised and has to come down.
    p.lifted_ = true;
    if (p.directions) p.directions->SetActive(true);
    if (p.UsesCells2()) {
      p.ShowCells2();
    } else {
      p.ShowCells();
    }
  });
  rise->Then(sink);
  // The targets are absolute and start from the resting scale: with both at 1, x goes to 1.1 and
  // back while y goes to 0.9 and back.
  Tagged(engine::ScaleXTo(s, temp.localScaleX + kSquash, 0.15f), tag)
      ->Then(Tagged(engine::ScaleXTo(s, temp.localScaleX, 0.2f), tag));
  Tagged(engine::ScaleYTo(s, temp.localScaleY - kSquash, 0.15f), tag)
      ->Then(Tagged(engine::ScaleYTo(s, temp.localScaleY, 0.2f), tag));
}

// Ends the edit in a fixed order: the lift is stopped, a cancel is undone, the record is saved,
// listeners are told, and only then are the cells taken for the final footprint. The object's own
// position is not restored here; a cancelling caller moves it back first.
void PlaceableObject::CloseEditMode(bool cancel, bool save) {
  inEditMode_ = false;
  // The panels drop their note as they close; the next hold tells them again.
  blockedBy_ = PlaceBlock::None;
  engine::World& w = world();
  // A close during the lift: the lift never ends, so nothing of it is left to undo.
  w.tweens.Kill(MoveTag());
  // A collider centre at 0.5 was raised to 2.5 and returns to 0.5. Closed before the lift ended it
  // is still at 0.5, and lowering it anyway would leave it at -1.5.
  if (coll && lifted_) coll->center.y -= kColliderLift;
  lifted_ = false;
  // Also overwrites the sprite order that CheckPlacement set while the object was held.
  RestoreSpriteOrders();
  HideCells();
  HideCells2();
  if (directions) directions->SetActive(false);
  if (meshObstacle) meshObstacle->SetEnabled(true);

  // A cancelled edit is undone first, so what is saved is what the player sees.
  if (cancel) {
    if (spriteRenderer) {
      spriteRenderer->flipX = temp.flipX;
      spriteRenderer->transform().localPosition = temp.localPosition;
    }
    if (directions) {
      directions->transform.localRotation = temp.dirRot;
      directions->transform.localPosition = temp.dirPos;
    }
    if (cellParent) cellParent->transform.localPosition = temp.cellPos;
    // A turned collider has its old size and centre back before Recalculate, so the cells taken
    // below match the undone turn.
    if (coll) {
      coll->center = temp.localCenter;
      coll->size = temp.localSize;
    }
    if (soket) {
      soket->transform.localPosition = temp.soketPos;
      soket->transform.localRotation = temp.soketRot;
    }
  }
  if (save && data) {
    const engine::Vector3 p = transform().position();
    data->Position = std::vector<float>{p.x, p.y, p.z};
    data->IsFlip = Flipped();
    SaveData();
  }
  PlaceEvent.Invoke();
  // A listener of PlaceEvent may destroy this object; it must not take cells or start animations
  // after that.
  if (!IsAlive()) return;

  Recalculate();
  if (takeArea) SetTakeArea(true);

  // The pulse is killed before the colour is set, or it would go on tinting the sprite.
  w.tweens.Kill(FocusTag());
  if (spriteRenderer) spriteRenderer->color = engine::Color::white();
  if (brawlingEffect) brawlingEffect->Play();
  SettleSprite();
}

void PlaceableObject::SettleSprite() {
  // With no sprite to animate, the registry is told, the socket shown and the edit finished at
  // once.
  if (!spriteRenderer) {
    if (Builds* builds = world().Service<Builds>(); builds && hasBuildData) builds->SetBuild(*this);
    if (soket) soket->SetActive(true);
    Editing = false;
    return;
  }
  engine::Transform& s = spriteRenderer->transform();
  const std::string tag = MoveTag();
  // Uses the height noted in Awake, so the sprite comes down from wherever the lift left it: with
  // a resting y of 1 it drops to 0.5 and returns to 1.
  const float restY = temp.origSpritePosition.y;
  Tagged(engine::LocalMoveYTo(s, restY - kSink, 0.1f), tag)
      ->Then(Tagged(engine::LocalMoveYTo(s, restY, 0.15f), tag));
  Tagged(engine::ScaleXTo(s, temp.localScaleX + kSquash, 0.15f), tag)
      ->Then(Tagged(engine::ScaleXTo(s, temp.localScaleX, 0.2f), tag));

  engine::Ref<PlaceableObject> self(this);
  auto flatten = Tagged(engine::ScaleYTo(s, temp.localScaleY - kSquash, 0.15f), tag);
  auto back = Tagged(engine::ScaleYTo(s, temp.localScaleY, 0.2f), tag);
  // The registry is told and the socket returns after 0.15 s, when the sprite is flattest; Editing
  // ends 0.2 s later, with the stretch back.
  flatten->OnComplete([self] {
    if (!self) return;
    if (Builds* builds = self->world().Service<Builds>(); builds && self->hasBuildData)
      builds->SetBuild(*self);
    if (self->soket) self->soket->SetActive(true);
  });
  back->OnComplete([self] {
    if (self) self->Editing = false;
  });
  flatten->Then(back);
}

void PlaceableObject::PlayEffects() {
  if (brawlingEffect) brawlingEffect->Play();
  if (conffettiEffect) conffettiEffect->Play();
}

// Matters only for default builds, which Start would otherwise bring back: the placement record
// goes, and the setting stored under the name makes the next Start destroy the object.
void PlaceableObject::TakeToInventory() {
  if (!defaultBuild) return;
  if (DataManager* store = world().Service<DataManager>()) store->RemoveData(RecordKeys::kPlacements, name);
  engine::Settings& settings = world().Get<engine::Settings>();
  settings.SetInt(TakeInventoryKey(name), 1);
  settings.Save();
}

bool PlaceableObject::IsWorking() const {
  // One working part is enough to keep the whole building out of the inventory.
  for (const IWorkingBuilding* building : gameObject->GetComponents<IWorkingBuilding>()) {
    if (building->IsWorking()) return true;
  }
  return false;
}

void PlaceableObject::OnDestroy() {
  // The grey pulse has no end of its own, so an object destroyed while held must stop it here.
  world().tweens.Kill(FocusTag());
  // A construction site leaves its cells to the building that replaces it on the same spot. An
  // object in edit mode gave its cells back when the edit began: clearing where it hovers now
  // would free the cells of whatever stands under it.
  if (!takeArea || !areaTaken_ || name.find("Construction") != std::string::npos) return;
  SetTakeArea(false);
}
