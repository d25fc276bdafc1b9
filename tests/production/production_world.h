#pragma once
// A world for the production buildings' tests: the record store, the player, a small catalogue,
// the inventory and the game manager with a UI root, to which a test adds the screens it needs
// before the controller is made (it finds its screens when it wakes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_world.h"
#include "core/game_manager.h"
#include "core/inventory.h"
#include "core/main_timer.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "game_registry.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_controller.h"

namespace prodtest {

inline Products::Product Product(const std::string& name, Products::ProductType type, int level, int seconds,
                                 int price, int plantId, int xp) {
  Products::Product p;
  p.Name = name;
  p.Type = type;
  p.RequiredLevel = level;
  p.TotalSeconds = seconds;
  p.PurchasePrice = price;
  p.PlantID = plantId;
  p.XP = xp;
  return p;
}

class ProductionWorld : public coretest::CoreWorld {
 protected:
  ProductionWorld() {
    RegisterGameTypes(engine::TypeRegistry::Global());
    world->Get<engine::Screen>().Resize(1080, 1920);
  }

  // The managers a building reads, with the catalogue: algae (two kinds), a plain crop, and a
  // processed product.
  void Managers(int gold = 3000, int level = 1) {
    Store();
    player = Add<PlayerManager>("PlayerManager");
    player->SetData("Gold", gold);
    player->SetData("Level", level);
    catalogue = Add<Products>("Products");
    using T = Products::ProductType;
    catalogue->products = {
        Product("Algae", T::ALGAE_FARM, 1, 60, 10, 1, 5),
        Product("Red Algae", T::ALGAE_FARM, 3, 600, 0, 2, 12),
        Product("Sea Wheat", T::FARM, 1, 120, 20, 3, 8),
    };
    Products::ProcessedProduct bread;
    bread.Name = "Bread";
    bread.Type = T::ALGAE_FARM;
    catalogue->processedProducts = {bread};
    inventory = Add<Inventory>("Inventory");
    inventory->defaultCapacity = 50;
  }

  // The game manager with its timer and an empty UI root (a screen-space canvas).
  engine::GameObject* UiRoot() {
    engine::GameObject* manager = world->CreateObject("GameManager");
    manager->AddComponent<GameManager>();
    world->CreateObject("MainTimer", manager)->AddComponent<MainTimer>();
    engine::GameObject* ui = world->CreateObject("UI", manager);
    ui->AddComponent<engine::RectTransform>();
    ui->AddComponent<engine::Canvas>()->referenceResolution = {1080, 1920};
    return ui;
  }
  // Makes the controller once the screens are under the root; it is reachable from the first frame.
  UIController* Controller(engine::GameObject* uiRoot) {
    auto* ui = uiRoot->AddComponent<UIController>();
    Frames(1);
    return ui;
  }

  PlayerManager* player = nullptr;
  Products* catalogue = nullptr;
  Inventory* inventory = nullptr;
};

}  // namespace prodtest
