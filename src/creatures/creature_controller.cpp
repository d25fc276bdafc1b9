/*
 * Dresses, loads and turns the preview model that the creature panel shows. Awake records the
 * resting rotation, collects the NFTCloth children and hides them, so cloth calls made later
 * search a ready list. Wearing works through active flags: showing a cloth first hides the others
 * of its type, and a preview remembers what it replaced so that it can be undone. Whole looks go
 * through the NFTLoader instead, with the default look as the fallback. Dragging changes the local
 * rotation directly, and letting go tweens it back to the recorded one.
 */
#include "creatures/creature_controller.h"

#include "core/records/data_manager.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/world.h"

void CreatureController::Describe(engine::Fields<CreatureController>& f) {
  f.add("name", &CreatureController::name);
  f.add("about", &CreatureController::about);
  f.add("dragSensitivity", &CreatureController::dragSensitivity);
  f.add("assets", &CreatureController::assets);
  f.add("defaultCreatureAsset", &CreatureController::defaultCreatureAsset);
  f.add("transitionAsset", &CreatureController::transitionAsset);
  f.add("CreatureAssets", &CreatureController::CreatureAssets);
  f.part("plainModel", &CreatureController::plainModel, "Plain", engine::Part::Optional);
  f.part("tokenModel", &CreatureController::tokenModel, "nft-object", engine::Part::Optional);
  f.property("drag", [](const CreatureController& c) { return c.drag; });
  f.property("Level", [](const CreatureController& c) { return c.Level; });
  f.property("EXP", [](const CreatureController& c) { return c.EXP; });
  f.property("skins", [](const CreatureController& c) { return static_cast<int>(c.creatureAssets.size()); });
  // Both the loader and its loaded object may be absent; the property then reads as an empty
  // string.
  f.property("dna", [](const CreatureController& c) {
    const NFTLoader* loader = c.tokenModel.get();
    return loader && loader->nFTObject ? loader->nFTObject->_DNA : std::string();
  });
  f.property("visibleCloths", [](const CreatureController& c) {
    std::vector<std::string> names;
    for (const auto& cloth : c.nftCloths) {
      if (cloth && cloth->gameObject->activeSelf()) names.push_back(cloth->gameObject->name);
    }
    return names;
  });
  f.method("PreviewCloth", &CreatureController::PreviewCloth);
  f.method("CancelPreview", &CreatureController::CancelPreview);
  f.method("LoadDefaultToken", &CreatureController::LoadDefaultToken);
}

void CreatureController::Awake() {
  localRot = transform().localRotation.eulerAngles();
  nftCloths.clear();
  // The argument true includes inactive children, so cloths that start hidden can still be found
  // by name later.
  for (NFTCloth* cloth : GetComponentsInChildren<NFTCloth>(true))
    nftCloths.emplace_back(cloth);
  ClearCloths();
  ReloadCreatureAssets();
}

void CreatureController::Start() {
  LoadData();
}

// The record is looked up once and then kept in data. Without a DataManager or a record, Level and
// EXP keep the values they had.
void CreatureController::LoadData() {
  if (DataManager* store = world().Service<DataManager>(); store && !data)
    data = store->GetCreatureInfoData(name);
  if (!data) return;
  Level = data->Level;
  EXP = data->EXP;
}

void CreatureController::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kCreaturesInfo, name);
}

// Rebuilds the skins in the same order as the kinds. That order matters, because lookups over
// either list let the last match win.
void CreatureController::ReloadCreatureAssets() {
  creatureAssets.clear();
  for (const ScriptableFishCreature& kind : CreatureAssets)
    creatureAssets.push_back(kind.GetAsset());
}

// Searches for the argument inside each kind's look, the reverse of KindOf, which searches for
// each kind's look inside the argument. Use this one for a fragment and KindOf for a complete
// look. Null comes back only when no kinds are configured.
const ScriptableFishCreature* CreatureController::GetScriptableCreature(const std::string& dnaToCheck) const {
  const ScriptableFishCreature* found = nullptr;
  for (const ScriptableFishCreature& kind : CreatureAssets) {
    if (kind.AttributeString.find(dnaToCheck) != std::string::npos) found = &kind;
  }
  if (found) return found;
  return CreatureAssets.empty() ? nullptr : &CreatureAssets.front();
}

const ScriptableFishCreature* CreatureController::KindOf(const std::string& look) const {
  const ScriptableFishCreature* found = nullptr;
  for (const ScriptableFishCreature& kind : CreatureAssets) {
    if (LookContains(look, kind.AttributeString)) found = &kind;
  }
  if (found) return found;
  return CreatureAssets.empty() ? nullptr : &CreatureAssets.front();
}

// Loads the transition look first and the wanted one straight after it. Empty attributes stand for
// the default look, so callers need not check for them.
void CreatureController::LoadToken(const std::string& attributes) {
  NFTLoader* loader = tokenModel.get();
  if (!loader) return;
  loader->LoadNFTUsingDNA(transitionAsset.data, false);
  const std::string& look = attributes.empty() ? defaultCreatureAsset.data : attributes;
  // A look that cannot be read shows the default one.
  if (!loader->LoadNFTUsingDNA(look, false)) loader->LoadNFTUsingDNA(defaultCreatureAsset.data, false);
}

void CreatureController::LoadDefaultToken() {
  LoadToken(defaultCreatureAsset.data);
}

// Cloths -------------------------------------------------------------------------------------

NFTCloth* CreatureController::FindCloth(const std::string& clothName) const {
  for (const auto& cloth : nftCloths) {
    if (cloth && cloth->gameObject->name == clothName) return cloth.get();
  }
  return nullptr;
}

// Skips hidden cloths, so the result is what is worn in that area now, or null when the area is
// bare.
NFTCloth* CreatureController::FindClothByType(NFTCloth::Type type) const {
  for (const auto& cloth : nftCloths) {
    if (cloth && cloth->type == type && cloth->gameObject->activeSelf()) return cloth.get();
  }
  return nullptr;
}

void CreatureController::ClearArea(NFTCloth::Type type) {
  for (const auto& cloth : nftCloths) {
    if (cloth && cloth->type == type) cloth->gameObject->SetActive(false);
  }
}

void CreatureController::ClearCloths() {
  for (const auto& cloth : nftCloths) {
    if (cloth) cloth->gameObject->SetActive(false);
  }
}

// An unknown name returns before ClearArea, so a bad name never undresses the model.
void CreatureController::ShowCloth(const std::string& clothName) {
  NFTCloth* cloth = FindCloth(clothName);
  if (!cloth) return;
  ClearArea(cloth->type);
  cloth->gameObject->SetActive(true);
}

void CreatureController::HideCloth(const std::string& clothName) {
  if (NFTCloth* cloth = FindCloth(clothName)) cloth->gameObject->SetActive(false);
}

void CreatureController::PreviewCloth(const std::string& clothName) {
  NFTCloth* cloth = FindCloth(clothName);
  temp = cloth;
  // The worn cloth has to be looked up before ShowCloth, which hides everything of that type.
  // Looked up afterwards, it would be the previewed cloth itself and CancelPreview would have
  // nothing to go back to.
  equippedCloth = cloth ? FindClothByType(cloth->type) : nullptr;
  ShowCloth(clothName);
}

// Showing the earlier cloth again also hides the previewed one, since both share a type. If the
// area was bare, the previewed cloth is simply hidden. Both references are then cleared, so a
// second call does nothing.
void CreatureController::CancelPreview() {
  if (NFTCloth* before = equippedCloth.get()) {
    ShowCloth(before->gameObject->name);
  } else if (NFTCloth* previewed = temp.get()) {
    previewed->gameObject->SetActive(false);
  }
  temp = nullptr;
  equippedCloth = nullptr;
}

// Turning by drag -------------------------------------------------------------------------------

void CreatureController::BeginDrag() {
  drag = true;
  // Stops a return turn still running from an earlier release, which would otherwise pull against
  // the drag.
  world().tweens.Kill(RotTag());
}

void CreatureController::EndDrag() {
  // A release without a drag in progress must not start a return turn.
  if (!drag) return;
  drag = false;
  world().tweens.Kill(RotTag());
  engine::LocalRotateTo(transform(), localRot, 0.5f)->SetId(RotTag());
}

void CreatureController::DragBy(float dx) {
  if (!drag) return;
  engine::Vector3 euler = transform().localRotation.eulerAngles();
  // With the default sensitivity of 6, a pointer movement of 20 pixels arrives as dx = 2 and
  // lowers the y angle by 12 degrees.
  euler.y -= dx * dragSensitivity;
  transform().localRotation = engine::Quaternion::Euler(euler);
}

void CreatureController::OnPointerDown(const engine::PointerEventData&) {
  BeginDrag();
}

void CreatureController::OnDrag(const engine::PointerEventData& pointer) {
  // "Mouse X" is the pointer's movement in tenths of the screen's pixels.
  DragBy(pointer.delta.x * 0.1f);
}

void CreatureController::OnPointerUp(const engine::PointerEventData&) {
  EndDrag();
}
