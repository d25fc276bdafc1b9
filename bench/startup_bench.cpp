// Start-up to the first frame of the game, as the executable starts: the content read and
// checked, the saves read, the loader scene, the game scene built and woken, and the game's
// first frame run (where the registry recreates its buildings and they take their cells).
//   EmptySave: an empty data directory, the very first start (which saves the new game's records).
//   NewGame:   the save of a new game, started again (nothing changed: nothing is written).
//   Town2000:  a town of 2,000 buildings of eleven kinds with the records their kinds keep (farm
//              and house processes, energy hubs, bakeries, construction sites), started again
//              (nothing is written either).
// The goal: the town starts in at most twice the time of the empty save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_host.h"
#include "core/records/save_manager_local.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/world.h"
#include "world/builds.h"

namespace {

namespace fs = std::filesystem;
using DS = DataStructures;

engine::DateTime Now() {
  return HostOptions::DefaultUtcStart();
}

// The game started on `dir` and through the first frame of its game scene; null when it did not start.
std::unique_ptr<GameHost> StartGame(const fs::path& dir) {
  HostOptions options;
  options.contentDir = SEABED_CONTENT_DIR;
  options.dataDir = dir;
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

// 2,000 buildings of the catalogue's kinds on a square of cells, each kind with its records.
void SaveTown(const fs::path& dir, int count) {
  engine::DataDirectory directory(dir);
  SaveManagerLocal save(directory);
  const char* kinds[] = {
      "House",     "Small_House",     "AlgaeFarm",        "Farm", "EnergyHub", "Bakery", "Coral", "Lantern",
      "Jellyfish", "Current_Turbine", "ConstructionSmall"};
  constexpr int kKinds = sizeof kinds / sizeof *kinds;
  DS::BuildData builds;
  const int side = 45;
  for (int i = 0; i < count; ++i) {
    const std::string kind = kinds[i % kKinds];
    const std::string id = kind + "_" + std::to_string(i);
    const engine::Vector3 at{5.8f * static_cast<float>(i % side - side / 2), 0,
                             5.8f * static_cast<float>(i / side - side / 2)};
    builds.AddBuild(std::make_unique<DS::BuildData::Build>(
        kind, std::make_unique<DS::PlacementData>(id, at, i % 3 == 0)));
    if (kind == "AlgaeFarm" || kind == "Farm" || kind == "House" || kind == "Small_House") {
      DS::ProcessData process(id, false);
      process.ProductName = kind == "Farm" ? "Kelp" : kind == "AlgaeFarm" ? "Algae" : "Waste";
      process.Time = Now() - engine::TimeSpan::FromSeconds(i % 120);
      save.SaveData(&process, "Processes/" + id);
    } else if (kind == "EnergyHub") {
      DS::EnergyHubData hub(id);
      hub.EnergyAmount = 10;
      save.SaveData(&hub, "EnergyHubs/" + id);
    } else if (kind == "Bakery") {
      DS::BakeryData bakery(id);
      save.SaveData(&bakery, "Bakeries/" + id);
    } else if (kind == "ConstructionSmall") {
      DS::ConstructionData site(id, false);
      site.BuildName = "House";
      site.Process->Time = Now();
      save.SaveData(&site, "Constructions/" + id);
    }
  }
  save.SaveData(&builds, "Builds");
}

// A data directory after one start of a new game (its defaults saved), with `buildings` more.
fs::path PreparedSave(const std::string& name, int buildings) {
  const fs::path dir =
      fs::temp_directory_path() / ("seabed-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (buildings > 0) SaveTown(dir, buildings);
  for (int i = 0; i < 2; ++i) {  // the first start saves the defaults; the second settles the rest
    auto game = StartGame(dir);
    for (int frame = 0; frame < 60; ++frame)
      game->RunFrame(1.0 / 60.0);
    game->Stop();
  }
  return dir;
}

void StartUp(benchmark::State& state, int buildings) {
  engine::Log::SetSink([](const std::string&) {});
  const fs::path dir = PreparedSave(buildings > 0 ? "town" : "new", buildings);
  for (auto _ : state) {
    std::unique_ptr<GameHost> game = StartGame(dir);
    state.PauseTiming();
    game->Kill();  // no quit: what a quit saves is no part of a start
    game.reset();
    state.ResumeTiming();
  }
  engine::Log::SetSink(nullptr);
  fs::remove_all(dir);
}

void BM_StartUpToFirstFrame_EmptySave(benchmark::State& state) {
  engine::Log::SetSink([](const std::string&) {});
  const fs::path dir = fs::temp_directory_path() / ("seabed-bench-" + std::to_string(::getpid()) + "-empty");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    state.ResumeTiming();
    std::unique_ptr<GameHost> game = StartGame(dir);
    state.PauseTiming();
    game->Kill();
    game.reset();
    state.ResumeTiming();
  }
  engine::Log::SetSink(nullptr);
  fs::remove_all(dir);
}
void BM_StartUpToFirstFrame_NewGame(benchmark::State& state) {
  StartUp(state, 0);
}
void BM_StartUpToFirstFrame_Town2000(benchmark::State& state) {
  StartUp(state, 2000);
}

}  // namespace

BENCHMARK(BM_StartUpToFirstFrame_EmptySave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToFirstFrame_NewGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToFirstFrame_Town2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
