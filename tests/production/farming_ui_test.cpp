// The farming sheet: which seeds the plant panel offers, the "Farming" announcement, the slides
// and the canvas that stays on while any panel is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/farming_ui.h"
#include "production/production_world.h"
#include "ui/drop_ui.h"

namespace {

using prodtest::ProductionWorld;
using Type = Products::ProductType;

// Builds the farming sheet by hand: three panels parked at the hidden position, seed and tool
// icons, and a view image. The controller is made last, because it is what closes the other panels
// when one opens. Each ShowEvent is kept as text, which lets a test count announcements as well as
// read them.
class FarmingUITest : public ProductionWorld {
 protected:
  void SetUp() override {
    Managers(3000, 1);
    engine::GameObject* uiRoot = UiRoot();
    engine::GameObject* sheet = world->CreateObject("FarmingUI", uiRoot);
    sheet->AddComponent<engine::RectTransform>();
    auto* canvas = sheet->AddComponent<engine::Canvas>();
    // Starts off, as does the view image below, so a test that finds either switched on knows the
    // sheet did it.
    canvas->SetEnabled(false);
    engine::GameObject* plantPanel = Panel(sheet, "PlantPanel");
    engine::GameObject* toolPanel = Panel(sheet, "ToolPanel");
    engine::GameObject* eatPanel = Panel(sheet, "EatPanel");
    eatPanel->SetActive(false);
    world->CreateObject("View", sheet)->AddComponent<engine::Image>()->SetEnabled(false);
    farming = sheet->AddComponent<FarmingUI>();
    farming->view = sheet->Find("View")->GetComponent<engine::Image>();
    // The list mixes kinds on purpose: two algae of different levels, one crop of the plain farm,
    // and Bread, which no plot grows and no case expects.
    for (const char* name : {"Algae", "Red Algae", "Sea Wheat", "Bread"})
      farming->plants.emplace_back(Icon(plantPanel, name));
    for (const char* name : {"Sickle", "Net"})
      farming->tools.emplace_back(Icon(toolPanel, name));
    ui = Controller(uiRoot);
    farming->ShowEvent.Add([this](const std::string& name, bool shown) {
      events.push_back(name + (shown ? " shown" : " hidden"));
    });
  }
  engine::GameObject* Panel(engine::GameObject* sheet, const char* name) {
    engine::GameObject* o = world->CreateObject(name, sheet);
    o->AddComponent<engine::RectTransform>()->anchoredPosition = FarmingUI::kHiddenPosition;
    return o;
  }
  DropUI* Icon(engine::GameObject* panel, const char* name) {
    engine::GameObject* o = world->CreateObject(name, panel);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Image>();
    auto* icon = o->AddComponent<DropUI>();
    icon->name = name;
    return icon;
  }
  std::vector<std::string> ActiveSeeds() const {
    std::vector<std::string> out;
    // The panel keeps all its icons and switches them on or off, so what it offers is read from
    // their active flags.
    for (const auto& seed : farming->plants) {
      if (seed->gameObject->activeSelf()) out.push_back(seed->Name());
    }
    return out;
  }
  engine::Vector2 Position(const char* panel) const {
    return farming->gameObject->Find(panel)->GetComponent<engine::RectTransform>()->anchoredPosition;
  }
  bool CanvasOn() const { return farming->canvas->enabled(); }

  FarmingUI* farming = nullptr;
  UIController* ui = nullptr;
  std::vector<std::string> events;
};

TEST_F(FarmingUITest, ThePlantPanelOffersTheRawProductsOfTheTypeUpToThePlayersLevel) {
  struct Case {
    Type type;
    int level;
    std::vector<std::string> seeds;
  };
  const Case cases[] = {
      {Type::ALGAE_FARM, 1, {"Algae"}},
      {Type::ALGAE_FARM, 3, {"Algae", "Red Algae"}},
      {Type::FARM, 3, {"Sea Wheat"}},
  };
  // All cases use the same sheet, so each must also undo the one before: the last has to switch
  // both algae off again, though the panel may still be up.
  for (const Case& c : cases) {
    player->SetData("Level", c.level);
    farming->ShowPlantPanel(c.type);
    EXPECT_EQ(ActiveSeeds(), c.seeds) << "level " << c.level;
  }
}

TEST_F(FarmingUITest, APanelSlidesUpOnceAnnouncingFarmingAndTheCanvasFollowsThePanels) {
  farming->ShowPlantPanel(Type::ALGAE_FARM);
  farming->ShowPlantPanel(Type::ALGAE_FARM);
  EXPECT_EQ(events, std::vector<std::string>{"Farming shown"}) << "a shown panel is not shown again";
  EXPECT_TRUE(farming->showPlantPanel);
  EXPECT_TRUE(CanvasOn());
  // Four frames are enough for a slide to finish; the checks on positions and the canvas wait for
  // that.
  Frames(4);
  EXPECT_EQ(Position("PlantPanel"), FarmingUI::kShownPosition);

  // The number picks the tool to show: 1 leaves the net on and switches the sickle off.
  farming->ShowToolPanel(1);
  EXPECT_FALSE(farming->showPlantPanel) << "the controller closes the other panels";
  EXPECT_TRUE(farming->showToolPanel);
  EXPECT_FALSE(farming->tools[0]->gameObject->activeSelf());
  EXPECT_TRUE(farming->tools[1]->gameObject->activeSelf());
  // The plant panel's slide down ends within these frames. Its end must not take the canvas away
  // from the tool panel that has replaced it.
  Frames(4);
  EXPECT_TRUE(CanvasOn()) << "the tool panel is up";
  farming->ShowToolPanel(0);
  EXPECT_TRUE(farming->tools[0]->gameObject->activeSelf()) << "the icon switches on a shown panel";
  farming->HideToolPanel();
  // The panel counts as hidden as soon as it is told to hide, while the canvas must stay on for as
  // long as the slide is still to be seen.
  EXPECT_FALSE(farming->isShowingPanel());
  EXPECT_TRUE(CanvasOn()) << "until the slide ends";
  Frames(4);
  EXPECT_FALSE(CanvasOn());
  EXPECT_EQ(Position("ToolPanel"), FarmingUI::kHiddenPosition);
}

TEST_F(FarmingUITest, APanelShownAgainWhileItSlidesAwayStaysUp) {
  farming->ShowPlantPanel(Type::ALGAE_FARM);
  Frames(4);
  farming->HidePlantPanel();
  // One frame into the slide down the panel is called back. The five frames that follow reach
  // beyond the point where that slide would have ended, so an ending left over from it would show
  // up as a dark canvas or a lowered panel.
  Frames(1);
  farming->ShowPlantPanel(Type::ALGAE_FARM);
  Frames(5);
  EXPECT_TRUE(farming->showPlantPanel);
  EXPECT_TRUE(CanvasOn());
  EXPECT_EQ(Position("PlantPanel"), FarmingUI::kShownPosition);
}

TEST_F(FarmingUITest, TheEatPanelIsSwitchedOffAndTheViewBackOnWhenItHasSlidAway) {
  farming->ShowEatPanel();
  EXPECT_TRUE(farming->gameObject->Find("EatPanel")->activeSelf());
  farming->HideEatPanel();
  Frames(4);
  EXPECT_FALSE(farming->gameObject->Find("EatPanel")->activeSelf());
  // SetUp left the view image off, so finding it on shows that it was switched on along the way,
  // by the end of the slide at the latest.
  EXPECT_TRUE(farming->view->enabled());
}

}  // namespace
