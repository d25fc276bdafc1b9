#pragma once
// Everything that stands on the grid: buildings of every type, construction sites, decorations
// and the placement ghost the shop makes. It owns the object's footprint, its saved position and
// orientation, its two-way rotation (a mirror across the footprint's diagonal: the sprite flips
// and every x and z offset swaps) and its edit mode, the state in which the player moves it.
//
// `name` is the object's id (the asset name, "_" and a number), a field of its own and not the
// scene object's name: every record of the object and of its building type is keyed by it, and
// it has its final value once the registry has numbered the scene (Builds::GenerateUID).
//
// Edit mode clears the footprint's cells, lifts the sprite, tints it back and forth and shows
// the footprint markers, checked every frame; closing it settles the sprite, takes the cells
// again and (with save) stores the new placement.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "world/building_system.h"

namespace engine {
class BoxCollider;
class Canvas;
class Image;
class NavMeshObstacle;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine
class Cell;

// What the inventory button asks of the building types on a placed object: one that is working
// (a process running, or what it made waiting to be collected) stays where it is, since its
// records are keyed by its id and what was paid for would be lost with them.
class IWorkingBuilding {
 public:
  virtual ~IWorkingBuilding() = default;
  virtual bool IsWorking() const = 0;
};

// The snapshot an edit is cancelled back to (and the sprite's resting state).
struct TempEvent {
  engine::Vector3 origSpritePosition{};
  engine::Vector3 localPosition{};
  engine::Vector3 localCenter{};
  engine::Vector3 localSize{};
  engine::Vector3 cellPos{};
  engine::Vector3 dirPos{};
  engine::Vector3 soketPos{};
  engine::Quaternion dirRot{};
  engine::Quaternion soketRot{};
  float localScaleX = 0;
  float localScaleY = 0;
  bool flipX = false;
};

class PlaceableObject : public engine::Component {
 public:
  SEABED_COMPONENT(PlaceableObject)
  static void Describe(engine::Fields<PlaceableObject>& f);

  // Edit mode opened; edit mode closed (saved, cancelled or not).
  engine::Event<> EditEvent;
  engine::Event<> PlaceEvent;

  std::string name;
  std::string storeName;
  int requiredLevel = 1;
  bool isFlip = false;
  bool takeArea = true;
  bool takeInventory = false;
  bool defaultBuild = false;
  // True while the object is locked: a locked object cannot be picked up for moving.
  bool Unlock = true;
  engine::Ref<engine::ParticleSystem> brawlingEffect;
  engine::Ref<engine::ParticleSystem> conffettiEffect;
  std::vector<engine::Ref<Cell>> cells;
  std::vector<engine::Ref<Cell>> cells2;
  DataStructures::PlacementData* data = nullptr;
  std::string sortingLayerName;
  engine::Ref<engine::NavMeshObstacle> meshObstacle;
  engine::Ref<engine::BoxCollider> coll;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::GameObject> cellParent;
  engine::Ref<engine::GameObject> cellParent2;
  engine::Ref<engine::GameObject> directions;
  engine::Ref<engine::GameObject> soket;
  engine::Ref<engine::Canvas> hud;
  engine::Ref<engine::Image> arrow;
  TempEvent temp;
  bool Editing = false;
  engine::Vector3Int Size{};
  std::array<engine::Vector3, 4> Vertices{};
  bool showCells = false;
  bool notRelease = false;
  bool hasBuildData = false;

  // Tween ids: the edit-mode tint, and the lift and settle of the sprite.
  std::string FocusTag() const { return "Focus_" + std::to_string(GetInstanceID()); }
  std::string MoveTag() const { return "Placeable_" + std::to_string(GetInstanceID()); }

  bool Flipped() const;
  // Takes a registry entry's placement (copied) and, with `save`, saves it under "Placements/" +
  // name. A building recreated from the registry at start saves nothing: its entry is its save.
  void LoadBuild(const DataStructures::PlacementData& placementData, bool save = true);
  void Rotate(bool withCells);
  void OpenEditMode();
  void CloseEditMode(bool cancel, bool save);

  void ShowCells();
  void HideCells();
  void ShowCells2();
  void HideCells2();
  void CheckCells();
  void CheckCells2();
  // The markers of the current orientation: cells2 when flipped and there are any, else cells.
  bool UsesCells2() const;

  std::array<engine::Vector3, 4> GetColliderVertexPositions() const;
  engine::Vector3Int CalculateSizeInCells() const;
  // Corner 0 of the collider's bottom face, in the world.
  engine::Vector3 GetStartPosition() const;

  void PlayEffects();
  // Default objects only: forgets the placement and stays away at every later start.
  void TakeToInventory();
  // A building type on the object is working (IWorkingBuilding): it may not go to the inventory.
  bool IsWorking() const;
  void LoadData();
  void SaveData();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static std::string TakeInventoryKey(const std::string& id) { return "TakeInventory_" + id; }

 private:
  PlaceBlock blockedBy_ = PlaceBlock::None;
  void Recalculate();
  void Snapshot(bool includeOrigin);
  void ShowMarkers(std::vector<engine::Ref<Cell>>& set, bool show);
  void CheckMarkers(std::vector<engine::Ref<Cell>>& set);
  void SetSpriteOrders(int childOrder, int ownOrder);
  // While held, the picture, the pictures under it and the move arrows draw on the "Held"
  // sorting layer, above everything on the ground (a farm bed, a site's barrier).
  void MoveToHeldLayer();
  // Puts every picture back in the sorting layer and order content gave it.
  void RestoreSpriteOrders();
  void SetTakeArea(bool take);
  // The whole-footprint test: on a change, notRelease, the sprite's order and the put-down
  // controls follow it.
  void CheckPlacement();
  void SettleSprite();
  std::unique_ptr<DataStructures::PlacementData> ownData_;  // a registry placement, or one not yet stored
  bool lifted_ = false;     // the lift finished: the collider stands 2 units higher
  bool areaTaken_ = false;  // this object's cells are marked in the occupancy layer
  // From OpenEditMode to CloseEditMode (Editing lasts until the settle animation ends).
  bool inEditMode_ = false;
  // The sorting layer and order of the picture, of each picture under it and of the move
  // arrows, as content sets them.
  struct RestOrder {
    engine::Ref<engine::SpriteRenderer> renderer;
    int order = 0;
    std::string layer;
  };
  std::vector<RestOrder> restOrders_;
};
