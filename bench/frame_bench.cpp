// The game's frame step as the headless runner takes it (no drawing), in a town of 100, 500 and
// 2,000 buildings of every kind, each running its timed process, with pickups in flight (one
// sent off every few frames, so about a pool's worth are always flying). Goals: at 500 buildings
// the step takes at most 0.5 ms (3 % of a 60 frames-a-second frame), the cost per building
// ("per_building") stays flat from 100 to 2,000, and a frame in steady state allocates nothing
// ("allocs_per_frame", every heap allocation of the process counted).
// BM_SteadyFrame is the same town with no pickup sent: the processes running, the idle
// animations and their events. It allocates nothing; BM_FrameStep's "allocs_per_pickup" is what
// a pickup costs from its spawn to its landing (its tweens, the wallet's change and save).
// SEABED_TRACE_ALLOCS=1 prints the call stack of every allocation of 60 frames before timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "allocation_counter.h"
#include "platform/log.h"
#include "platform/world.h"
#include "town.h"
#include "world/pickups.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
const char* kPickupTags[] = {"XP", "Gold", "Energy", "Algae"};

// One frame, with a pickup sent off every sixth if `pickups`.
void Step(GameHost& game, long frame, bool pickups) {
  if (pickups && frame % 6 == 0) {
    WorldPickups::Spawn(*game.world(), kPickupTags[(frame / 6) % 4], {0, 1, 0}, {1, 0, 0}, 160, 1);
  }
  game.RunFrame(kFrame);
}

void RunTown(benchmark::State& state, bool pickups) {
  const int buildings = static_cast<int>(state.range(0));
  engine::Log::SetSink([](const std::string&) {});
  const fs::path dir = fs::temp_directory_path() /
                       ("seabed-frame-bench-" + std::to_string(::getpid()) + "-" + std::to_string(buildings));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Started a few seconds ago: every process is still running when the benchmark ends.
  bench_town::SaveTown(dir, buildings, [](int i) { return i % 10; });
  auto game = bench_town::StartGame(dir);
  long frame = 0;
  // Steady state: the first start's saves written, every pool's pickups sent off and landed.
  for (; frame < 600; ++frame)
    Step(*game, frame, pickups);
  if (std::getenv("SEABED_TRACE_ALLOCS")) {
    g_traceAllocations = true;
    for (const long end = frame + 60; frame < end; ++frame)
      Step(*game, frame, pickups);
    g_traceAllocations = false;
  }
  const long allocationsBefore = g_allocations.load();
  for (auto _ : state)
    Step(*game, frame++, pickups);
  const long allocations = g_allocations.load() - allocationsBefore;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / iterations;
  if (pickups) state.counters["allocs_per_pickup"] = static_cast<double>(allocations) / (iterations / 6);
  state.counters["per_building"] = benchmark::Counter(
      buildings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  game->Kill();
  game.reset();
  engine::Log::SetSink(nullptr);
  fs::remove_all(dir);
}

void BM_FrameStep(benchmark::State& state) {
  RunTown(state, true);
}
void BM_SteadyFrame(benchmark::State& state) {
  RunTown(state, false);
}

}  // namespace

BENCHMARK(BM_FrameStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyFrame)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
