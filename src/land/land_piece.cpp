/*
 * Ties a piece of land to the grid, to its stored record and to its timed process. A derived type
 * calls SetUpOnGrid once its object has its final name, because LoadData looks the record up by
 * that name. TakeArea and ClearArea then form a pair guarded by areaTaken_, so repeating either
 * call changes nothing. Complete only asks about the skip; the confirmed action runs SkipProcess.
 */
#include "land/land_piece.h"

#include "core/records/data_manager.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/physics/physics.h"
#include "platform/world.h"
#include "ui/complete_ui.h"
#include "ui/hud.h"
#include "ui/ui_controller.h"
#include "world/building_system.h"
#include "world/select_controller.h"

void LandPiece::Awake() {
  SelectableObject::Awake();
  if (!animator) animator = GetComponent<engine::Animator>();
  if (!coll) coll = GetComponent<engine::BoxCollider>();
}

void LandPiece::OnDestroy() {
  world().tweens.Kill(GetInstanceID());
  world().tweens.Kill(PopupTag());
}

void LandPiece::SetUpOnGrid() {
  // The order matters: the size is computed from the vertices, and Gone reads the record that
  // LoadData fetches.
  Vertices = GetColliderVertexPositions();
  Size = CalculateSizeInCells();
  LoadData();
  // A piece that is gone leaves its cells to whatever has been built there since.
  if (!Gone()) TakeArea();
}

void LandPiece::LoadData() {
  const std::string& id = gameObject->name;
  if (!data) {
    if (DataManager* store = world().Service<DataManager>()) {
      data = store->GetFieldData(id);
    } else {
      made_ = std::make_unique<DataStructures::FieldData>(id);
      data = made_.get();
    }
  }
  // A stored record can lack its process. One is added here so that the pointer bound next is not
  // null.
  if (!data->Process) data->Process = std::make_unique<DataStructures::ProcessData>(id, false);
  process.Bind(*this, data->Process.get());
  process.duration = totalSeconds;
}

void LandPiece::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kFields, gameObject->name);
}

void LandPiece::FinishProcessing() {
  process.Finish();
}

void LandPiece::Complete() {
  if (!processing) return;
  UIController* ui = UIController::Of(world());
  if (!ui || !ui->CompleteUI) return;
  ui->CompleteUI->SetContent(MakeAction("SkipProcess", [this] { SkipProcess(); }), process.CurrentSkipCost());
  ui->CompleteUI->Show();
}

void LandPiece::SkipProcess() {
  UIController* ui = UIController::Of(world());
  if (process.Skip() == TimedProcess::SkipResult::TooLittleHC) {
    // The function returns before Hide, so it does not close the confirmation when the HC does not
    // suffice.
    if (ui && ui->HUD) ui->HUD->ShowEnoughHCPanel();
    return;
  }
  if (ui && ui->CompleteUI) ui->CompleteUI->Hide();
}

void LandPiece::ClearSelection() const {
  if (SelectController* select = world().Service<SelectController>()) select->ClearSelect();
}

std::array<engine::Vector3, 4> LandPiece::GetColliderVertexPositions() const {
  return coll ? BuildingSystem::ColliderVertices(*coll) : std::array<engine::Vector3, 4>{};
}

engine::Vector3Int LandPiece::CalculateSizeInCells() const {
  const BuildingSystem* system = world().Service<BuildingSystem>();
  return system ? system->SizeInCells(transform(), Vertices) : engine::Vector3Int{};
}

engine::Vector3 LandPiece::GetStartPosition() const {
  return transform().TransformPoint(Vertices[0]);
}

void LandPiece::TakeArea() {
  BuildingSystem* system = world().Service<BuildingSystem>();
  // Taken already: its own cells are not what was there before.
  if (!system || areaTaken_) return;
  blockedBefore_.clear();
  if (const engine::Tilemap* map = system->mainTilemap.get()) {
    const engine::Vector3Int start = system->CellOf(GetStartPosition());
    // The list must be filled before system->TakeArea marks the footprint. Both bounds are
    // inclusive, so a Size of 2 by 1 looks at 3 by 2, six cells.
    for (int y = 0; y <= Size.y; ++y) {
      for (int x = 0; x <= Size.x; ++x) {
        const engine::Vector3Int cell{start.x + x, start.y + y, 0};
        if (system->IsDead(map->GetTile(cell))) blockedBefore_.push_back(cell);
      }
    }
  }
  system->TakeArea(GetStartPosition(), Size);
  areaTaken_ = true;
}

void LandPiece::ClearArea() {
  if (!areaTaken_) return;
  // Lowered first, so a second call, as when Obstacle::Open goes on to ClearObstacle, cannot free
  // cells that something else has taken since.
  areaTaken_ = false;
  BuildingSystem* system = world().Service<BuildingSystem>();
  if (!system) return;
  system->ClearArea(GetStartPosition(), Size);
  if (engine::Tilemap* map = system->mainTilemap.get()) {
    for (const engine::Vector3Int& cell : blockedBefore_)
      map->SetTile(cell, system->deadZone);
  }
}
