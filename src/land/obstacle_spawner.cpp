/*
 * Adds obstacles to the land as time passes and rebuilds the earlier ones at each start. Start
 * loads the record, recreates what it lists and only then begins to poll, because a new name is
 * chosen by looking at the obstacles already in the scene. CheckProcess turns the time since the
 * stored one into a number of spawns, and SpawnObstacle places an obstacle, resets the time and
 * saves. The list keeps an obstacle's name, template and position, while its clearing progress is
 * in the obstacle's own record.
 */
#include "land/obstacle_spawner.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/records/data_manager.h"
#include "core/singleton.h"
#include "core/timed_process.h"
#include "land/fields.h"
#include "land/obstacle.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/world.h"
#include "world/building_system.h"

void ObstacleSpawner::Describe(engine::Fields<ObstacleSpawner>& f) {
  f.add("obstacles", &ObstacleSpawner::obstacles);
  f.add("totalSeconds", &ObstacleSpawner::totalSeconds);
  f.add("maxSpawnPerTime", &ObstacleSpawner::maxSpawnPerTime);
  f.property("pos", [](const ObstacleSpawner& s) { return s.pos; });
  f.property("spawned", [](const ObstacleSpawner& s) {
    return s.data && s.data->obstaclesData ? static_cast<int>(s.data->obstaclesData.size()) : 0;
  });
  f.method("CheckProcess", &ObstacleSpawner::CheckProcess);
}

void ObstacleSpawner::Awake() {
  ClaimService(*this);
}

void ObstacleSpawner::Start() {
  LoadData();
  RecreateSaved();
  InvokeRepeating(
      TimedProcess::kPollMethod, [this] { CheckProcess(); }, 0, TimedProcess::kPollInterval);
}

void ObstacleSpawner::LoadData() {
  DataManager* store = world().Service<DataManager>();
  data = store ? store->ObstacleSpawnerData.get() : nullptr;
  if (!data) {
    made_ = std::make_unique<DataStructures::ObstacleSpawnerData>();
    data = made_.get();
  }
  // CheckProcess and SpawnObstacle use the process and the list without testing them; these two
  // lines make sure that both exist.
  if (!data->Process) data->Process = std::make_unique<DataStructures::ProcessData>("ObstacleSpawner", false);
  data->obstaclesData.EnsurePresent();
}

void ObstacleSpawner::SaveData() {
  if (DataManager* store = world().Service<DataManager>(); store && data)
    data = store->SaveData(data, RecordKeys::kObstacleSpawner);
}

void ObstacleSpawner::RecreateSaved() {
  if (obstacles.empty()) return;
  std::set<std::string> seen;
  // Skipped entries stay in the record; they are only not built.
  for (const auto& entry : data->obstaclesData) {
    const auto skip = [](const std::string& why) {
      engine::Log::Line("ObstacleSpawner: skipped an obstacle " + why);
    };
    if (!entry || !entry->Id || entry->Id->empty()) {
      skip("without a name");
      continue;
    }
    const std::string& id = *entry->Id;
    if (!IsSpawnedName(id)) {
      // Another kind of name would share the record of a scene obstacle or a field.
      skip("\"" + id + "\" without the spawned name and number");
      continue;
    }
    if (!seen.insert(id).second) {
      skip("\"" + id + "\" listed twice");
      continue;
    }
    const auto& p = entry->Position;
    // Finiteness is tested before distance: a NaN compares false with kFarthest and would pass
    // that test.
    if (!p || p->size() < 3 || !std::isfinite((*p)[0]) || !std::isfinite((*p)[1]) ||
        !std::isfinite((*p)[2])) {
      skip("\"" + id + "\" without a position");
      continue;
    }
    if (std::abs((*p)[0]) > kFarthest || std::abs((*p)[2]) > kFarthest) {
      skip("\"" + id + "\" far outside the sea floor");
      continue;
    }
    const engine::TemplateRef* asset = GetObstacleByName(entry->type.value_or(std::string()));
    Make(*asset, {(*p)[0], (*p)[1], (*p)[2]}, id);
  }
}

bool ObstacleSpawner::IsSpawnedName(const std::string& name) {
  const std::string_view prefix = kNamePrefix;
  // With the prefix s_obstacle_, s_obstacle_12 passes and s_obstacle_1a does not. The bare prefix
  // is refused by the length test, as all_of is true for an empty range.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

const engine::TemplateRef* ObstacleSpawner::GetObstacleByName(const std::string& scanID) const {
  engine::Log::Debug("scan id " + scanID);
  if (obstacles.empty()) return nullptr;
  if (!scanID.empty()) {
    for (const engine::TemplateRef& asset : obstacles) {
      // A part of the name is enough, and the first match in list order wins: Rock would pick
      // Rock_2 if that stands before Rock.
      if (asset.name.find(scanID) != std::string::npos) return &asset;
    }
  }
  return &obstacles.front();
}

Obstacle* ObstacleSpawner::Make(const engine::TemplateRef& asset, engine::Vector3 position,
                                const std::string& name) {
  Fields* container = world().Service<Fields>();
  std::string error;
  engine::GameObject* made = world().Instantiate(asset.name, position, engine::Quaternion::identity(),
                                                 container ? container->gameObject : nullptr, &error);
  if (!made) {
    engine::Log::Line("ObstacleSpawner: " + error);
    return nullptr;
  }
  // Must be set before the obstacle's Start, which loads its record under this name.
  made->name = name;
  return made->GetComponent<Obstacle>();
}

std::string ObstacleSpawner::NewName() const {
  // The number of obstacles there are, the new one counted; a name an edited save or a changed
  // scene already uses is passed over.
  std::set<std::string> taken;
  for (const Obstacle* o : world().FindObjectsOfType<Obstacle>(true))
    taken.insert(o->gameObject->name);
  // With four distinct names the count starts at 5; if 5 is taken, 6 is tried, and so on.
  int n = static_cast<int>(taken.size()) + 1;
  while (taken.count(kNamePrefix + std::to_string(n)))
    ++n;
  return kNamePrefix + std::to_string(n);
}

Obstacle* ObstacleSpawner::SpawnObstacle() {
  const BuildingSystem* system = world().Service<BuildingSystem>();
  const std::optional<engine::Vector3> cell = system ? system->RandomCellPosition() : std::nullopt;
  if (!cell) return nullptr;
  return SpawnObstacle(*cell);
}

Obstacle* ObstacleSpawner::SpawnObstacle(engine::Vector3 nPos) {
  if (obstacles.empty() || !data) return nullptr;
  const engine::TemplateRef& asset =
      obstacles[static_cast<size_t>(world().random.Range(0, static_cast<int>(obstacles.size())))];
  // The cell's centre, however the point lies in it (a corner, a field's first corner).
  const BuildingSystem* system = world().Service<BuildingSystem>();
  // With a step of 4, a corner at x 8 and z 12 moves to 10 and 14, inside the cell, so the snap
  // does not work on an edge.
  const float half = system ? system->randomCellStep / 2 : 2.9f;
  const engine::Vector3 inCell = nPos + engine::Vector3{half, 0, half};
  pos = system ? system->SnapCoordinateToGrid(inCell) : inCell;
  pos.y = nPos.y;
  Obstacle* obstacle = Make(asset, pos, NewName());
  if (!obstacle) return nullptr;
  // Recorded only once the object exists, so a failed Make leaves the time and the list unchanged.
  data->Process->Time = world().clock.UtcNow();
  data->obstaclesData.Emplace(obstacle->gameObject->name, asset.name, pos, false);
  SaveData();
  return obstacle;
}

void ObstacleSpawner::CheckProcess() {
  if (!data) return;
  DataStructures::ProcessData& process = *data->Process;
  const engine::DateTime now = world().clock.UtcNow();
  if (!process.Time) {
    // Saved with the next spawn: a first start writes nothing of its own.
    process.Time = now;
    return;
  }
  // Also keeps the division below from dividing by zero.
  if (totalSeconds <= 0) return;
  const double elapsed = TimedProcess::Elapsed(process, now).TotalSeconds();
  // With totalSeconds 3600 and 9000 seconds elapsed, 2 spawns are due; a maxSpawnPerTime of 1 cuts
  // that to 1. The first spawn sets the time to now, so the remaining 1800 seconds and the spawn
  // cut off are not made up later.
  const long long due = static_cast<long long>(std::floor(elapsed)) / totalSeconds;
  if (due <= 0) return;
  const long long count = std::min<long long>(due, maxSpawnPerTime);
  for (long long i = 0; i < count; ++i) {
    if (SpawnObstacle()) continue;
    // No free cell: this interval's spawns are dropped and the next try is one interval on.
    engine::Log::Line("ObstacleSpawner: no free cell for an obstacle; trying again later");
    // Reached by any failed spawn, also when a template cannot be made. Obstacles from earlier
    // turns of the loop stay.
    process.Time = now;
    SaveData();
    return;
  }
}
