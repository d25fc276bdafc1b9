#pragma once
// New obstacles over time: every `totalSeconds` (30 minutes by default) one appears on a random
// free cell, and after an absence at most `maxSpawnPerTime` appear at once, however long the
// game was closed. Opening a land field may drop one too. Every spawn restarts the interval.
//
// The record "ObstacleSpawner" keeps the time of the last spawn and the list of every spawned
// obstacle (its name "s_obstacle_<n>", the template it was made from, its position), which only
// grows: at start each is made again under the Fields container, loads its own record, and a
// removed one takes itself away at its first check. When no free cell is found the spawn is
// skipped and tried again one interval later.
#include <optional>
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "platform/asset_refs.h"
#include "platform/component.h"
#include "platform/math.h"

class Obstacle;

class ObstacleSpawner : public engine::Component {
 public:
  SEABED_COMPONENT(ObstacleSpawner)
  static void Describe(engine::Fields<ObstacleSpawner>& f);

  std::vector<engine::TemplateRef> obstacles;
  DataStructures::ObstacleSpawnerData* data = nullptr;
  int totalSeconds = 1800;
  int maxSpawnPerTime = 4;
  engine::Vector3 pos{};  // where the last one appeared

  const DataStructures::ObstacleSpawnerData* GetData() const { return data; }

  // On a random free cell; null when none was found (nothing changes then).
  Obstacle* SpawnObstacle();
  // On the cell that holds `nPos` (a cell's corner or any point in it), at the cell's centre.
  Obstacle* SpawnObstacle(engine::Vector3 nPos);
  // The first template whose name contains `scanID`, else the first one.
  const engine::TemplateRef* GetObstacleByName(const std::string& scanID) const;
  void CheckProcess();
  void LoadData();
  void SaveData();

  static constexpr const char* kNamePrefix = "s_obstacle_";
  // An entry of an edited save farther from the middle than this (in world units) is skipped.
  static constexpr float kFarthest = 1000;
  // "s_obstacle_" and a number.
  static bool IsSpawnedName(const std::string& name);

  void Awake() override;
  void Start() override;

 private:
  Obstacle* Make(const engine::TemplateRef& asset, engine::Vector3 position, const std::string& name);
  void RecreateSaved();
  std::string NewName() const;
  std::unique_ptr<DataStructures::ObstacleSpawnerData> made_;
};
