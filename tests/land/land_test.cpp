// Land fields and their shared price, obstacles with their clearing and spawner, on the game's
// own scene.
#include <gtest/gtest.h>

#include <string>

#include "core/hooks.h"
#include "core/records/data_manager.h"
#include "core/wallet.h"
#include "land/field.h"
#include "land/field_ui.h"
#include "land/fields.h"
#include "land/obstacle.h"
#include "land/obstacle_spawner.h"
#include "land/obstacle_ui.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/hud.h"
#include "ui/ui_controller.h"
#include "world/world_support.h"

namespace {

// Runs the land code inside a whole started game world and checks it through grid cells, purse
// balances, panels and saved records. Tests reach services, fields and obstacles through the small
// accessors, push the world clock forward and then run frames so that the game can notice the
// time. RestartAway starts a second world on the same saves, so objects found before it belong to
// the old world and have to be looked up again. The elixir balance and the count of creatures sent
// to work live in the fixture itself, where the wallet and the hooks reach them through captured
// pointers.
class LandTest : public worldtest::GameWorld {
 protected:
  void SetUp() override { StartGame(); }

  Fields& Container() { return *world->Service<Fields>(); }
  Field& FieldAt(int index) { return *Find<Field>("Fields/" + Fields::FieldName(index)); }
  ObstacleSpawner& Spawner() { return *world->Service<ObstacleSpawner>(); }
  Wallet& Purse() { return Wallet::Of(*world); }
  FieldUI& Panel() { return *UIController::Of(*world)->Screen<FieldUI>(); }
  ObstacleUI& ObstaclePanel() { return *UIController::Of(*world)->Screen<ObstacleUI>(); }
  // A cell counts as blocked when the tile on the main tilemap is one the grid regards as dead;
  // the cell's z is fixed at 0.
  bool Blocked(int x, int y) {
    const BuildingSystem& grid = *world->Service<BuildingSystem>();
    return grid.IsDead(grid.mainTilemap->GetTile({x, y, 0}));
  }
  // The field's cells from its first one: (Size + 1) on each side.
  bool AnyCellFree(Field& field) {
    // Stops at the first free cell, so a false result means that the whole rectangle is blocked.
    // With a Size of 3 by 3, offsets 0 to 3 are visited each way, 16 cells in all.
    const engine::Vector3Int start = world->Service<BuildingSystem>()->CellOf(field.GetStartPosition());
    for (int y = 0; y <= field.Size.y; ++y)
      for (int x = 0; x <= field.Size.x; ++x)
        if (!Blocked(start.x + x, start.y + y)) return true;
    return false;
  }
  // Expands, lets the expansion run out and opens the field.
  void ExpandAndOpen(Field& field) {
    // Far more than the price, so that the expansion is not refused for lack of gold. Set replaces
    // the balance, so a test that cares about its gold must set it again afterwards.
    Purse().Set(Resource::Gold, 100000);
    field.Expand();
    // A failed ASSERT returns from this helper only, and the calling test goes on. That form of
    // ASSERT also requires the helper to return void.
    ASSERT_TRUE(field.processing);
    // One second past the full duration, then some frames: the field marks itself done during the
    // frames, not when the clock is moved.
    world->clock.AdvanceUtc(engine::TimeSpan::FromSeconds(field.totalSeconds + 1));
    Seconds(0.5);
    ASSERT_TRUE(field.done);
    field.Open();
  }
  int SpawnedObstacles() {
    int n = 0;
    // The search from position 0 is a prefix test: s_obstacle_40 counts as spawned, while the
    // scene's own obstacle_0 does not.
    for (Obstacle* o : world->FindObjectsOfType<Obstacle>(true))
      if (o->gameObject->name.rfind(ObstacleSpawner::kNamePrefix, 0) == 0) ++n;
    return n;
  }
  // A keeper of elixir, as the elixir reward will be.
  void HoldElixir(int amount) {
    elixir = amount;
    elixirHolder = world->CreateObject("Elixir");
    // The first callback returns a reference to the fixture's own number, so whatever the wallet
    // takes shows up directly in `elixir`.
    Purse().Open(Resource::Elixir, *elixirHolder, {[this]() -> int& { return elixir; }, [] {}, nullptr});
  }
  // A clearing creature that answers as the Hopling does.
  void Hopling(bool busy) {
    // The hooks are registered under elixirHolder, so HoldElixir has to come first. A second call
    // with another `busy` value replaces the earlier answers.
    GameHooks& hooks = GameHooks::Of(*world);
    hooks.hoplingPresent.Set(elixirHolder, [] { return true; });
    hooks.hoplingBusy.Set(elixirHolder, [busy] { return busy; });
    // Only counts the call; the tests use the count to tell one start from two.
    hooks.hoplingGoTarget.Set(elixirHolder, [this](engine::Component&) { ++sentToWork; });
  }
  // Closed for `minutes`, then opened again on the same saves.
  void RestartAway(double minutes) {
    // Worked out before NewWorld, because it is read from the clock of the world about to be
    // replaced. The new clock is set before StartGame, so that loading already sees the time that
    // has passed.
    const engine::DateTime then = world->clock.UtcNow() + engine::TimeSpan::FromMinutes(minutes);
    NewWorld();
    world->clock.SetUtc(then);
    StartGame();
  }
  int elixir = 0;
  int sentToWork = 0;
  // Null until HoldElixir has run.
  engine::GameObject* elixirHolder = nullptr;
};

TEST_F(LandTest, TheSceneHasItsFieldsAroundTheStartingAreaAndTheTenBesideItCanBeExpanded) {
  ASSERT_EQ(Container().fields.size(), 30u);
  int expandable = 0;
  for (const auto& field : Container().fields) {
    // False here means that no cell of the field can be built on while it is closed.
    EXPECT_FALSE(AnyCellFree(*field)) << field->gameObject->name << " covers its ground";
    if (field->Expandable()) ++expandable;
  }
  EXPECT_EQ(expandable, 10);
  EXPECT_TRUE(FieldAt(20).Expandable());
  EXPECT_FALSE(FieldAt(19).Expandable()) << "a corner beyond the ring";
}

TEST_F(LandTest, ThePriceStartsAtTheDefaultsAndRisesByTheMultiplierWithEveryExpansion) {
  // Fixed values make the sums independent of the game's defaults. The multiplier is added, not
  // multiplied: 100 + 50 gives 150 gold and 10 + 50 gives 60 population.
  Container().data->Gold = 100;
  Container().data->Population = 10;
  Container().multiplier = 50;
  Purse().Set(Resource::Gold, 100);  // exactly the price
  FieldAt(20).Expand();
  EXPECT_TRUE(FieldAt(20).processing);
  EXPECT_EQ(Purse().Balance(Resource::Gold), 0);
  EXPECT_EQ(Container().Price(), 150);
  EXPECT_EQ(Container().PopulationNeeded(), 60);
  // Nothing in the test saves, so these values are on disk only because the expansion itself wrote
  // them.
  auto onDisk = OnDisk<DataStructures::FieldVariableData>("FieldsVar");
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->Gold, 150);
  EXPECT_EQ(onDisk->Population, 60);
  // One gold short of the next: the not-enough panel, and nothing changes.
  Purse().Set(Resource::Gold, 149);
  FieldAt(21).Expand();
  EXPECT_FALSE(FieldAt(21).processing);
  EXPECT_EQ(Purse().Balance(Resource::Gold), 149);
  EXPECT_EQ(Container().Price(), 150);
}

TEST_F(LandTest, ASecondPressWhileThePanelClosesNeitherPaysNorRaisesThePriceTwice) {
  Purse().Set(Resource::Gold, 5000);
  Purse().Set(Resource::Population, 100);
  // Read before the expansion, which raises it; the amount paid must be this old price.
  const int price = Container().Price();
  Panel().SetContent(&FieldAt(20));
  Panel().Show();
  Seconds(0.5);
  ASSERT_TRUE(Panel().RequirementsMet());
  // Two presses within one frame, then a third 0.2 seconds later. The balance may fall by one
  // price and the price may rise by one multiplier, whichever press got through.
  Panel().Expand();
  Panel().Expand();
  Seconds(0.2);
  Panel().Expand();
  Seconds(1);
  FieldAt(20).Expand();  // and the field itself, pressed again
  EXPECT_TRUE(FieldAt(20).processing);
  EXPECT_EQ(Purse().Balance(Resource::Gold), 5000 - price);
  EXPECT_EQ(Container().Price(), price + Container().multiplier);
}

TEST_F(LandTest, OpeningFreesTheCellsAtOnceButKeepsThePaintedGroundItCovered) {
  Field& pondField = FieldAt(22);  // the pond lies under it
  ExpandAndOpen(pondField);
  // The same frame: the cells are free to build on, the pond's are not.
  const BuildingSystem& grid = *world->Service<BuildingSystem>();
  EXPECT_TRUE(grid.CanBePlaced(worldtest::CellCenter(6, 6), {1, 1, 1}));
  EXPECT_FALSE(Blocked(11, 6));
  EXPECT_TRUE(Blocked(8, 8));
  EXPECT_TRUE(Blocked(11, 11));
  // Fields 16 and 28 lie six to either side of 22, and opening 22 is enough to make both
  // expandable.
  EXPECT_TRUE(FieldAt(16).Expandable()) << "the neighbour below";
  EXPECT_TRUE(FieldAt(28).Expandable()) << "the neighbour above";
  // After a restart the field is gone again and the pond still blocks.
  RestartAway(0);
  Seconds(1);
  // An opened field remains in the scene as an inactive object, so it can still be found after the
  // restart.
  EXPECT_FALSE(FieldAt(22).gameObject->activeSelf());
  EXPECT_FALSE(Blocked(10, 6));
  EXPECT_TRUE(Blocked(9, 9));
  EXPECT_TRUE(FieldAt(28).Expandable());
}

TEST_F(LandTest, OpeningAFieldLeavesAnObstacleOnItsFirstCellForADrawOfPointSevenOrMore) {
  // Seeds whose first draw falls on either side of 0.7.
  uint64_t high = 0, low = 0;
  // Seeds start at 1 because 0 stands for not found yet. Each seed goes to `high` or `low` by its
  // first draw, a later one replacing an earlier one on the same side, until both are filled.
  for (uint64_t seed = 1; (!high || !low) && seed < 1000; ++seed) {
    // The conditional picks the variable itself, so the assignment writes to `high` or `low`
    // directly.
    engine::Random r(seed);
    (r.Range(0.0f, 1.0f) >= Field::kObstacleChance ? high : low) = seed;
  }
  ASSERT_TRUE(high && low);
  world->random.Seed(low);
  ExpandAndOpen(FieldAt(20));
  EXPECT_EQ(SpawnedObstacles(), 0);

  Field& field = FieldAt(21);
  Purse().Set(Resource::Gold, 100000);
  field.Expand();
  world->clock.AdvanceUtc(engine::TimeSpan::FromSeconds(field.totalSeconds + 1));
  Seconds(0.5);
  // Seeded right before Open, so that the frames run during the expansion cannot use up the draw
  // that decides about the obstacle.
  world->random.Seed(high);
  const engine::Vector3 corner = field.GetStartPosition();
  field.Open();
  ASSERT_EQ(SpawnedObstacles(), 1);
  const engine::Vector3Int first = world->Service<BuildingSystem>()->CellOf(corner);
  Seconds(0.2);
  EXPECT_TRUE(Blocked(first.x, first.y)) << "the obstacle blocks the field's first cell";
  // The cell next to it stays free, which shows that the obstacle takes one cell in this direction
  // and not the whole field.
  EXPECT_FALSE(Blocked(first.x + 1, first.y));
  EXPECT_TRUE(Spawner().GetData()->Process->Time.has_value()) << "the interval starts again";
}

TEST_F(LandTest, AtMostFourObstaclesAppearAfterAnAbsenceHoweverLong) {
  struct Case {
    int minutesAway;
    int expected;
  };
  // The figures fit an interval of 30 minutes: 29 minutes hold none, 61 hold two and 120 hold
  // four. In 600 minutes there would be room for twenty, but the limit keeps it at four.
  const Case cases[] = {{29, 0}, {61, 2}, {120, 4}, {600, 4}};
  int before = 0;
  for (const Case& c : cases) {
    // The last spawn was just now.
    Spawner().data->Process->Time = world->clock.UtcNow();
    // The restart reads the spawner from disk, so the changed time has to be written first.
    Spawner().SaveData();
    // Obstacles of the earlier cases are loaded again, so only the difference counts. The starting
    // counts are 0, 0, 2 and 6.
    before = SpawnedObstacles();
    RestartAway(c.minutesAway);
    Seconds(1);
    EXPECT_EQ(SpawnedObstacles() - before, c.expected) << c.minutesAway << " minutes away";
  }
  auto onDisk = OnDisk<DataStructures::ObstacleSpawnerData>("ObstacleSpawner");
  ASSERT_TRUE(onDisk);
  // The sum over the cases, 0 + 2 + 4 + 4.
  EXPECT_EQ(static_cast<int>(onDisk->obstaclesData.size()), 10);
}

TEST_F(LandTest, WithNoFreeCellTheSpawnIsSkippedAndTriedAgainAnIntervalLater) {
  BuildingSystem& grid = *world->Service<BuildingSystem>();
  const int attempts = grid.randomCellAttempts;
  grid.randomCellAttempts = 0;  // every draw fails
  // Just past one interval, so a spawn is due and fails.
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(31));
  Seconds(0.5);
  EXPECT_EQ(SpawnedObstacles(), 0);
  grid.randomCellAttempts = attempts;
  // Sixty minutes since the start but only 29 since the failed try. An interval counted from the
  // start would spawn here; the next two minutes make it 31 and bring the obstacle.
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(29));
  Seconds(0.5);
  EXPECT_EQ(SpawnedObstacles(), 0) << "the next try is a whole interval after the failed one";
  world->clock.AdvanceUtc(engine::TimeSpan::FromMinutes(2));
  Seconds(0.5);
  EXPECT_EQ(SpawnedObstacles(), 1);
}

TEST_F(LandTest, ElixirIsTakenOnlyWhenAClearingStartsAndOncePerOpening) {
  Obstacle& rock = *Find<Obstacle>("Fields/" + Fields::ObstacleName(0));
  HoldElixir(3);
  const int price = ObstaclePanel().int_elixirAmount;
  // With a price of zero, the balance checks below would hold even if nothing were ever paid.
  ASSERT_GT(price, 0);
  // No Hopling: the note, no panel.
  rock.Choose();
  EXPECT_TRUE(rock.popupView->gameObject->activeSelf());
  EXPECT_FALSE(ObstaclePanel().isShow());
  // Through the panel anyway (opened some other way): nothing starts, nothing is paid.
  ObstaclePanel().SetContent(&rock);
  // This goes round Choose, so the refusal has to come from the panel's Expand or from the
  // obstacle, before any elixir is taken.
  ObstaclePanel().Show();
  ObstaclePanel().Expand();
  EXPECT_FALSE(rock.processing);
  EXPECT_EQ(elixir, 3);
  // Lets the panel settle before it is shown again, so that the next part counts as an opening of
  // its own.
  Seconds(0.5);
  // A busy one: the same.
  Hopling(/*busy=*/true);
  ObstaclePanel().Show();
  ObstaclePanel().Expand();
  EXPECT_FALSE(rock.processing);
  EXPECT_EQ(elixir, 3);
  Seconds(0.5);
  // A free one: the clearing starts, paid once however often the button is pressed.
  Hopling(/*busy=*/false);
  rock.Choose();
  ASSERT_TRUE(ObstaclePanel().isShow());
  ObstaclePanel().Expand();
  ObstaclePanel().Expand();
  EXPECT_TRUE(rock.processing);
  EXPECT_EQ(sentToWork, 1);
  EXPECT_EQ(elixir, 3 - price);
  Seconds(0.5);
  // Started already: a new opening does not pay again.
  ObstaclePanel().SetContent(&rock);
  ObstaclePanel().Show();
  ObstaclePanel().Expand();
  // The obstacle is already being cleared, so neither the payment nor the order to the creature
  // may be repeated.
  EXPECT_EQ(elixir, 3 - price);
  EXPECT_EQ(sentToWork, 1);
}

TEST_F(LandTest, TooLittleElixirLeavesTheButtonUnclickableAndTheBalanceAtZeroOrMore) {
  Obstacle& rock = *Find<Obstacle>("Fields/" + Fields::ObstacleName(0));
  HoldElixir(0);
  Hopling(false);
  rock.Choose();
  // Too little elixir does not keep the panel from opening; it only disables the button.
  ASSERT_TRUE(ObstaclePanel().isShow());
  EXPECT_FALSE(ObstaclePanel().expandButton->interactable);
  // Called directly, past the disabled button, so the balance must be checked here as well and may
  // not fall below zero.
  ObstaclePanel().Expand();
  EXPECT_FALSE(rock.processing);
  EXPECT_EQ(elixir, 0);
}

TEST_F(LandTest, AClearedObstacleIsRemovedWithItsPickupsAndStaysRemovedAfterARestart) {
  Obstacle& rock = *Find<Obstacle>("Fields/" + Fields::ObstacleName(0));
  // Kept as plain cell coordinates, which are still usable in the world after the restart, unlike
  // `rock`.
  const engine::Vector3Int cell = world->Service<BuildingSystem>()->CellOf(rock.GetStartPosition());
  ASSERT_TRUE(Blocked(cell.x, cell.y));
  HoldElixir(5);
  Hopling(false);
  ASSERT_TRUE(rock.Expand());
  world->clock.AdvanceUtc(engine::TimeSpan::FromSeconds(rock.totalSeconds));
  Seconds(0.5);
  ASSERT_TRUE(rock.Done());
  EXPECT_TRUE(rock.completeView->activeSelf());
  // The second call stands for another tap on an obstacle that has already been removed, and must
  // do no harm.
  rock.Open();
  rock.Open();
  EXPECT_FALSE(rock.gameObject->activeSelf());
  EXPECT_FALSE(Blocked(cell.x, cell.y));
  RestartAway(0);
  Seconds(1);
  EXPECT_FALSE(Find("Fields/" + Fields::ObstacleName(0))->activeSelf());
  EXPECT_FALSE(Blocked(cell.x, cell.y));
}

TEST_F(LandTest, EntriesOfAnEditedSaveAreSkippedOrMadeFromTheFirstTemplateAndLogged) {
  // Eight entries follow. Two are kept, number 40 and number 41, and the other six are each
  // skipped with one log line, which gives the two counts checked below.
  auto& list = Spawner().data->obstaclesData;
  list.Emplace("s_obstacle_40", "Rock", worldtest::CellCenter(1, 3), false);
  list.Emplace("s_obstacle_41", "Dragon", worldtest::CellCenter(2, 3), false);  // no such template
  list.Emplace("s_obstacle_40", "Rock", worldtest::CellCenter(-3, 4), false);   // listed twice
  list.Emplace("obstacle_0", "Rock", worldtest::CellCenter(-3, 4), false);      // a scene obstacle's
  list.Emplace("s_obstacle_", "Rock", worldtest::CellCenter(-3, 4), false);     // no number
  list.Emplace("s_obstacle_42", "Rock", engine::Vector3{1e9f, 0, 0}, false);
  list.Emplace()->Id = std::string("s_obstacle_43");  // no position
  list.Emplace();                                     // nothing at all
  Spawner().SaveData();
  Container().data->Gold = -5;
  Container().SaveData();
  // Emptied just before the restart, so that only lines written from here on are counted.
  engine::Log::ClearRecent();
  // One minute is too short for a spawn to fall due, so the obstacles counted below all come from
  // the edited list.
  RestartAway(1);
  Seconds(0.5);
  ASSERT_NE(Find("Fields/s_obstacle_40"), nullptr);
  Obstacle* unknown = Find<Obstacle>("Fields/s_obstacle_41");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->gameObject->name, "s_obstacle_41");
  // The unknown template name is not an error that drops the entry: it gets the same clearing time
  // as the Rock beside it.
  EXPECT_EQ(unknown->totalSeconds, Find<Obstacle>("Fields/s_obstacle_40")->totalSeconds)
      << "the first template";
  EXPECT_EQ(SpawnedObstacles(), 2);
  EXPECT_EQ(Find("Fields/s_obstacle_42"), nullptr);
  EXPECT_EQ(Find("Fields/s_obstacle_43"), nullptr);
  int skipped = 0;
  for (const std::string& line : engine::Log::Recent())
    if (line.rfind("ObstacleSpawner: skipped", 0) == 0) ++skipped;
  EXPECT_EQ(skipped, 6);
  EXPECT_EQ(Container().Price(), 400) << "a negative price is back at the default";
}

}  // namespace
