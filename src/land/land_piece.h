#pragma once
// What a land field and an obstacle share: ground they keep blocked on the grid (their footprint
// from their box collider) until the player has them cleared through a timed process, skippable
// for HC, whose record is "Fields/" + the scene name (a FieldData: the process, and Unlock once
// the piece is gone for good), and a note that rises over them.
//
// A piece remembers the cells that were blocked before it took its own (painted ground such as
// the pond, a scene obstacle standing on a field) and leaves them blocked when it clears its area:
// the grid cannot tell two owners of a cell apart.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "platform/math.h"
#include "world/selectable_object.h"

namespace engine {
class Animator;
class BoxCollider;
class CanvasGroup;
class RectTransform;
}  // namespace engine

class LandPiece : public SelectableObject {
 public:
  SEABED_COMPONENT(LandPiece)
  // The land's types describe these after SelectableObject's, then their own fields.
  template <class F>
  static void DescribePiece(F& f) {
    SelectableObject::DescribeBase(f);
    f.add("totalSeconds", &LandPiece::totalSeconds);
    f.add("xpAmount", &LandPiece::xpAmount);
    f.part("popupCanvas", &LandPiece::popupCanvas, "HUD/Popup");
    f.part("popupView", &LandPiece::popupView, "HUD/Popup");
    f.property("processing", [](const LandPiece& p) { return p.processing; });
    f.property("done", [](const LandPiece& p) { return p.done; });
    f.property("Size", [](const LandPiece& p) { return p.Size; });
    f.property("polling", [](const LandPiece& p) { return p.IsInvoking(TimedProcess::kPollMethod); });
    f.method("Complete", &LandPiece::Complete);
    f.method("SkipProcess", &LandPiece::SkipProcess);
  }

  int totalSeconds = 0;  // the length of the timed process
  int xpAmount = 0;      // the experience paid when the piece is gone
  DataStructures::FieldData* data = nullptr;
  engine::Vector3Int Size{};
  std::array<engine::Vector3, 4> Vertices{};
  engine::Ref<engine::CanvasGroup> popupCanvas;  // "HUD/Popup": the note
  engine::Ref<engine::RectTransform> popupView;  // the same
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::BoxCollider> coll;
  bool processing = false;
  bool done = false;

  // Gone for good (the record says so).
  bool Gone() const { return data && data->Unlock; }

  // The countdown's skip button: asks for confirmation of the skip price.
  void Complete();
  void SkipProcess();
  void FinishProcessing();

  std::array<engine::Vector3, 4> GetColliderVertexPositions() const;
  engine::Vector3Int CalculateSizeInCells() const;
  engine::Vector3 GetStartPosition() const;
  // The stored record of the scene name, or a new one; binds the timed process to it.
  void LoadData();
  void SaveData();

  std::string PopupTag() const { return "Popup" + std::to_string(GetInstanceID()); }

  void Awake() override;
  void OnDestroy() override;

 protected:
  // The footprint from the collider, the record, and the cells unless the piece is gone.
  void SetUpOnGrid();
  void TakeArea();
  void ClearArea();
  void ClearSelection() const;
  TimedProcess process;

 private:
  std::unique_ptr<DataStructures::FieldData> made_;
  bool areaTaken_ = false;
  std::vector<engine::Vector3Int> blockedBefore_;
};
