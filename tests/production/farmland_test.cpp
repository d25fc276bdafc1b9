// Farm plots: what a seed passing over a plot may plant, the growth stages, the free tutorial
// plot, ripening while the game is closed, skipping, and harvesting into storage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "platform/anim/animator.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/farmland.h"
#include "production/production_world.h"
#include "ui/hud.h"
#include "ui/info_ui.h"
#include "ui/storage_ui.h"
#include "world/storage.h"

namespace {

using prodtest::ProductionWorld;
using Type = Products::ProductType;
using DS = DataStructures;

// Each test opens a small game with one algae farm, plants by calling Harvesting with a seed's
// name and reaps with Collecting. Time passes either by Elapse, which plays the frames, or by a
// jump of the UTC clock followed by a few frames for the poll. Results are read from the plot, its
// animator's numbers, the saved record and the daily tasks reported through the hook.
class FarmlandTest : public ProductionWorld {
 protected:
  void SetUp() override { Start(); }

  // The game's managers, a UI root with the HUD and the storage screen, a storage building
  // and one algae farm, then the first frame.
  void Start(int gold = 3000, int level = 1) {
    Managers(gold, level);
    engine::GameObject* uiRoot = UiRoot();
    hud = world->CreateObject("HUD", uiRoot)->AddComponent<HUD>();
    engine::GameObject* storageScreen = world->CreateObject("StorageUI", uiRoot);
    engine::GameObject* full = world->CreateObject("FullPanel", storageScreen);
    world->CreateObject("Panel", full);
    storageScreen->AddComponent<engine::Canvas>()->SetEnabled(false);
    storageUI = storageScreen->AddComponent<StorageUI>();
    storageUI->fullPanel = full->Find("Panel");
    ui = Controller(uiRoot);
    storage = world->CreateObject("Storage")->AddComponent<Storage>();
    // The hook belongs to this world's HUD, so Start sets it again for each new world. Every
    // report is kept as its id and count, such as "algae 1".
    GameHooks::Of(*world).incrementTask.Set(
        hud, [this](const std::string& id, int n) { tasks.push_back(id + " " + std::to_string(n)); });
    // The name ties the plot to its record under "Processes", so the plot built after a restart
    // must be called the same to find its crop again.
    farm = MakeFarm("AlgaeFarm_0", Type::ALGAE_FARM);
    Frames(1);
  }
  // Closes the game and opens it again `away` later (the UTC clock goes on).
  void Restart(engine::TimeSpan away = {}) {
    // Read before NewWorld replaces the clock and put back before Start, whose plot compares its
    // saved time with it. Start also renews every pointer the fixture holds, as the old objects
    // are gone.
    const engine::DateTime now = world->clock.UtcNow();
    tasks.clear();
    NewWorld();
    world->clock.SetUtc(now + away);
    Start();
  }

  // The plot's picture and its dropping seed stand as content puts them: `spriteScale` and
  // `plantAt` / `plantScale`.
  Farmland* MakeFarm(const std::string& name, Type type, engine::Vector3 spriteScale = engine::Vector3::one(),
                     engine::Vector3 plantAt = {1.25f, 10, 1.25f},
                     engine::Vector3 plantScale = {2.2f, 2.2f, 2.2f}) {
    engine::GameObject* o = world->CreateObject(name);
    o->AddComponent<engine::Animator>();
    engine::GameObject* sprite = world->CreateObject("Sprite", o);
    sprite->transform.localScale = spriteScale;
    sprite->AddComponent<engine::SpriteRenderer>();
    world->CreateObject("Farmer", sprite)->SetActive(false);
    engine::GameObject* plant = world->CreateObject("Plant", o);
    plant->transform.localPosition = plantAt;
    plant->transform.localScale = plantScale;
    plant->AddComponent<engine::SpriteRenderer>();
    plant->SetActive(false);
    engine::GameObject* panel = world->CreateObject("InfoPanel", world->CreateObject("HUD", o));
    panel->AddComponent<InfoUI>()->moneyText = panel->AddComponent<engine::Text>();
    panel->SetActive(false);
    // Goes on last, when the animator, the pictures and the info panel it works with are already
    // in place.
    auto* plot = o->AddComponent<Farmland>();
    plot->productType = type;
    return plot;
  }

  int Gold() const { return player->data->Gold; }
  int Stage() const { return farm->animator->GetInteger("Stage"); }
  int PlantType() const { return farm->animator->GetInteger("PlantType"); }
  // Gives null when the plot has no record, which is the case before planting and after a harvest.
  std::unique_ptr<DS::ProcessData> Saved() const { return OnDisk<DS::ProcessData>("Processes/AlgaeFarm_0"); }
  // Ten frames make a second. The added half rounds to the nearest frame, so that 2.9 s, which may
  // come out a hair under 29 when multiplied, still plays 29 frames.
  void Elapse(double seconds) { Frames(static_cast<int>(seconds * 10 + 0.5)); }

  HUD* hud = nullptr;
  StorageUI* storageUI = nullptr;
  UIController* ui = nullptr;
  Storage* storage = nullptr;
  Farmland* farm = nullptr;
  std::vector<std::string> tasks;
};

TEST_F(FarmlandTest, ASeedOfAnotherKindOrLevelOrNotInTheCatalogueIsRefused) {
  // The names fail for different reasons: Sea Wheat belongs to plain farms, Red Algae is above
  // level 1, Bread is not a crop and "Algea" is not in the catalogue.
  const char* refused[] = {"Sea Wheat", "Red Algae", "Bread", "Algea", ""};
  for (const char* name : refused) {
    farm->Harvesting(name);
    EXPECT_FALSE(farm->data->Time.has_value()) << name;
    EXPECT_EQ(Gold(), 3000) << name;
  }
  EXPECT_FALSE(FileExists("Processes/AlgaeFarm_0"));
  EXPECT_TRUE(tasks.empty()) << "a refused seed counts no daily task";
  // These refusals are silent; the panel is kept for a player who is short of money.
  EXPECT_FALSE(hud->showEnoughPanel);

  player->SetData("Level", 3);
  farm->Harvesting("Red Algae");
  EXPECT_EQ(farm->product->Name, "Red Algae") << "from its level on";
}

TEST_F(FarmlandTest, PlantingPaysSavesTheRecordCountsTheTaskAndIgnoresAnotherSeed) {
  farm->Harvesting("Algae");
  EXPECT_EQ(Gold(), 2990);
  // The payment has to be on disk too, or a restart would give back the gold and keep the crop.
  EXPECT_EQ(OnDisk<DS::PlayerData>("Player")->Gold, 2990);
  auto saved = Saved();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->ProductName, "Algae");
  // No frame has run since planting, so the two times must agree to the tick.
  EXPECT_EQ(saved->Time->Ticks(), world->clock.UtcNow().Ticks());
  EXPECT_EQ(tasks, std::vector<std::string>{"algae 1"});
  EXPECT_TRUE(farm->harvesting);
  EXPECT_EQ(Stage(), 1);
  EXPECT_EQ(PlantType(), 1);
  EXPECT_TRUE(farm->IsInvoking("CheckProcess"));
  EXPECT_TRUE(farm->gameObject->Find("Plant")->activeSelf()) << "the seed drops in";
  Frames(10);
  EXPECT_FALSE(farm->gameObject->Find("Plant")->activeSelf());
  EXPECT_TRUE(farm->gameObject->Find("Sprite/Farmer")->activeSelf()) << "the farmer works while it grows";

  farm->Harvesting("Algae");
  EXPECT_EQ(Gold(), 2990) << "a growing plot takes no second seed";
  EXPECT_EQ(tasks.size(), 1u);
}

TEST_F(FarmlandTest, AShortPurseShowsTheNotEnoughGoldPanelAndAFreeSeedNeedsNone) {
  // One short of the 10 gold that algae cost. The refused seed leaves the plot empty, which is why
  // the free one can go in afterwards.
  player->SetData("Gold", 9);
  farm->Harvesting("Algae");
  EXPECT_FALSE(farm->data->Time.has_value());
  EXPECT_TRUE(hud->showEnoughPanel);
  EXPECT_EQ(Gold(), 9);

  player->SetData("Gold", 0);
  player->SetData("Level", 3);
  farm->Harvesting("Red Algae");
  EXPECT_EQ(farm->product->Name, "Red Algae");
  EXPECT_EQ(Gold(), 0);
}

TEST_F(FarmlandTest, GrowsThroughTheStagesAndRipensAtItsTime) {
  // An odd number of seconds shows how the half is rounded: the plot changes stage at 3 s, not
  // 3.5. The checks then fall at 2.9, 3.3 and 7.3 s.
  catalogue->products[0].TotalSeconds = 7;
  farm->Harvesting("Algae");
  Elapse(2.9);
  EXPECT_EQ(Stage(), 1) << "first half: 7 / 2 is 3";
  Elapse(0.4);
  EXPECT_EQ(Stage(), 2);
  EXPECT_TRUE(farm->harvesting);
  Elapse(4);
  EXPECT_EQ(Stage(), 3);
  EXPECT_TRUE(farm->done);
  EXPECT_FALSE(farm->harvesting);
  EXPECT_FALSE(farm->IsInvoking("CheckProcess")) << "a ripe plot stops polling";
  EXPECT_FALSE(farm->gameObject->Find("Sprite/Farmer")->activeSelf());
}

TEST_F(FarmlandTest, APlotPlantedLongAgoComesUpRipeAfterARestart) {
  farm->Harvesting("Algae");
  // Start plays a single frame after loading, so the plot has to find itself ripe in its very
  // first poll.
  Restart(engine::TimeSpan::FromDays(2));
  EXPECT_TRUE(farm->done) << "at the first poll";
  EXPECT_EQ(Stage(), 3);
  EXPECT_EQ(PlantType(), 1);
  EXPECT_EQ(farm->product->Name, "Algae");
  EXPECT_FALSE(farm->infoUI->IsShown()) << "no timer shown";
}

TEST_F(FarmlandTest, AGrowingPlotKeepsItsTimeThroughARestart) {
  farm->Harvesting("Algae");
  Elapse(20);
  Restart(engine::TimeSpan::FromSeconds(10));
  EXPECT_TRUE(farm->harvesting) << "60 s to grow, 30 s gone";
  EXPECT_FALSE(farm->done);
  // Brings the crop to about 59 of its 60 seconds. The next step takes it past the end, so time
  // lost or counted twice over the restart would fail one of the two checks.
  Elapse(29);
  EXPECT_TRUE(farm->harvesting);
  Elapse(1.5);
  EXPECT_TRUE(farm->done);
}

TEST_F(FarmlandTest, APlotMadeDuringTheTutorialGrowsInASecondForFreeOnce) {
  tasks.clear();
  NewWorld();
  bool tutorial = true;
  engine::GameObject* tutor = world->CreateObject("Tutorial");
  // Set before Start, because a plot takes on its tutorial state when it is made. The variable is
  // captured by reference, so the test can end the tutorial later on.
  GameHooks::Of(*world).tutorialRunning.Set(tutor, [&] { return tutorial; });
  Start();
  farm->Harvesting("Algae");
  Frames(2);
  EXPECT_EQ(farm->infoUI->moneyText->text, "Free");
  EXPECT_EQ(farm->infoUI->HC, 0);
  Frames(10);
  EXPECT_TRUE(farm->done) << "1 second";
  tutorial = false;
  farm->Collecting(storage);
  EXPECT_FALSE(farm->data->IsFree) << "harvesting clears IsFree";
  farm->Harvesting("Algae");
  // Well past the one second of the free crop and far short of the usual sixty.
  Elapse(5);
  EXPECT_TRUE(farm->harvesting) << "the next crop takes its full time";
}

TEST_F(FarmlandTest, SkippingPaysTheTimerPanelsPriceOrOpensTheNotEnoughHCPanel) {
  farm->Harvesting("Algae");
  // One frame lets the timer panel work out the price that the skip then charges.
  Frames(1);
  EXPECT_EQ(farm->infoUI->HC, 1) << "under a minute left costs 1";
  player->SetData("HC", 0);
  farm->SkipHarvesting();
  EXPECT_TRUE(hud->showEnoughPanel);
  EXPECT_TRUE(farm->harvesting);
  player->SetData("HC", 5);
  // The earlier attempt without HC left the crop growing, so this one can still succeed; it takes
  // 1 of the 5.
  farm->SkipHarvesting();
  EXPECT_EQ(player->data->HC, 4);
  EXPECT_TRUE(farm->done);
  EXPECT_TRUE(Saved()->Skipped);
}

TEST_F(FarmlandTest, HarvestingARipePlotEmptiesItAndDeletesItsRecord) {
  farm->Harvesting("Algae");
  farm->Collecting(storage);
  EXPECT_TRUE(farm->harvesting) << "an unripe plot is not harvested";
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(1));
  Frames(4);
  ASSERT_TRUE(farm->done);
  // Drops the report made at planting, so that the list holds only what the harvest adds.
  tasks.clear();
  farm->Collecting(storage);
  EXPECT_FALSE(farm->done);
  EXPECT_EQ(farm->product, nullptr);
  EXPECT_EQ(Stage(), 0);
  EXPECT_EQ(PlantType(), 0);
  // With the record gone, a restart finds the plot empty and cannot bring the harvested crop back.
  EXPECT_FALSE(FileExists("Processes/AlgaeFarm_0"));
  EXPECT_EQ(tasks, std::vector<std::string>{"harvestAlgae 1"});
  farm->Collecting(storage);
  EXPECT_EQ(tasks.size(), 1u) << "nothing to harvest twice";
}

TEST_F(FarmlandTest, AFullStorageIsReportedWhetherThePlotIsRipeOrNot) {
  // Fills the whole capacity in one go, which leaves no room for even one crop.
  storage->AddItem(storage->Capacity());
  ASSERT_TRUE(storage->IsFull());
  farm->Collecting(storage);
  EXPECT_TRUE(storageUI->FullPanelShown()) << "an empty plot under the tool";
  farm->Harvesting("Algae");
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(1));
  Frames(4);
  farm->Collecting(storage);
  EXPECT_TRUE(farm->done) << "the crop waits for room";
  // The record stays as long as the crop does, so closing the game with a full storage loses
  // nothing.
  EXPECT_TRUE(FileExists("Processes/AlgaeFarm_0"));
}

TEST_F(FarmlandTest, APlainFarmCountsItsOwnTasks) {
  Farmland* plain = MakeFarm("Farm_0", Type::FARM);
  Frames(1);
  tasks.clear();
  plain->Harvesting("Algae");
  EXPECT_FALSE(plain->harvesting) << "algae grow only on algae farms";
  plain->Harvesting("Sea Wheat");
  EXPECT_TRUE(tasks.empty()) << "planting on a plain farm counts no algae task";
  // More than Sea Wheat needs. Its harvest is reported as "harvest", where an algae farm reports
  // "harvestAlgae".
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(2));
  Frames(4);
  plain->Collecting(storage);
  EXPECT_EQ(tasks, std::vector<std::string>{"harvest 1"});
}

}  // namespace

namespace {

TEST_F(FarmlandTest, SelectingAGrowingPlotShowsItsTimerUntilTheSelectionMovesOn) {
  farm->Harvesting("Algae");
  Frames(1);
  EXPECT_FALSE(farm->infoUI->IsShown()) << "only while selected";
  farm->Choose();
  EXPECT_TRUE(farm->infoUI->IsShown());
  farm->CutFocus();
  EXPECT_FALSE(farm->infoUI->IsShown()) << "the camera pans away";
  // Selected once more, so that Leave is tried by itself after CutFocus has already hidden the
  // panel.
  farm->Choose();
  farm->Leave(true);
  EXPECT_FALSE(farm->infoUI->IsShown());
}

// Content draws plots at the size of their footprint; a tap's squash and a planted seed's drop
// must come back to that size and start where content puts them, however often they run.
TEST_F(FarmlandTest, TapsAndSeedsKeepThePicturesAtTheSizesContentGivesThem) {
  // Sizes other than 1, and different from the first farm's, so that an effect returning to a
  // fixed size instead of the plot's own would be caught.
  Farmland* big = MakeFarm("AlgaeFarm_1", Type::ALGAE_FARM, {7, 7, 1}, {2.9f, 10, 2.9f}, {3, 3, 3});
  Frames(1);
  engine::Transform& picture = big->spriteRenderer->transform();
  big->Choose();
  Frames(1);
  big->Leave(true);
  // This tap lands while the first one's squash is still running. Taking the size of that moment
  // as the normal one would let the picture drift a little with each quick tap.
  big->Choose();
  Frames(2);
  EXPECT_GT(picture.localScale.x, 7.0f) << "squashed about its own size, not about 1";
  EXPECT_LT(picture.localScale.y, 7.0f);
  Elapse(1);
  EXPECT_NEAR(picture.localScale.x, 7, 1e-4);
  EXPECT_NEAR(picture.localScale.y, 7, 1e-4);

  engine::Transform& seed = big->plantRenderer->transform();
  big->ShowPlantRenderer();
  // Checked before any frame runs, since the drop begins to move the seed at once.
  EXPECT_EQ(seed.localPosition, (engine::Vector3{2.9f, 10, 2.9f}));
  EXPECT_EQ(seed.localScale, (engine::Vector3{3, 3, 3}));
  Elapse(1);
  // By now the first drop is over and the seed has left its start, so the second must put it back
  // before falling again.
  big->ShowPlantRenderer();
  EXPECT_EQ(seed.localPosition, (engine::Vector3{2.9f, 10, 2.9f})) << "each drop starts at the same place";
  EXPECT_EQ(seed.localScale, (engine::Vector3{3, 3, 3}));
}

TEST_F(FarmlandTest, DuringTheTutorialAnEmptyPlotAsksTheGateBeforeItsPlantPanelAndReportsItsPlanting) {
  int asked = 0;
  int actions = 0;
  GameHooks& hooks = GameHooks::Of(*world);
  hooks.tutorialRunning.Set(hud, [] { return true; });
  hooks.tutorialAllows.Set(hud, [&](TutorialAct act, const std::string&) {
    if (act == TutorialAct::Plant) ++asked;
    // Everything but planting is allowed, so choosing the empty plot has to ask this gate and be
    // turned down.
    return act != TutorialAct::Plant;
  });
  hooks.tutorialDid.Set(hud, [&](TutorialAct act, const std::string&) {
    if (act == TutorialAct::Plant) ++actions;
  });
  farm->Choose();
  EXPECT_EQ(asked, 1);
  // The gate stands before the plant panel, not before the planting itself: a seed that reaches
  // the plot is still planted, and reported once.
  farm->Harvesting("Algae");
  EXPECT_EQ(actions, 1) << "planting reports the step's action";
}

}  // namespace
