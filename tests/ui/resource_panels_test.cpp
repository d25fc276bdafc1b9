// The HUD's resource panels: what they show and what a landing pickup does to the resource.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/inventory.h"
#include "platform/ui/graphic.h"
#include "ui/resource_panels.h"
#include "ui_world.h"

namespace {

using PlayerData = DataStructures::PlayerData;

// One row per panel. The two lambdas read the same quantity from both ends, the player's record
// and the panel, so one test body can compare them for panels of different types. The casts in the
// rows are to references, so a row that names the wrong panel type throws std::bad_cast instead of
// yielding a number.
struct Resource {
  const char* panel;
  const char* name;  // for PlayerManager::SetData
  std::function<int(const PlayerData&)> read;
  std::function<int(const SidePanel&)> shown;
};

class ResourcePanels : public uitest::UiWorld, public ::testing::WithParamInterface<Resource> {
 protected:
  void SetUp() override { LoadGameScene(); }
};

// For gold, which starts at 3000, a landing of 25 must give 3025 in three places: the live record,
// the record on disk and the panel.
TEST_P(ResourcePanels, ALandingAddsToTheShownValueAndEveryChangeRedraws) {
  const Resource& r = GetParam();
  SidePanel* panel = UI()->FindPanel(r.panel);
  ASSERT_NE(panel, nullptr);
  PlayerManager* player = world->Service<PlayerManager>();
  // Read, not written in as a constant, so the row holds whatever amount the resource starts with.
  const int before = r.read(*player->GetData());
  EXPECT_EQ(r.shown(*panel), before);
  panel->EnterItem(25);
  EXPECT_EQ(r.read(*player->GetData()), before + 25);
  // Read back from the data directory, so it passes only if the landing has already saved.
  EXPECT_EQ(r.read(*OnDisk<PlayerData>("Player")), before + 25);
  EXPECT_EQ(r.shown(*panel), before + 25);
  // A change made elsewhere shows at once.
  player->SetData(r.name, 7);
  // SetData replaces the amount: 7, not the earlier total plus 7.
  EXPECT_EQ(r.shown(*panel), 7);
  const auto* text = dynamic_cast<ResourcePanel*>(panel)->amountText.get();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "7");
  player->SetData(r.name, 12345);
  EXPECT_EQ(text->text, "12345") << "plain integers, no separators";
}

// The panel name becomes the test's suffix. GoogleTest wants such names unique and free of spaces
// and punctuation, so a new row needs a panel name of that kind.
INSTANTIATE_TEST_SUITE_P(
    Panels, ResourcePanels,
    ::testing::Values(Resource{"GoldPanel", "Gold", [](const PlayerData& d) { return d.Gold; },
                               [](const SidePanel& p) { return dynamic_cast<const GoldPanel&>(p).gold; }},
                      Resource{"HCPanel", "HC", [](const PlayerData& d) { return d.HC; },
                               [](const SidePanel& p) { return dynamic_cast<const HCPanel&>(p).hc; }},
                      Resource{"EnergyPanel", "Energy", [](const PlayerData& d) { return d.Energy; },
                               [](const SidePanel& p) { return dynamic_cast<const EnergyPanel&>(p).energy; }},
                      Resource{"WastePanel", "Waste", [](const PlayerData& d) { return d.Waste; },
                               [](const SidePanel& p) { return dynamic_cast<const WastePanel&>(p).waste; }}),
    [](const auto& param) { return std::string(param.param.panel); });

// The panel only shows: a landing credits its amount to what the player holds, even when the
// panel still shows an older number.
class ResourceLanding : public uitest::UiWorld {
 protected:
  void SetUp() override { LoadGameScene(); }
};

// The record holds 100 while the panel shows 3000. A landing of 50 must give 150; adding to the
// shown number would give 3050.
TEST_F(ResourceLanding, ALandingCreditsItsAmountNotTheShownValuePlusIt) {
  auto* gold = Panel<GoldPanel>("GoldPanel");
  ASSERT_NE(gold, nullptr);
  DataStructures::PlayerData& data = *world->Service<PlayerManager>()->GetData();
  data.Gold = 100;  // behind the panel's back
  // Without this gap between panel and record, the two ways of counting would give the same
  // result.
  ASSERT_EQ(gold->gold, 3000);
  gold->EnterItem(50);
  EXPECT_EQ(data.Gold, 150);
  EXPECT_EQ(OnDisk<PlayerData>("Player")->Gold, 150);
  EXPECT_EQ(gold->gold, 150) << "and the panel catches up";
}

class FruitPanelTest : public uitest::UiWorld {
 protected:
  void SetUp() override { LoadGameScene(); }
};

// The products are already in the inventory when the pickup lands, so EnterItem(2) must redraw 4
// as 6 and leave the held amount at 6, not raise it to 8.
TEST_F(FruitPanelTest, ShowsTheSelectedCreaturesProductAndOnlyRedrawsOnALanding) {
  auto* panel = Panel<FruitPanel>("FruitPanel");
  ASSERT_NE(panel, nullptr);
  world->Service<Inventory>()->AddItem("Shell", 4);
  panel->SetProduct("Shell");
  EXPECT_EQ(panel->icon->sprite.name, "product_shell");
  EXPECT_EQ(panel->amountText->text, "4");
  world->Service<Inventory>()->AddItem("Shell", 2);
  panel->EnterItem(2);
  EXPECT_EQ(panel->amountText->text, "6");
  EXPECT_EQ(world->Service<Inventory>()->FindItem("Shell", 0)->Amount, 6)
      << "the landing credits nothing more";
}

}  // namespace
