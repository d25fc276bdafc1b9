// Experience, levels and population as the HUD's two bars keep them.
#include <gtest/gtest.h>

#include <limits>

#include "core/hooks.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "ui/level_panel.h"
#include "ui/population_panel.h"
#include "ui_world.h"

namespace {

using PlayerData = DataStructures::PlayerData;

class LevelTest : public uitest::UiWorld {
 protected:
  // The player as the record store hands it over at start, then the two bars as the HUD has them.
  void Start(int level, int xp, int population = 0, int capacity = 20, int temp = 0) {
    player = Player();
    PlayerData& d = *player->GetData();
    d.Level = level;
    d.XP = xp;
    d.Population = population;
    d.PopulationCapacity = capacity;
    d.TempPopulation = temp;
    MakeBars();
  }
  void MakeBars() {
    engine::GameObject* pop = world->CreateObject("PopulationBar");
    engine::GameObject* bar = world->CreateObject("Bar", pop);
    bar->AddComponent<engine::Slider>();
    world->CreateObject("Amount", bar)->AddComponent<engine::Text>();
    world->CreateObject("TempBar", bar)->AddComponent<engine::Slider>();
    population_ = pop->AddComponent<PopulationPanel>();
    engine::GameObject* levelBar = world->CreateObject("LevelBar");
    engine::GameObject* icon = world->CreateObject("Icon", levelBar);
    world->CreateObject("LevelText", icon)->AddComponent<engine::Text>();
    world->CreateObject("XP", levelBar)->AddComponent<engine::Slider>();
    panel = levelBar->AddComponent<LevelPanel>();
  }
  // What the next start of the game shows: the same data directory, a new world.
  void Restart() {
    NewWorld();
    player = Player();
    MakeBars();
  }
  std::string LevelText() const { return panel->levelText->text; }

  PlayerManager* player = nullptr;
  LevelPanel* panel = nullptr;
  PopulationPanel* population_ = nullptr;
};

TEST_F(LevelTest, AFirstStartIsLevelOneWithACapOfFiftyAndSavesThePlayer) {
  Start(1, 0);
  EXPECT_EQ(panel->currentLevel, 1);
  EXPECT_EQ(panel->currentXp, 0);
  EXPECT_EQ(panel->xpMultiplier, 50);
  EXPECT_EQ(LevelText(), "1");
  EXPECT_FLOAT_EQ(panel->xpBar->maxValue(), 50);
  auto saved = OnDisk<PlayerData>("Player");
  ASSERT_NE(saved, nullptr) << "showing the bars writes the player record";
  EXPECT_EQ(saved->Gold, 3000);
  EXPECT_EQ(saved->HC, 100);
  EXPECT_EQ(saved->Level, 1);
}

struct Gain {
  int level, xp, amount;           // before
  int wantLevel, wantXp, wantCap;  // after
  int capacityGained;
};

class XpGain : public LevelTest, public ::testing::WithParamInterface<Gain> {};

TEST_P(XpGain, ClampsToTheCapAndLevelsUpOnReachingIt) {
  const Gain g = GetParam();
  Start(g.level, g.xp);
  panel->EnterItem(g.amount);
  EXPECT_EQ(panel->currentLevel, g.wantLevel);
  EXPECT_EQ(panel->currentXp, g.wantXp);
  EXPECT_EQ(panel->xpMultiplier, g.wantCap);
  EXPECT_EQ(population_->capacity, 20 + g.capacityGained);
  EXPECT_EQ(player->GetData()->Level, g.wantLevel);
  EXPECT_EQ(player->GetData()->XP, g.wantXp);
  auto saved = OnDisk<PlayerData>("Player");
  EXPECT_EQ(saved->XP, g.wantXp);
  EXPECT_EQ(saved->PopulationCapacity, 20 + g.capacityGained);
}

INSTANTIATE_TEST_SUITE_P(Cases, XpGain,
                         ::testing::Values(
                             // 40 + 25 reaches the cap of 50: level 2, XP 0, cap 100, capacity + 20.
                             Gain{1, 40, 25, 2, 0, 100, 20},
                             // Below the cap nothing but the XP changes.
                             Gain{1, 10, 15, 1, 25, 50, 0},
                             // XP beyond the cap is dropped, not carried into level 3.
                             Gain{2, 90, 60, 3, 0, 150, 20},
                             // A negative amount does not go below 0.
                             Gain{1, 5, -20, 1, 0, 50, 0},
                             // A saved XP above the cap of its level: the next gain levels up.
                             Gain{3, 180, 1, 4, 0, 200, 20}));

TEST(LevelCap, ALevelFarBeyondPlayCapsAtTheLargestIntInsteadOfWrapping) {
  EXPECT_EQ(PlayerManager::XPCapFor(50, 3), 150);
  EXPECT_EQ(PlayerManager::XPCapFor(50, 0), 50) << "a level below 1 counts as 1";
  EXPECT_EQ(PlayerManager::XPCapFor(50, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

TEST_F(LevelTest, ASavedXpAboveTheCapShowsAFullBar) {
  Start(3, 180);
  EXPECT_EQ(panel->xpMultiplier, 150);
  EXPECT_EQ(panel->currentXp, 180);
  EXPECT_FLOAT_EQ(panel->xpBar->value(), 150);
  EXPECT_FLOAT_EQ(panel->xpBar->normalizedValue(), 1);
}

// The cap of a level reached in play is the one the next start computes from the saved level,
// so the same saved state needs the same XP whether or not the game was restarted.
TEST_F(LevelTest, TheCapOfALevelIsTheSameInPlayAndAfterARestart) {
  Start(1, 0);
  std::vector<int> inPlay;
  for (int level = 1; level <= 5; ++level) {
    ASSERT_EQ(panel->currentLevel, level);
    inPlay.push_back(panel->xpMultiplier);
    panel->EnterItem(panel->xpMultiplier);
  }
  EXPECT_EQ(inPlay, (std::vector<int>{50, 100, 150, 200, 250}));
  ASSERT_EQ(panel->currentLevel, 6);
  const int capInPlay = panel->xpMultiplier;
  panel->EnterItem(100);
  Restart();
  EXPECT_EQ(panel->currentLevel, 6);
  EXPECT_EQ(panel->currentXp, 100);
  EXPECT_EQ(panel->xpMultiplier, capInPlay);
  panel->EnterItem(capInPlay - 100 - 1);
  EXPECT_EQ(panel->currentLevel, 6) << "one XP short of the cap";
  panel->EnterItem(1);
  EXPECT_EQ(panel->currentLevel, 7);
}

TEST_F(LevelTest, ALevelUpOpensTheLevelUpScreen) {
  Start(1, 45);
  int opened = 0;
  engine::GameObject* screen = world->CreateObject("LevelUpUI");
  GameHooks::Of(*world).showLevelUp.Set(screen, [&] { ++opened; });
  panel->AddXP(4);
  EXPECT_EQ(opened, 0);
  panel->AddXP(1);
  EXPECT_EQ(opened, 1);
}

TEST_F(LevelTest, PopulationTempAndCapacityGrowWithoutACap) {
  Start(1, 0, /*population=*/4, /*capacity=*/10, /*temp=*/4);
  EXPECT_EQ(population_->amountText->text, "4/10");
  population_->AddTemp(9);
  EXPECT_EQ(population_->temp, 13) << "Temp may pass the capacity";
  EXPECT_FLOAT_EQ(population_->tempBar->value(), 10) << "the bar shows it full";
  population_->EnterItem(9);
  EXPECT_EQ(population_->population, 13);
  EXPECT_EQ(population_->amountText->text, "13/10");
  population_->UpgradeCapacity();
  EXPECT_EQ(population_->capacity, 30);
  EXPECT_EQ(population_->amountText->text, "13/30");
  auto saved = OnDisk<PlayerData>("Player");
  EXPECT_EQ(saved->Population, 13);
  EXPECT_EQ(saved->PopulationCapacity, 30);
  EXPECT_EQ(saved->TempPopulation, 13);
}

}  // namespace
