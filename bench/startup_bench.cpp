// Start-up to the first frame of the game, as the executable starts: the content read and
// checked, the saves read, the loader scene, the game scene built and woken, and the game's
// first frame run (where the registry recreates its buildings and they take their cells).
//   EmptySave: an empty data directory, the very first start (which saves the new game's records).
//   NewGame:   the save of a new game, started again (nothing changed: nothing is written).
//   Town2000:  a town of 2,000 buildings of thirteen kinds with the records their kinds keep (farm,
//              house and bakery processes, energy hubs, construction sites), started again
//              (nothing is written either).
// The goal: the town starts in at most twice the time of the empty save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "town.h"

namespace {

namespace fs = std::filesystem;

// A data directory after one start of a new game (its defaults saved), with `buildings` more.
fs::path PreparedSave(const std::string& name, int buildings) {
  const fs::path dir =
      fs::temp_directory_path() / ("seabed-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (buildings > 0) bench_town::SaveTown(dir, buildings, [](int i) { return i % 120; });
  for (int i = 0; i < 2; ++i) {  // the first start saves the defaults; the second settles the rest
    auto game = bench_town::StartGame(dir);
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
    std::unique_ptr<GameHost> game = bench_town::StartGame(dir);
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
    std::unique_ptr<GameHost> game = bench_town::StartGame(dir);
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
