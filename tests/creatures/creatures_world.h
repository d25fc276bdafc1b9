#pragma once
// A world for the creatures' tests: the game scene from content/ (its managers, the UI with the
// creature panel, the Hopling given on a first start), to which a test adds a creature center.
#include <gtest/gtest.h>

#include <string>

#include "core/core_world.h"
#include "core/game_content.h"
#include "core/inventory.h"
#include "core/player_manager.h"
#include "core/products.h"
#include "core/wallet.h"
#include "creatures/creature_ai.h"
#include "creatures/creature_center.h"
#include "creatures/creature_controller.h"
#include "creatures/creature_ui.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/world.h"
#include "ui/ui_controller.h"
#include "world/placeable_object.h"

namespace creaturetest {

class CreaturesWorld : public coretest::CoreWorld {
 protected:
  // The game scene, and a creature center named CreatureCenter_0 under the registry.
  void Start() {
    engine::InstallContent(*world, coretest::GameContent());
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, /*additive=*/true), nullptr);
    Frames(2);
    engine::GameObject* made = world->Instantiate("Buildings/Creature Center", world->FindObject("Builds"));
    ASSERT_NE(made, nullptr);
    made->GetComponent<PlaceableObject>()->name = "CreatureCenter_0";
    center = made->GetComponent<CreatureCenter>();
    Frames(2);
    panel = UIController::Of(*world)->Screen<CreatureUI>();
    ASSERT_NE(panel, nullptr);
  }
  void Restart() {
    NewWorld();
    Start();
  }
  CreatureAI* Slot(int i) const { return center->Slot(i); }
  int Gold() const { return Wallet::Of(*world).Balance(Resource::Gold); }
  int HC() const { return Wallet::Of(*world).Balance(Resource::HC); }
  // Buys the kind or asset of that name for the selected slot through the panel.
  void BuyInPanel(const std::string& asset, int slot = 1) {
    panel->creatureCenter = center;
    panel->Show();
    panel->SelectCreatureContainer(slot);
    panel->ShowCustomize();
    const CreatureController* preview = panel->SelectedCreature();
    ASSERT_NE(preview, nullptr);
    bool found = false;
    for (const auto* list : {&preview->creatureAssets, &preview->assets}) {
      for (const CreatureAsset& a : *list) {
        if (a.Name == asset && !found) {
          panel->ItemClickEvent(a);
          found = true;
        }
      }
    }
    ASSERT_TRUE(found) << asset;
    panel->TryBuyContent();
    Frames(5);
  }
  void Algae(int amount) { world->Service<Inventory>()->AddItem(kAlgaeProduct, amount); }
  int AlgaeHeld() const { return world->Service<Inventory>()->HeldAmount(kAlgaeProduct); }

  CreatureCenter* center = nullptr;
  CreatureUI* panel = nullptr;
};

}  // namespace creaturetest
