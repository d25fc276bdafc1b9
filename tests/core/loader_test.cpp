// The loader scene from content/: the game scene comes in on top after a second, the bar shows
// the rounded progress, and the loader fades itself out in the order its art expects.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/game_manager.h"
#include "core/loader.h"
#include "core_world.h"
#include "game_content.h"
#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/content/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"

namespace {

using coretest::CoreWorld;
using coretest::GameContent;

TEST(LoaderBar, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float percent;
    float shown;
  };
  for (const Case c :
       {Case{12.5f, 12}, Case{13.5f, 14}, Case{0, 0}, Case{33.3f, 33}, Case{66.7f, 67}, Case{100, 100}}) {
    EXPECT_EQ(Loader::BarValue(c.percent), c.shown) << c.percent;
  }
}

class LoaderTest : public CoreWorld {
 protected:
  Loader* loader = nullptr;
  double elapsed = 0;

  void SetUp() override {
    engine::InstallContent(*world, GameContent());
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(0), nullptr);
    loader = world->FindObjectOfType<Loader>();
    ASSERT_NE(loader, nullptr);
  }
  void Step() {
    world->RunFrame(1.0 / 15);
    elapsed += 1.0 / 15;
  }
  // Runs frames until `done` holds; false after `seconds` more.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 15) {
      if (done()) return true;
      Step();
    }
    return done();
  }
};

TEST_F(LoaderTest, LoadsTheGameSceneOnTopAfterASecondShowingRoundedProgress) {
  Step();
  EXPECT_EQ(world->clock.targetFrameRate, 15);
  // The logo from the first frame on; the background and the bar come with the load.
  EXPECT_TRUE(loader->canvas->gameObject->activeInHierarchy());
  EXPECT_TRUE(loader->cam->gameObject->activeInHierarchy());
  EXPECT_TRUE(loader->logo->gameObject->activeInHierarchy());
  EXPECT_FALSE(loader->background->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return loader->loading(); }, 2));
  EXPECT_NEAR(elapsed, 1.0, 0.1);
  EXPECT_TRUE(loader->cam->gameObject->activeInHierarchy());
  EXPECT_TRUE(loader->canvas->gameObject->activeInHierarchy());
  EXPECT_TRUE(loader->background->activeInHierarchy());
  EXPECT_TRUE(loader->loadingBar->gameObject->activeInHierarchy());
  ASSERT_EQ(loader->scenes.size(), 1u);

  std::vector<float> shown;
  while (loader->loading() && shown.size() < 50) {
    shown.push_back(loader->loadingBar->value());
    Step();
  }
  ASSERT_GE(shown.size(), 2u);
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_GE(shown[i], shown[i - 1]);
  for (float v : shown)
    EXPECT_EQ(v, static_cast<float>(static_cast<int>(v))) << "whole numbers only";
  ASSERT_NE(world->Service<GameManager>(), nullptr) << "the game scene is there";
  EXPECT_EQ(world->scenes().size(), 2u) << "loaded additively: the loader scene stays";
  Step();
  EXPECT_EQ(world->clock.targetFrameRate, 60) << "the game asks for its own pace";
}

TEST_F(LoaderTest, FadesOutBehindTheCurtainAndLeavesTheMusicSoft) {
  ASSERT_TRUE(RunUntil([&] { return loader->loading(); }, 2));
  ASSERT_TRUE(RunUntil([&] { return !loader->loading(); }, 2));
  const double fadeStart = elapsed;
  engine::CanvasGroup* curtain = loader->transition.get();
  // First second: the logo goes, the curtain comes, the music softens.
  ASSERT_TRUE(RunUntil([&] { return !loader->background->activeSelf(); }, 2));
  EXPECT_NEAR(elapsed - fadeStart, 1.0, 0.15);
  EXPECT_NEAR(loader->logo->alpha, 0.0f, 1e-3f);
  EXPECT_GT(curtain->alpha, 0.9f);
  EXPECT_FALSE(loader->loadingBar->gameObject->activeSelf());
  EXPECT_TRUE(loader->canvas->gameObject->activeSelf()) << "the curtain still has to lift";
  // Second second: the curtain lifts, and the loader's camera and canvas go.
  ASSERT_TRUE(RunUntil([&] { return !loader->canvas->gameObject->activeSelf(); }, 2));
  EXPECT_NEAR(elapsed - fadeStart, 2.0, 0.15);
  EXPECT_NEAR(curtain->alpha, 0.0f, 1e-3f);
  EXPECT_FALSE(loader->cam->gameObject->activeSelf());
  EXPECT_NEAR(loader->musicSource->volume, 0.2f, 1e-4f);
  EXPECT_TRUE(loader->musicSource->isPlaying()) << "the music keeps playing";
}

}  // namespace
