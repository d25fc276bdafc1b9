#pragma once
// A town for the benchmarks: a data directory holding `count` buildings of the catalogue's kinds
// on a square of cells, each kind with the records it keeps (farm, house and bakery processes
// running, energy hubs, construction sites), and the game started on it through the first frame
// of its game scene.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/game_host.h"
#include "core/records/save_manager_local.h"
#include "platform/data_dir.h"
#include "platform/world.h"
#include "world/builds.h"

namespace bench_town {

namespace fs = std::filesystem;
using DS = DataStructures;

inline engine::DateTime Now() {
  return HostOptions::DefaultUtcStart();
}

// The game started on `dir` and through the first frame of its game scene; `skipTutorial` as
// `--skip-tutorial` (a town of hundreds of buildings is long past it).
inline std::unique_ptr<GameHost> StartGame(const fs::path& dir,
                                           std::optional<std::pair<int, int>> screen = std::nullopt,
                                           bool skipTutorial = false) {
  HostOptions options;
  options.skipTutorial = skipTutorial;
  options.contentDir = SEABED_CONTENT_DIR;
  options.dataDir = dir;
  options.screen = screen;
  auto game = std::make_unique<GameHost>(options);
  std::string error;
  if (!game->Start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  // The loader shows for a second of the game's clock, then the game scene is built at the end
  // of a frame and its objects start in the next.
  for (int frame = 0; frame < 600 && !game->world()->Service<Builds>(); ++frame)
    game->RunFrame(1.0 / 60.0);
  game->RunFrame(1.0 / 60.0);
  return game;
}

// The kinds a town is made of, in turn.
inline constexpr const char* kKinds[] = {
    "House",     "Small_House",     "Large_House",      "AlgaeFarm", "Farm",
    "EnergyHub", "Bakery",          "Storage",          "Coral",     "Lantern",
    "Jellyfish", "Current_Turbine", "ConstructionSmall"};
inline constexpr int kKindCount = sizeof kKinds / sizeof *kKinds;

// `count` buildings, each process started `startedAgo(i)` seconds before the clock's start.
template <class StartedAgo>
void SaveTown(const fs::path& dir, int count, StartedAgo startedAgo) {
  engine::DataDirectory directory(dir);
  SaveManagerLocal save(directory);
  DS::BuildData builds;
  const int side = 45;
  for (int i = 0; i < count; ++i) {
    const std::string kind = kKinds[i % kKindCount];
    const std::string id = kind + "_" + std::to_string(i);
    const engine::Vector3 at{5.8f * static_cast<float>(i % side - side / 2), 0,
                             5.8f * static_cast<float>(i / side - side / 2)};
    builds.AddBuild(std::make_unique<DS::BuildData::Build>(
        kind, std::make_unique<DS::PlacementData>(id, at, i % 3 == 0)));
    const engine::DateTime started = Now() - engine::TimeSpan::FromSeconds(startedAgo(i));
    if (kind == "AlgaeFarm" || kind == "Farm" || kind == "House" || kind == "Small_House" ||
        kind == "Large_House") {
      DS::ProcessData process(id, false);
      process.ProductName = kind == "Farm" ? "Kelp" : kind == "AlgaeFarm" ? "Algae" : "Waste";
      process.Time = started;
      save.SaveData(&process, "Processes/" + id);
    } else if (kind == "EnergyHub") {
      DS::EnergyHubData hub(id);
      hub.EnergyAmount = 10;
      save.SaveData(&hub, "EnergyHubs/" + id);
    } else if (kind == "Bakery") {
      DS::BakeryData bakery(id);
      if (bakery.productionProcess) {
        bakery.productionProcess->ProductName = "Algae Cookies";
        bakery.productionProcess->Time = started;
      }
      save.SaveData(&bakery, "Bakeries/" + id);
    } else if (kind == "ConstructionSmall") {
      DS::ConstructionData site(id, false);
      site.BuildName = "House";
      site.Process->Time = started;
      save.SaveData(&site, "Constructions/" + id);
    }
  }
  save.SaveData(&builds, "Builds");
}

}  // namespace bench_town
