// The ambient effects run for every decoration in every frame (billboards, zoom-stable labels)
// or physics step (turning), and their bobs are tweens. Goal: a frame's cost grows by a constant
// amount per decorated object, and in steady state the effects allocate nothing: the counter
// "allocs" (heap allocations per frame) stays what a world of plain objects needs, zooming or
// not.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "allocation_counter.h"
#include "ambient/ambient_types.h"
#include "ambient/look_at_camera.h"
#include "ambient/oscillation.h"
#include "ambient/rotating_object.h"
#include "ambient/scale_stabilizer.h"
#include "platform/camera.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace {

using namespace engine;

// A camera and `count` objects; with `decorated` each carries the effects a decoration of the
// game does: a bob, a turn, a billboard and a zoom-stable scale.
void Build(World& world, int count, bool decorated) {
  GameObject* eye = world.CreateObject("Main Camera");
  eye->transform.localRotation = Quaternion::Euler(60, 45, 0);
  auto* cam = eye->AddComponent<Camera>();
  cam->isMain = true;
  cam->orthographicSize = 25;
  for (int i = 0; i < count; ++i) {
    GameObject* o = world.CreateObject("Decoration" + std::to_string(i));
    o->transform.localPosition = {static_cast<float>(i % 40) * 5.8f, 0, static_cast<float>(i / 40) * 5.8f};
    if (!decorated) continue;
    o->SetActive(false);
    auto* bob = o->AddComponent<Oscillation>();
    bob->move = 1.5f;
    bob->duration = 2;
    o->AddComponent<RotatingObject>()->angle = 1.5f;
    o->AddComponent<LookAtCamera>();
    o->AddComponent<ScaleStabilizer>()->multiplier = 25;
    o->SetActive(true);
  }
}

void Run(benchmark::State& state, bool decorated, bool zooming) {
  RegisterAmbientTypes(TypeRegistry::Global());
  World world;
  world.MakeCurrent();
  const int count = static_cast<int>(state.range(0));
  Build(world, count, decorated);
  Camera* cam = Camera::main();
  for (int i = 0; i < 120; ++i)  // past the first frames: starts, first tween steps, growth of lists
    world.RunFrame(1.0 / 60);
  long frames = 0;
  const long before = g_allocations.load();
  for (auto _ : state) {
    if (zooming) cam->orthographicSize = 20 + static_cast<float>(frames % 20);
    world.RunFrame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
  state.SetComplexityN(count);
}

void BM_PlainObjects(benchmark::State& state) {
  Run(state, false, false);
}
void BM_Decorations(benchmark::State& state) {
  Run(state, true, false);
}
void BM_DecorationsWhileZooming(benchmark::State& state) {
  Run(state, true, true);
}
BENCHMARK(BM_PlainObjects)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decorations)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecorationsWhileZooming)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
