#pragma once
// The registry of everything the player has built. It keeps their list in the record "Builds"
// (asset name + placement), gives each object a unique id (the asset name, "_" and a number that
// never repeats a default object's or a saved one), recreates the saved objects at start as its
// own children, and numbers the scene's default objects (which carry bare asset names) before
// any building type reads a record under its id.
//
// The catalogue `buildObjects` lists the templates of every object that can be built; each is
// known by the `name` of its PlaceableObject.
#include <memory>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/math.h"

namespace engine {
template <class S>
class StructFields;
}
class PlaceableObject;

// The next number to hand out for one asset name.
struct IndexEvent {
  std::string Name;
  int Index = 0;
  static void Describe(engine::StructFields<IndexEvent>& f);
};

// What the registry asks of a house when the zeppelin needs one (the houses implement it).
class IHouse {
 public:
  virtual ~IHouse() = default;
  virtual bool IsProcessing() const = 0;
  virtual bool IsDone() const = 0;
};

class Builds : public engine::Component {
 public:
  SEABED_COMPONENT(Builds)
  static void Describe(engine::Fields<Builds>& f);

  std::vector<engine::TemplateRef> buildObjects;
  DataStructures::BuildData* data = nullptr;
  std::vector<IndexEvent> IndexEvents;
  std::vector<engine::Ref<engine::Component>> houses;
  std::vector<engine::Ref<PlaceableObject>> allBuild;

  DataStructures::BuildData* GetData() const { return data; }

  void GenerateUID();
  // The counter of that asset name, counted up (a name outside the catalogue starts at 0).
  int GetBuildId(const std::string& assetName);
  // The catalogue template whose PlaceableObject is named `assetName`, or null.
  const engine::TemplateRef* FindBuild(const std::string& assetName) const;
  PlaceableObject* FindBuildInObject(const std::string& id) const;
  bool IsLoadedBuild(const std::string& id) const;
  void AddBuild(PlaceableObject& obj);
  // Takes the object out of the registry, and the placement record it saved with it.
  void RemoveBuild(const PlaceableObject& obj);
  void SetBuild(const PlaceableObject& obj);
  void AddEnergyHub();
  void AddBakery();
  // A house that is neither processing nor done, picked at random, or null.
  engine::Component* GetRandomHouse();
  void LoadData();
  void SaveData();

  // Creates a catalogue template as a child of the registry, woken, at a world position.
  PlaceableObject* Create(const engine::TemplateRef& asset, engine::Vector3 position,
                          engine::Quaternion rotation);
  // The asset name of an id: every part but the last "_n" (Small_House_3 gives Small_House).
  static std::string AssetNameOf(const std::string& id);
  // The PlaceableObject name a template gives its root, or "" when it has none.
  std::string NameOfAsset(const engine::TemplateRef& asset) const;

  void Awake() override;
  void Start() override;

 private:
  IndexEvent* Counter(const std::string& assetName);
  // The record the store loaded at start, or a new empty one.
  DataStructures::BuildData& Data();
  std::unique_ptr<DataStructures::BuildData> made_;
};
