#pragma once
// Worlds for the world's tests. GridWorld: a grid with its occupancy and road layers and a way to
// put footprints on it, nothing else. GameWorld: the game scene from content/, played through
// touches on the screen the way a player plays it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_world.h"
#include "core/game_content.h"
#include "platform/camera.h"
#include "platform/content/scene_manager.h"
#include "platform/grid/grid.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite.h"
#include "platform/world.h"
#include "world/building_system.h"
#include "world/camera_controller.h"
#include "world/cell.h"
#include "world/placeable_object.h"

namespace worldtest {

constexpr float kCell = 5.8f;
constexpr double kFrame = 1.0 / 60.0;

// The centre of a cell of a grid at the origin.
inline engine::Vector3 CellCenter(int x, int y) {
  return {x * kCell + kCell / 2, 0, y * kCell + kCell / 2};
}

class GridWorld : public coretest::CoreWorld {
 protected:
  GridWorld() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    engine::GameObject* holder = world->CreateObject("Grid");
    grid = holder->AddComponent<engine::Grid>();
    grid->cellSize = {kCell, kCell, 0};
    grid->cellSwizzle = engine::CellSwizzle::XZY;
    main = world->CreateObject("Main", holder)->AddComponent<engine::Tilemap>();
    roads = world->CreateObject("Roads", holder)->AddComponent<engine::Tilemap>();
    system = holder->AddComponent<BuildingSystem>();
    system->gridLayout = grid;
    system->mainTilemap = main;
    system->roadTilemap = roads;
    system->deadZone = {"dead"};
    system->roads = {{"road"}, {"road_corner"}};
    system->grid = grid;
  }

  // An object of n x m cells standing on cell (x, y): its collider covers the cells from there,
  // with a marker per cell (x fastest) and a sprite child, as the content's buildings have.
  PlaceableObject* MakeObject(const std::string& name, int n, int m, int x, int y, bool takeArea = true) {
    engine::GameObject* o = world->CreateObject(name);
    o->transform.SetPosition(CellCenter(x, y));
    auto* collider = o->AddComponent<engine::BoxCollider>();
    collider->center = {(n - 1) * kCell / 2, 1, (m - 1) * kCell / 2};
    collider->size = {n * kCell - 0.6f, 2, m * kCell - 0.6f};
    engine::GameObject* sprite = world->CreateObject("Sprite", o);
    sprite->transform.localPosition = {(n - 1) * kCell / 2, 4, (m - 1) * kCell / 2};
    sprite->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* markers = world->CreateObject("Cells", o);
    for (int j = 0; j < m; ++j) {
      for (int i = 0; i < n; ++i) {
        engine::GameObject* cell = world->CreateObject("Cell" + std::to_string(j * n + i), markers);
        cell->transform.localPosition = {i * kCell, 0.05f, j * kCell};
        cell->AddComponent<engine::SpriteRenderer>();
        world->CreateObject("Fill", cell)->AddComponent<engine::SpriteRenderer>();
        cell->AddComponent<Cell>();
        cell->SetActive(false);
      }
    }
    engine::GameObject* arrows = world->CreateObject("Directions", o);
    arrows->transform.localPosition = {(n - 1) * kCell / 2, 0.1f, (m - 1) * kCell / 2};
    arrows->SetActive(false);
    auto* placeable = o->AddComponent<PlaceableObject>();
    placeable->name = name;
    placeable->takeArea = takeArea;
    placeable->Unlock = false;
    return placeable;
  }

  void Paint(const char* tile, int x0, int y0, int x1, int y1) { main->BoxFill({}, {tile}, x0, y0, x1, y1); }
  void Road(int x, int y) { roads->SetTile({x, y, 0}, {"road"}); }
  bool Dead(int x, int y) const { return main->GetTile({x, y, 0}) == engine::TileRef{"dead"}; }

  engine::Grid* grid = nullptr;
  engine::Tilemap* main = nullptr;
  engine::Tilemap* roads = nullptr;
  BuildingSystem* system = nullptr;
};

class GameWorld : public coretest::CoreWorld {
 protected:
  // The game scene, woken, its first frame run and the opening zoom over (the camera free).
  void StartGame() {
    engine::InstallContent(*world, coretest::GameContent());
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, /*additive=*/true), nullptr);
    Seconds(2.5);
  }
  // Turns the view to the open ground between the houses (three cells square and more at the
  // middle of the view, where a bought ghost appears), for tests that place what they buy.
  void LookAtOpenGround() {
    CameraController* rig = world->Service<CameraController>();
    ASSERT_NE(rig, nullptr);
    rig->transform().SetPosition({0, 10, 0});
  }
  // A restart of the game on the same data directory.
  void Restart() {
    NewWorld();
    StartGame();
  }

  void Seconds(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i)
      world->RunFrame(kFrame);
  }
  void Frame() { world->RunFrame(kFrame); }

  engine::GameObject* Find(const std::string& path) const { return world->FindObject(path); }
  template <class T>
  T* Find(const std::string& path) const {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // Where a world point is on the screen.
  engine::Vector2 Screen(engine::Vector3 point) const {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(point);
    return {s.x, s.y};
  }
  // A point on the screen over the object's footprint: the middle of its collider's top face.
  engine::Vector2 ScreenOf(const PlaceableObject& obj) const {
    const engine::BoxCollider& c = *obj.coll;
    return Screen(obj.transform().TransformPoint(c.center + engine::Vector3{0, c.size.y / 2, 0}));
  }

  engine::Input& In() { return world->Get<engine::Input>(); }
  void Down(engine::Vector2 at) {
    In().FingerDown(0, at);
    Frame();
  }
  void MoveTo(engine::Vector2 at, int frames = 1) {
    const engine::Vector2 from = In().touchCount() ? In().GetTouch(0).position : at;
    for (int i = 1; i <= frames; ++i) {
      In().FingerMove(0, from + (at - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      Frame();
    }
  }
  void Up(engine::Vector2 at) {
    In().FingerUp(0, at);
    Frame();
    Frame();
  }
  // A press held in place for `seconds`, then released.
  void Press(engine::Vector2 at, double seconds) {
    In().FingerDown(0, at);
    Seconds(seconds);
    Up(at);
  }
  void Tap(engine::Vector2 at) {
    Down(at);
    Up(at);
  }
};

}  // namespace worldtest
