// The widget walk runs for every touch in every frame (hit testing) and once per drawn frame
// (the draw list). Goal: a shop-sized screen - a scroll list of 200 entries of six widgets each,
// over a HUD of 100 widgets - builds its draw list in under 2 ms and answers a hit test in under
// 1 ms on the build machine, so a frame keeps most of its 16 ms for the game.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/world.h"

namespace {

using namespace engine;

GameObject* Widget(World& world, GameObject* parent, const std::string& name, Vector2 at, Vector2 size) {
  GameObject* o = world.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  o->AddComponent<Image>();
  return o;
}

void BuildShop(World& world) {
  world.Get<Screen>().Resize(1080, 1920);
  GameObject* hud = world.CreateObject("HUD");
  hud->AddComponent<RectTransform>();
  hud->AddComponent<Canvas>()->referenceResolution = {1080, 1920};
  for (int i = 0; i < 100; ++i) {
    Widget(world, hud, "Hud" + std::to_string(i),
           {static_cast<float>(i % 10) * 100, static_cast<float>(i / 10) * 60}, {90, 50});
  }
  GameObject* shop = world.CreateObject("Shop");
  shop->AddComponent<RectTransform>();
  shop->AddComponent<Canvas>()->sortingOrder = 10;
  GameObject* view = Widget(world, shop, "Scroll", {40, 200}, {1000, 1400});
  view->AddComponent<ScrollRect>()->horizontal = false;
  GameObject* content = world.CreateObject("Content", view);
  auto* crt = content->AddComponent<RectTransform>();
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {};
  auto* layout = content->AddComponent<LayoutGroup>();
  layout->kind = LayoutGroup::Kind::Grid;
  layout->cellSize = {320, 420};
  layout->spacing = {20, 20};
  layout->fitContent = true;
  view->GetComponent<ScrollRect>()->content = crt;
  for (int i = 0; i < 200; ++i) {
    GameObject* entry = Widget(world, content, "Entry" + std::to_string(i), {}, {});
    Widget(world, entry, "Render", {20, 120}, {280, 280});
    Widget(world, entry, "BuildName", {20, 80}, {280, 40})->AddComponent<Text>()->text = "ALGAE FARM";
    GameObject* buy = Widget(world, entry, "BuyBtn", {20, 10}, {280, 60});
    buy->AddComponent<Button>();
    Widget(world, buy, "Icon", {10, 10}, {40, 40});
    Widget(world, buy, "Amount", {60, 10}, {200, 40})->AddComponent<Text>()->text = "<color=red>1500</color>";
  }
}

void BM_UiDrawList(benchmark::State& state) {
  World world;
  BuildShop(world);
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildUiDrawList(world));
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
  World world;
  BuildShop(world);
  auto& events = world.Get<EventSystem>();
  for (auto _ : state)
    benchmark::DoNotOptimize(events.Raycast({540, 1200}));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
