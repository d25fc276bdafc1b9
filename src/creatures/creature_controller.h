#pragma once
// The creature model on the creature panel's platform: it holds what the customiser sells (a
// skin per creature kind, and the configured cloths and items), previews a cloth, loads a look
// from an attribute string, and turns about its up axis while the player drags it.
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "creatures/creature_assets.h"
#include "creatures/nft.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/event_system.h"

namespace engine {
class Camera;
}

class CreatureController : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IDragHandler,
                           public engine::IPointerUpHandler {
 public:
  SEABED_COMPONENT(CreatureController)
  static void Describe(engine::Fields<CreatureController>& f);
  using Asset = CreatureAsset;

  std::string name = "CreatureFish";  // the Id of its CreatureInfoData
  int Level = 0;
  int EXP = 0;
  std::string about;
  float dragSensitivity = 6;
  std::vector<Asset> assets;  // cloths and items
  engine::Vector3 localRot{};
  bool drag = false;
  Asset defaultCreatureAsset;
  Asset transitionAsset;
  std::vector<ScriptableFishCreature> CreatureAssets;  // the kinds
  std::vector<Asset> creatureAssets;                   // their skins
  engine::Ref<NFTCloth> temp;
  engine::Ref<NFTCloth> equippedCloth;
  std::vector<engine::Ref<NFTCloth>> nftCloths;
  engine::Ref<engine::GameObject> plainModel;  // "Plain"
  engine::Ref<NFTLoader> tokenModel;           // "nft-object"
  DataStructures::CreatureInfoData* data = nullptr;

  void ReloadCreatureAssets();
  void PreviewCloth(const std::string& clothName);
  void CancelPreview();
  void ShowCloth(const std::string& clothName);
  void HideCloth(const std::string& clothName);
  NFTCloth* FindCloth(const std::string& clothName) const;
  NFTCloth* FindClothByType(NFTCloth::Type type) const;
  void ClearArea(NFTCloth::Type type);
  void ClearCloths();
  void LoadDefaultToken();
  void LoadToken(const std::string& attributes);
  // The last kind whose look contains `dnaToCheck`; the first kind when none does.
  const ScriptableFishCreature* GetScriptableCreature(const std::string& dnaToCheck) const;
  // The kind a whole look is of: the last kind whose own look is part of it; the first kind when
  // none is.
  const ScriptableFishCreature* KindOf(const std::string& look) const;
  // The turn by drag: a horizontal pointer movement of `dx` pixels.
  void DragBy(float dx);
  void BeginDrag();
  void EndDrag();
  void LoadData();
  void SaveData();

  const std::string& Name() const { return name; }
  const std::string& About() const { return about; }
  const std::vector<Asset>& Assets() const { return assets; }

  // A press on the model (its raycast image) starts the turn; a press elsewhere never reaches it.
  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;

  void Awake() override;
  void Start() override;

  std::string RotTag() const { return "Rot_" + std::to_string(GetInstanceID()); }
};
