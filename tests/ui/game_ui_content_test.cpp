// The UI root and the pickups as content/ ships them: every screen and panel the other parts
// name is there, and every pickup the pools hand out has a panel to land on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/audio_manager.h"
#include "core/object_pooler.h"
#include "core/products.h"
#include "ui/complete_ui.h"
#include "ui/item.h"
#include "ui/level_panel.h"
#include "ui/population_panel.h"
#include "ui/resource_panels.h"
#include "ui/storage_panel.h"
#include "ui/storage_ui.h"
#include "ui_world.h"

namespace {

// Loads the game scene and checks that what other code looks up by name or index is there. The
// first test asks the UI controller for its screens, panels and HUD references, the second reads
// the interface sound list, and the third walks the object pools and matches pickups to panels and
// products. The tests only read the state that LoadGameScene leaves.
class GameUiContent : public uitest::UiWorld {
 protected:
  void SetUp() override { LoadGameScene(); }
};

TEST_F(GameUiContent, TheScreensAndSidePanelsAreWhereThePartsLookForThem) {
  UIController* ui = UI();
  EXPECT_NE(ui->HUD.get(), nullptr);
  EXPECT_NE(ui->StorageUI.get(), nullptr);
  EXPECT_NE(ui->CompleteUI.get(), nullptr);
  EXPECT_NE(ui->SFX.get(), nullptr);
  // The cast gives null both for a missing panel and for one of another type, so a single check
  // covers the name and the class.
  EXPECT_NE(dynamic_cast<LevelPanel*>(ui->FindPanel("LevelBar")), nullptr);
  EXPECT_NE(dynamic_cast<PopulationPanel*>(ui->FindPanel("PopulationBar")), nullptr);
  EXPECT_NE(dynamic_cast<GoldPanel*>(ui->FindPanel("GoldPanel")), nullptr);
  EXPECT_NE(dynamic_cast<HCPanel*>(ui->FindPanel("HCPanel")), nullptr);
  EXPECT_NE(dynamic_cast<EnergyPanel*>(ui->FindPanel("EnergyPanel")), nullptr);
  EXPECT_NE(dynamic_cast<WastePanel*>(ui->FindPanel("WastePanel")), nullptr);
  EXPECT_NE(dynamic_cast<StoragePanel*>(ui->FindPanel("StoragePanel")), nullptr);
  EXPECT_NE(dynamic_cast<FruitPanel*>(ui->FindPanel("FruitPanel")), nullptr);
  HUD* hud = Hud();
  // Converting to bool lets references of different types share one array. A failure prints the
  // position counted from 0, so "HUD part 4" is orderPopupView.
  const bool found[] = {
      bool(hud->leftTopPanel),         bool(hud->rightTopPanel),     bool(hud->bottomPanel),
      bool(hud->rewardPanel),          bool(hud->orderPopupView),    bool(hud->rewardBar),
      bool(hud->rewardAmountText),     bool(hud->orderAmountText),   bool(hud->enoughBackground),
      bool(hud->enoughGoldBackground), bool(hud->enoughHcBackground)};
  for (size_t i = 0; i < std::size(found); ++i)
    EXPECT_TRUE(found[i]) << "HUD part " << i;
  for (const engine::GameObject* part :
       {hud->enoughContent.get(), hud->enoughGoldContent.get(), hud->enoughHcContent.get(),
        hud->enoughPanel.get(), hud->enoughGoldPanel.get(), hud->enoughHcPanel.get()}) {
    EXPECT_NE(part, nullptr);
  }
}

TEST_F(GameUiContent, TheInterfaceSoundsCoverEveryIndexInUse) {
  const auto& clips = UI()->SFX->clips;
  // Indices left out, such as 2, 7 and 9, may be empty without failing the test.
  for (int index : {0, 1, 3, 4, 5, 6, 8, 10, 12, 13, 17, 18, 19, 20, 21}) {
    // Stops before the lookup below could run past the end; index 21 needs at least 22 clips.
    ASSERT_LT(index, static_cast<int>(clips.size()));
    EXPECT_FALSE(clips[static_cast<size_t>(index)].empty()) << index;
  }
}

TEST_F(GameUiContent, EveryPickupLandsOnAPanelAndProductsCreditTheirOwnName) {
  const std::set<std::string> resources = {"XP", "Gold", "HC", "Energy", "Waste", "Population"};
  for (const ObjectPooler::Pool& pool : world->Service<ObjectPooler>()->pools) {
    const auto& ring = world->Service<ObjectPooler>()->poolDictionary.at(pool.tag);
    ASSERT_FALSE(ring.empty()) << pool.tag;
    const Item* item = ring.front()->GetComponent<Item>();
    ASSERT_NE(item, nullptr) << pool.tag;
    EXPECT_NE(UI()->FindPanel(item->panelName), nullptr)
        << pool.tag << " flies to \"" << item->panelName << "\"";
    // Resource pickups credit through their panel on landing, so addItem must be off. The others
    // are products: their item name must equal the pool tag, and the catalogue must know that tag.
    if (resources.count(pool.tag)) {
      EXPECT_FALSE(item->addItem) << pool.tag;
    } else {
      EXPECT_TRUE(item->addItem) << pool.tag;
      EXPECT_EQ(item->Name(), pool.tag);
      EXPECT_NE(world->Service<Products>()->FindProduct(pool.tag), nullptr) << pool.tag;
    }
  }
}

}  // namespace
