// BM_GameFrameSoftware: the window's whole frame in the game itself (a town of 300 buildings of
// every kind started on a 1080 x 1920 screen, its HUD, the ground, the ambient effects): the
// game's frame step and the drawing through the software renderer. Goal: at most 4.2 ms, a
// quarter of a 60 frames-a-second frame. Each frame is drawn as the window draws it: the still
// sea floor from its cached picture ("cached": pieces drawn from it) and only the changed parts of
// the screen ("area": the share of the screen drawn again). SEABED_TOWN_DIR keeps the town.
// "typical" is the town left alone (the processes running, the ambient effects); "busy" sends a
// pickup off every sixth frame and slides the edit panel's bars in and out (half a second each
// way), as a player taking a building up does. "stale": after the timed frames, the pixels (in
// thousandths of the screen) where the picture drawn part by part differs from the last frame
// drawn whole: the changed-area drawing must leave none.
//
// The rest: a frame's drawing with a settlement on screen: 300 buildings seen through the
// isometric-style main camera plus a HUD of bars, icons and amounts. Timed in two halves: building the draw
// lists (platform, every front end pays it) and drawing them with SDL into an offscreen
// picture through the software renderer (the slowest renderer the window falls back to).
// Goal: both together well under the 16 ms of a 60 frames-a-second frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/render/sprite.h"
#include "platform/render/world_draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/world.h"

#if SEABED_BENCH_DESKTOP
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <unistd.h>

#include <filesystem>

#include "app/desktop/frame_drawer.h"
#include "app/desktop/game_frame.h"
#include "app/desktop/image_store.h"
#include "app/desktop/text_cache.h"
#include "platform/log.h"
#include "town.h"
#include "world/building_ui.h"
#include "world/pickups.h"
#endif

namespace {

using namespace engine;

constexpr int kWidth = 1080, kHeight = 1920;
const char* kBuildings[] = {"building_house",  "building_algae_farm", "building_farm",
                            "building_bakery", "building_energy_hub", "building_storage"};

void Settlement(World& world, int width = kWidth, int height = kHeight) {
  world.Get<Screen>().Resize(width, height);
  auto& sprites = world.Get<SpriteLibrary>();
  const char* codes[] = {"1F3E0", "1FAB4", "1F331", "1F9C1", "1F50B", "1F4E6"};
  for (int i = 0; i < 6; ++i) {
    sprites.Add(
        {kBuildings[i], std::string("art/openmoji/") + codes[i] + ".png", 0, 0, 128, 128, 64, {0.5f, 0.1f}});
  }
  sprites.Add({"icon_gold", "art/openmoji/1FA99.png", 0, 0, 128, 128, 128, {0.5f, 0.5f}});
  sprites.Add({"ui_panel", "art/ui/panel.png", 0, 0, 96, 96, 100, {0.5f, 0.5f}});

  // As the game's rig: looking down on the ground plane (x-z) at 60 degrees.
  GameObject* camObject = world.CreateObject("Main Camera");
  auto* cam = camObject->AddComponent<Camera>();
  cam->isMain = true;
  cam->orthographicSize = 19;
  camObject->transform.SetRotation(Quaternion::Euler(60, 0, 0));
  camObject->transform.SetPosition(camObject->transform.rotation() * Vector3(0, 0, -60));

  for (int i = 0; i < 300; ++i) {
    GameObject* b = world.CreateObject("Building" + std::to_string(i));
    b->transform.SetPosition(
        {static_cast<float>(i % 20) * 1.0f - 10, 0, static_cast<float>(i / 20) * 1.0f - 7});
    auto* r = b->AddComponent<SpriteRenderer>();
    r->sprite.name = kBuildings[i % 6];
    r->sortingOrder = i % 3;
  }

  GameObject* hud = world.CreateObject("HUD");
  hud->AddComponent<RectTransform>();
  auto* canvas = hud->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.5f;
  auto widget = [&](GameObject* parent, const std::string& name, Vector2 at, Vector2 size) {
    GameObject* o = world.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
  };
  for (int i = 0; i < 8; ++i) {
    GameObject* panel = widget(
        hud, "Panel" + std::to_string(i),
        {20.0f + static_cast<float>(i % 4) * 260, -20.0f - static_cast<float>(i / 4) * 110}, {240, 90});
    panel->AddComponent<Image>()->sprite.name = "ui_panel";
    widget(panel, "Icon", {5, -5}, {80, 80})->AddComponent<Image>()->sprite.name = "icon_gold";
    auto* text = widget(panel, "Amount", {90, -20}, {140, 50})->AddComponent<Text>();
    text->text = "<color=#ffd700>" + std::to_string(3000 + i * 125) + "</color>";
    text->fontSize = 40;
  }
  for (int i = 0; i < 5; ++i) {
    GameObject* button =
        widget(hud, "Button" + std::to_string(i), {40.0f + static_cast<float>(i) * 205, -1720}, {180, 180});
    button->AddComponent<Image>()->sprite.name = "ui_panel";
    widget(button, "Icon", {30, -20}, {120, 120})->AddComponent<Image>()->sprite.name = kBuildings[i];
  }
  world.RunFrame(1.0 / 60);
}

void BM_DrawLists(benchmark::State& state) {
  World world;
  Settlement(world);
  Camera* cam = Camera::main();
  size_t worldItems = 0, uiItems = 0;
  for (auto _ : state) {
    auto w = BuildWorldDrawList(world, *cam);
    auto u = BuildUiDrawList(world);
    worldItems = w.size();
    uiItems = u.size();
    benchmark::DoNotOptimize(w);
    benchmark::DoNotOptimize(u);
  }
  state.counters["world_items"] = static_cast<double>(worldItems);
  state.counters["ui_items"] = static_cast<double>(uiItems);
}
BENCHMARK(BM_DrawLists)->Unit(benchmark::kMicrosecond);

#if SEABED_BENCH_DESKTOP
void BM_DrawFrameSoftware(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  World world;
  Settlement(world, width, height);
  Camera* cam = Camera::main();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  TTF_Init();
  {
    desktop::ImageStore images(renderer, {SEABED_CONTENT_DIR, SEABED_GENERATED_DIR});
    desktop::TextCache texts(renderer, desktop::FontFiles::Find());
    desktop::FrameDrawer drawer(renderer, images, texts);
    drawer.SetOutputSize(width, height);
    for (auto _ : state) {
      drawer.Clear(cam->backgroundColor);
      drawer.DrawWorld(BuildWorldDrawList(world, *cam));
      drawer.DrawUi(BuildUiDrawList(world), world.Get<SpriteLibrary>());
      SDL_RenderFlush(renderer);
    }
    state.counters["quads"] = drawer.quads;
    state.counters["missing"] = static_cast<double>(images.missingSprites().size());
  }
  TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_DrawFrameSoftware)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

// The pixels of `shown` that differ (by more than rounding) from `frame` drawn whole afresh.
long StalePixels(const SDL_Surface& shown, const desktop::GameFrame& frame, engine::World& world) {
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(whole);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  long stale = 0;
  {
    desktop::ImageStore images(renderer, {SEABED_CONTENT_DIR, SEABED_GENERATED_DIR});
    desktop::TextCache texts(renderer, desktop::FontFiles::Find());
    desktop::FrameDrawer drawer(renderer, images, texts);
    desktop::GroundCache ground;
    std::vector<SDL_Rect> areas;
    desktop::DrawGameFrame(frame, nullptr, world, drawer, texts, ground, kWidth, kHeight, areas);
    SDL_RenderFlush(renderer);
    for (int y = 0; y < kHeight; ++y) {
      const auto* a =
          reinterpret_cast<const Uint8*>(static_cast<const char*>(shown.pixels) + y * shown.pitch);
      const auto* b =
          reinterpret_cast<const Uint8*>(static_cast<const char*>(whole->pixels) + y * whole->pitch);
      for (int x = 0; x < kWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
          if (std::abs(int{a[4 * x + c]} - int{b[4 * x + c]}) > 3) {
            ++stale;
            break;
          }
        }
      }
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(whole);
  return stale;
}

void BM_GameFrameSoftware(benchmark::State& state, bool busy) {
  namespace fs = std::filesystem;
  engine::Log::SetSink([](const std::string&) {});
  // SEABED_TOWN_DIR keeps the town for a run of the window on it (scripts/bench-window).
  const char* keep = std::getenv("SEABED_TOWN_DIR");
  const fs::path dir = keep && *keep
                           ? fs::path(keep)
                           : fs::temp_directory_path() / ("seabed-draw-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  bench_town::SaveTown(dir, 300, [](int i) { return i % 10; });
  auto game = bench_town::StartGame(dir, std::make_pair(kWidth, kHeight), true);
  // The camera glides to its opening view first.
  for (int frame = 0; frame < 600; ++frame)
    game->RunFrame(1.0 / 60);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  TTF_Init();
  {
    desktop::ImageStore images(renderer, {SEABED_CONTENT_DIR, SEABED_GENERATED_DIR});
    desktop::TextCache texts(renderer, desktop::FontFiles::Find());
    desktop::FrameDrawer drawer(renderer, images, texts);
    desktop::GameFrame frame, before;
    desktop::GroundCache ground;
    bool first = true;
    double area = 0, quads = 0, cached = 0;
    std::vector<SDL_Rect> areas;
    auto* panel = game->world()->FindObjectOfType<BuildingUI>(true);
    if (busy && !panel) state.SkipWithError("no edit panel in the scene");
    const char* tags[] = {"XP", "Gold", "Energy", "Algae"};
    long n = 0;
    for (auto _ : state) {
      if (busy && panel) {
        if (n % 6 == 0) WorldPickups::Spawn(*game->world(), tags[(n / 6) % 4], {0, 1, 0}, {1, 0, 0}, 160, 1);
        if (n % 60 == 0) panel->Show(false);
        if (n % 60 == 30) panel->Hide();
      }
      ++n;
      game->RunFrame(1.0 / 60);
      desktop::BuildGameFrame(*game->world(), frame);
      area += desktop::DrawGameFrame(frame, first ? nullptr : &before, *game->world(), drawer, texts, ground,
                                     kWidth, kHeight, areas);
      SDL_RenderFlush(renderer);
      std::swap(frame, before);
      first = false;
      quads += drawer.quads;
      cached += static_cast<double>(ground.cached());
    }
    state.counters["stale"] = StalePixels(*target, before, *game->world()) * 1000.0 / (kWidth * kHeight);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["area"] = area / frames;
    state.counters["quads"] = quads / frames;
    state.counters["cached"] = cached / frames;
  }
  TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  game->Kill();
  game.reset();
  engine::Log::SetSink(nullptr);
  if (!(keep && *keep)) fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_GameFrameSoftware, typical, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameSoftware, busy, true)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
