// The flying pickups: the hop, the arc, the landing that credits, and nothing lost in flight
// when the app is paused or quits or when the pool hands a copy out again.
#include <gtest/gtest.h>

#include "core/inventory.h"
#include "core/object_pooler.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/graphic.h"
#include "ui/item.h"
#include "ui/resource_panels.h"
#include "ui/storage_panel.h"
#include "ui_world.h"
#include "world/storage.h"

namespace {

using PlayerData = DataStructures::PlayerData;

// The game scene, with pickups thrown from the storage building as a giving part throws them.
class PickupTest : public uitest::UiWorld {
 protected:
  void SetUp() override {
    LoadGameScene();
    Seconds(0.5);
  }
  Item* Throw(const std::string& tag, int amount, float speed = 180) {
    engine::GameObject* copy = world->Service<ObjectPooler>()->SpawnFromPool(tag, {0, 3, 0}, {3, 0, 0});
    Item* item = copy ? copy->GetComponent<Item>() : nullptr;
    if (item) item->SetData(speed, amount);
    return item;
  }
  int Gold() const { return world->Service<PlayerManager>()->GetData()->Gold; }
  int SavedGold() const { return OnDisk<PlayerData>("Player")->Gold; }
};

TEST_F(PickupTest, AGoldPickupCreditsTheGoldPanelWhenItLands) {
  Item* coin = Throw("Gold", 50, /*speed=*/60);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->panel.get(), UI()->FindPanel("GoldPanel"));
  EXPECT_EQ(coin->amountText->text, "50");
  Seconds(0.9);
  EXPECT_FALSE(coin->move) << "still hopping out";
  EXPECT_EQ(Gold(), 3000);
  Seconds(0.15);
  EXPECT_TRUE(coin->move) << "flying";
  EXPECT_TRUE(coin->trail->activeSelf());
  EXPECT_EQ(Gold(), 3000);
  Seconds(2);
  EXPECT_FALSE(coin->gameObject->activeSelf()) << "back in the pool";
  EXPECT_EQ(Gold(), 3050);
  EXPECT_EQ(Panel<GoldPanel>("GoldPanel")->gold, 3050);
  EXPECT_EQ(SavedGold(), 3050);
}

TEST_F(PickupTest, APickupInFlightLandsWhenTheAppIsPaused) {
  Item* coin = Throw("Gold", 50);
  Seconds(1.05);
  ASSERT_TRUE(coin->move);
  world->SetApplicationPaused(true);
  EXPECT_EQ(Gold(), 3050);
  EXPECT_EQ(SavedGold(), 3050);
  EXPECT_FALSE(coin->gameObject->activeSelf());
  world->SetApplicationPaused(false);
  Seconds(3);
  EXPECT_EQ(Gold(), 3050) << "credited once";
}

TEST_F(PickupTest, APickupStillHoppingLandsToo) {
  Throw("XP", 5);
  Seconds(0.2);
  world->SetApplicationPaused(true);
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->XP, 5);
}

TEST_F(PickupTest, APickupInFlightWhenTheGameQuitsIsThereAtTheNextStart) {
  Throw("Gold", 50);
  Seconds(1.05);
  NewWorld();
  LoadGameScene();
  EXPECT_EQ(Gold(), 3050);
  EXPECT_EQ(Panel<GoldPanel>("GoldPanel")->gold, 3050);
}

TEST_F(PickupTest, AProductPickupCreditsTheInventoryAtOnceAndItsLandingOnlyRedraws) {
  Item* kelp = Throw("Kelp", 6, 160);
  EXPECT_EQ(world->Service<Inventory>()->FindItem("Kelp", 0)->Amount, 6);
  Storage* storage = world->FindObjectOfType<Storage>(true);
  EXPECT_EQ(storage->count, 6);
  auto* panel = Panel<StoragePanel>("StoragePanel");
  EXPECT_EQ(kelp->panel.get(), panel);
  EXPECT_TRUE(panel->gameObject->activeSelf()) << "the panel comes in for the pickup";
  Seconds(4);
  EXPECT_FALSE(kelp->gameObject->activeSelf());
  EXPECT_EQ(world->Service<Inventory>()->FindItem("Kelp", 0)->Amount, 6);
  EXPECT_EQ(storage->count, 6);
  EXPECT_EQ(panel->amountText->text, "6/50");
  Seconds(3);
  EXPECT_FALSE(panel->gameObject->activeSelf()) << "and goes away 3 s later";
}

// Every pickup of the game's pools either credits the inventory as it is set up or names the
// resource its panel credits as it lands, which is what it credits when it finds no panel.
TEST_F(PickupTest, EveryPickupCarriesWhatItsPanelCredits) {
  for (const ObjectPooler::Pool& pool : world->Service<ObjectPooler>()->pools) {
    SCOPED_TRACE(pool.tag);
    Item* item = Throw(pool.tag, 1);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->panel.get(), nullptr) << item->panelName;
    if (item->addItem) {
      EXPECT_FALSE(item->resource);
      continue;
    }
    ASSERT_TRUE(item->resource) << "a pickup without a product names its resource";
    const Wallet& wallet = Wallet::Of(*world);
    const int before = wallet.Balance(*item->resource);
    item->Arrived();
    EXPECT_EQ(wallet.Balance(*item->resource), before + 1);
  }
}

// A world with one gold panel, a pool of two gold pickups and a camera.
class PoolTest : public uitest::UiWorld {
 protected:
  void SetUp() override {
    engine::InstallContent(*world, uitest::GameContent());
    Player();
    Add<GameManager>("GameManager");
    engine::GameObject* ui = world->CreateObject("UI", world->Service<GameManager>()->gameObject);
    gold = Add<GoldPanel>("GoldPanel", ui);
    gold->locked = true;
    gold->target = world->CreateObject("Icon", gold->gameObject);
    gold->target->transform.SetPosition({0, 30, 0});
    ui->AddComponent<UIController>();
    auto* cam = Add<engine::Camera>("Camera");
    cam->isMain = true;
    cam->transform().SetPosition({0, 0, -20});
    pooler = Add<ObjectPooler>("ObjectPooler");
    pooler->pools = {{"Gold", {"Pickups/Gold"}, 2}, {"Lost", {"Pickups/Gold"}, 1}};
    Frames(1);
  }
  Item* Throw(const std::string& tag, int amount) {
    Item* item = pooler->SpawnFromPool(tag, {0, 0, 0}, {2, 0, 0})->GetComponent<Item>();
    item->SetData(180, amount);
    return item;
  }
  int Gold() const { return world->Service<PlayerManager>()->GetData()->Gold; }
  static int LinesNaming(const std::string& text) {
    int n = 0;
    for (const std::string& line : engine::Log::Recent())
      n += line.find(text) != std::string::npos;
    return n;
  }

  GoldPanel* gold = nullptr;
  ObjectPooler* pooler = nullptr;
};

// More pickups of a tag than the pool holds: the ring restarts the oldest copy, which lands
// first, so all three amounts arrive.
TEST_F(PoolTest, ACopyHandedOutAgainInFlightLandsFirst) {
  Item* first = Throw("Gold", 10);
  Throw("Gold", 20);
  Seconds(0.5);
  EXPECT_EQ(Gold(), 3000);
  Item* third = Throw("Gold", 40);
  EXPECT_EQ(third, first) << "the ring took the oldest copy";
  EXPECT_EQ(Gold(), 3010) << "its first amount landed as it was taken over";
  Seconds(4);
  EXPECT_EQ(Gold(), 3070);
}

TEST_F(PoolTest, TheFlightArcsAboveTheStraightLineAndEndsOnTheTarget) {
  Item* coin = Throw("Gold", 1);
  coin->arcHeight = 4;
  Seconds(1.05);
  ASSERT_TRUE(coin->move);
  const engine::Vector3 start = coin->_startPosition;
  const engine::Vector3 end = gold->target->transform.position();
  // Halfway along the line the pickup is arcHeight above it.
  bool sawMiddle = false;
  while (coin->move) {
    const float p = coin->_progress;
    const engine::Vector3 line = start + (end - start) * p;
    const engine::Vector3 at = coin->transform().position();
    EXPECT_NEAR(at.x, line.x, 1e-3);
    EXPECT_NEAR(at.y - line.y, 4 * (1 - 4 * (p - 0.5f) * (p - 0.5f)), 1e-3);
    if (p > 0.4f && p < 0.6f) sawMiddle = true;
    Frames(1, 0.02);
  }
  EXPECT_TRUE(sawMiddle);
  EXPECT_NEAR(engine::Vector3::Distance(coin->transform().position(), end), 0, 1e-3);
  EXPECT_EQ(Gold(), 3001);
}

TEST_F(PoolTest, TheFlightTakesTheDistanceOverTheSpeed) {
  Item* coin = Throw("Gold", 1);
  Seconds(1.0);
  Frames(1, 0.02);
  ASSERT_TRUE(coin->move);
  const float distance = engine::Vector3::Distance(coin->_startPosition, gold->target->transform.position());
  int steps = 0;
  while (coin->move && steps < 10000) {
    Frames(1, 0.02);
    ++steps;
  }
  EXPECT_NEAR(steps * 0.02f, distance / 180.0f, 0.021f);
}

// Nowhere to fly: the pickup goes back to its pool and credits what it carries at once, once,
// whatever comes after (a pause, the quit).
TEST_F(PoolTest, APickupWithoutItsPanelCreditsAtOnceAndGoesBackToItsPool) {
  Item* lost = pooler->SpawnFromPool("Lost", {5, 5, 0}, {2, 0, 0})->GetComponent<Item>();
  lost->panelName = "Nowhere";
  engine::Log::ClearRecent();
  lost->OnObjectSpawn({2, 0, 0});
  lost->SetData(180, 99);
  EXPECT_EQ(Gold(), 3099);
  EXPECT_FALSE(lost->gameObject->activeSelf()) << "back in the pool";
  EXPECT_EQ(LinesNaming("\"Nowhere\""), 1);
  Seconds(3);
  world->SetApplicationPaused(true);
  world->SetApplicationPaused(false);
  EXPECT_EQ(Gold(), 3099) << "credited once";
  NewWorld();
  EXPECT_EQ(OnDisk<PlayerData>("Player")->Gold, 3099);
  EXPECT_EQ(LinesNaming("\"Nowhere\""), 1);
}

TEST_F(PoolTest, APickupWhosePanelGoesInFlightCreditsWhenItWouldHaveLanded) {
  Item* coin = Throw("Gold", 25);
  Seconds(1.05);
  ASSERT_TRUE(coin->move);
  world->Destroy(gold->gameObject);
  Seconds(2);
  EXPECT_FALSE(coin->gameObject->activeSelf());
  EXPECT_EQ(Gold(), 3025);
  world->SetApplicationPaused(true);
  EXPECT_EQ(Gold(), 3025) << "credited once";
}

// A sale's coin is paid when it sets off; a panel that goes while it flies takes nothing more.
TEST_F(PoolTest, ACoinPaidAtOnceWhosePanelGoesInFlightIsNotPaidAgain) {
  Item* coin = Throw("Gold", 25);
  coin->CreditNow();
  EXPECT_EQ(Gold(), 3025);
  Seconds(1.05);
  ASSERT_TRUE(coin->move);
  world->Destroy(gold->gameObject);
  Seconds(2);
  EXPECT_FALSE(coin->gameObject->activeSelf());
  EXPECT_EQ(Gold(), 3025);
}

}  // namespace
