#pragma once
// The placement ghost's part: when the ghost is put down (its edit mode closes) it charges the
// price, creates the real object (or the construction site that will become it) in its place,
// registers it, and hands out the experience that placing yields. The ghost's PlaceableObject
// `name` is the catalogue name of the building the purchase finally produces.
//
// A purchase is one action on disk: the price, the shop's records, the new object's placement,
// its site and its registry entry are written together when the object is made, so a crash in
// between keeps the gold and loses nothing. An app that quits before then makes the object at
// once.
#include <memory>
#include <string>

#include "platform/asset_refs.h"
#include "platform/component.h"

class IStoreEntry;
class PlaceableObject;
class RecordAction;

class Build : public engine::Component {
 public:
  SEABED_COMPONENT(Build)
  static void Describe(engine::Fields<Build>& f);

  int xpAmount = 0;
  engine::SpriteRef constructionRender;
  // The catalogue template that placing creates ("template" in content).
  engine::TemplateRef buildTemplate;
  bool canAddedContinuously = false;
  float addedPositionZ = 0;
  engine::Ref<PlaceableObject> placeableObject;
  // The shop entry that made the ghost (an IStoreEntry), or none.
  engine::Ref<engine::Component> item;
  bool IsInventory = false;

  float AddedPositionZ() const { return addedPositionZ; }
  IStoreEntry* Entry() const;

  void SetItem(engine::Component* entry, bool isInventory);
  // True when the player cannot pay for the ghost.
  bool CheckBuild() const;
  void PlaceEvent();

  static constexpr float kCreateDelay = 0.35f;
  static constexpr float kPickupSpeed = 180;

  Build();
  ~Build() override;
  void Awake() override;
  void OnApplicationQuit() override;

 private:
  int Price() const;
  void CreateBuilding(int addedPopulation);

  // The purchase's records, held from the payment until the object is made.
  std::unique_ptr<RecordAction> purchase_;
  int addedPopulation_ = 0;
};
