// AdsManager: the retry pause after failed loads, its reset, the interstitial kept loaded, and
// shows that only happen when an ad is ready.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "game_registry.h"
#include "platform/ads/ad_service.h"
#include "platform/reflect.h"
#include "platform/world.h"
#include "shop/ads_manager.h"

namespace {

using engine::AdErrorInfo;
using engine::AdInfo;

// Drives an AdsManager against the engine's ad service in a bare World whose clock moves only when
// frames are run. A test chooses the outcome of loads and displays through ads.settings, lets
// Seconds pass the time, then reads the retry counter, the ad on screen and the readiness of
// units. The fixture's own listeners stamp failed loads with the world's time under their unit id,
// and Gaps turns those stamps into pauses.
class AdsManagerTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.01;

  AdsManagerTest() : ads(world.Get<engine::AdService>()) {
    RegisterGameTypes(engine::TypeRegistry::Global());
    // With no load time a request is answered in the next frame, so measured gaps are nearly pure
    // retry pauses. The two seconds of play are what the later waits of 2 + 0.6 and 2.2 seconds
    // are built on.
    ads.settings.loadSeconds = 0;
    ads.settings.playSeconds = 2;
    ads.Initialize();
    for (engine::AdFormat f :
         {engine::AdFormat::Rewarded, engine::AdFormat::Interstitial, engine::AdFormat::Banner}) {
      auto& events = ads.Units(f).events;
      events.loadFailed.Add([this](const std::string& unit, const AdErrorInfo&) {
        failures[unit].push_back(world.clock.time);
      });
      events.displayFailed.Add([this](const std::string& unit, const AdErrorInfo&, const AdInfo&) {
        displayFailures.push_back(unit);
      });
    }
  }

  // The ids are set before any frame runs, so the interstitial's loads are found under "inter".
  AdsManager* MakeManager() {
    auto* m = world.CreateObject("AdsManager")->AddComponent<AdsManager>();
    m->adInterstitialId = "inter";
    m->adRewardId = "reward";
    m->adBannerId = "banner";
    return m;
  }
  void Seconds(double s) {
    // The tiny allowance absorbs rounding in the summed frame times: without it, 0.1 s could take
    // eleven frames instead of ten.
    const double end = world.clock.time + s - 1e-9;
    while (world.clock.time < end)
      world.RunFrame(kFrame);
  }
  // The pauses between one unit's failed loads.
  std::vector<double> Gaps(const std::string& unit) const {
    std::vector<double> gaps;
    // A unit that never failed makes at() throw; one with a single failure gives an empty list, as
    // n failures have n - 1 pauses.
    const auto& times = failures.at(unit);
    for (size_t i = 1; i < times.size(); ++i)
      gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }

  engine::World world;
  engine::AdService& ads;
  std::map<std::string, std::vector<double>> failures;
  std::vector<std::string> displayFailures;
};

TEST_F(AdsManagerTest, FailedLoadsAreRetriedAfterTwoFourEightUpToSixtyFourSeconds) {
  ads.settings.failLoads = true;
  AdsManager* m = MakeManager();
  // The pauses add up to 190 s, and the extra second takes in the answer to the last retry: eight
  // failures, hence seven gaps.
  Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
  const std::vector<double> gaps = Gaps("inter");
  ASSERT_EQ(gaps.size(), expected.size());
  for (size_t i = 0; i < gaps.size(); ++i) {
    // A reload is asked for in the frame its pause ends and answered in the next one.
    EXPECT_NEAR(gaps[i], expected[i], 2 * kFrame) << "after failure " << i + 1;
  }
  // The counter goes on past the point where the pause stops growing at 64 s.
  EXPECT_EQ(m->retryAttempt, 8);
}

TEST_F(AdsManagerTest, AnySuccessfulLoadStartsThePauseOverAtTwoSeconds) {
  ads.settings.failLoads = true;
  AdsManager* m = MakeManager();
  Seconds(2 + 4 + 1);  // three interstitial failures: the next try waits 8 s
  ASSERT_EQ(m->retryAttempt, 3);
  ads.settings.failLoads = false;
  // Loaded straight from the service, so the reset has to come from the manager hearing another
  // format's success.
  ads.rewarded.Load("reward");  // a rewarded unit, loaded by the Part that offers it
  Seconds(0.1);
  EXPECT_EQ(m->retryAttempt, 0);
  ads.settings.failLoads = true;
  ads.banner.Load("banner");
  // The banner fails at once and again after 2 s; the next pause of 4 s outlasts the wait. The
  // interstitial's retry, set for about 14 s, lies beyond the 9.6 s this test has run by then, so
  // both counted failures are the banner's.
  Seconds(2.5);
  EXPECT_EQ(Gaps("banner").size(), 1u);
  EXPECT_NEAR(Gaps("banner")[0], 2, 2 * kFrame) << "the failed banner is tried again after 2 s";
  EXPECT_EQ(m->retryAttempt, 2);
}

TEST_F(AdsManagerTest, TheInterstitialIsLoadedAgainAfterItClosesOrCannotShow) {
  ads.settings.loadSeconds = 0.5;
  AdsManager* m = MakeManager();
  Seconds(0.6);
  ASSERT_TRUE(ads.interstitial.IsReady("inter")) << "loaded before the first frame";
  m->ShowInterstitialAd();
  Seconds(0.1);
  ASSERT_NE(ads.panel(), nullptr);
  EXPECT_FALSE(ads.interstitial.IsReady("inter"));
  // The ad closes about 2 s after it was shown and the reload takes 0.5 s more, so it is ready
  // shortly before this wait ends.
  Seconds(2 + 0.6);
  EXPECT_EQ(ads.panel(), nullptr);
  EXPECT_TRUE(ads.interstitial.IsReady("inter")) << "loaded again after it was hidden";

  ads.settings.failDisplays = true;
  m->ShowInterstitialAd();
  Seconds(0.1);
  EXPECT_EQ(displayFailures, std::vector<std::string>{"inter"});
  // A failed display uses up the loaded ad as well; at 0.1 s its replacement is still loading.
  EXPECT_FALSE(ads.interstitial.IsReady("inter"));
  Seconds(0.6);
  EXPECT_TRUE(ads.interstitial.IsReady("inter")) << "loaded again after it failed to show";
}

TEST_F(AdsManagerTest, RewardedAdsShowOnlyWhenReadyAndAreLoadedAgainAfterwards) {
  ads.settings.loadSeconds = 0.5;
  AdsManager* m = MakeManager();
  Seconds(0.6);
  m->ShowRewardAd("daily");
  Seconds(0.1);
  EXPECT_EQ(ads.panel(), nullptr);
  // An empty list tells a show that was never requested from one that was requested and failed.
  EXPECT_TRUE(displayFailures.empty()) << "an ad that is not ready is not even asked for";

  std::vector<std::string> rewards;
  ads.rewarded.events.rewardReceived.Add(
      [&](const std::string& unit, const engine::AdReward&, const AdInfo&) { rewards.push_back(unit); });
  ads.rewarded.Load("daily");
  Seconds(0.6);
  m->ShowRewardAd("daily");
  // Long enough for the ad to play out, too short for the 0.5 s reload to finish. The reload is
  // for "daily", the unit shown, not for the manager's own adRewardId.
  Seconds(2.2);
  EXPECT_EQ(rewards, std::vector<std::string>{"daily"});
  EXPECT_FALSE(ads.rewarded.IsReady("daily"));
  Seconds(0.6);
  EXPECT_TRUE(ads.rewarded.IsReady("daily")) << "the next offer has an ad";
  EXPECT_TRUE(ads.interstitial.IsReady("inter"));
}

TEST_F(AdsManagerTest, FillsTheLoadersHookThatStartsTheService) {
  // A second world is needed because the fixture has already initialized its own service.
  engine::World other;
  auto& service = other.Get<engine::AdService>();
  EXPECT_FALSE(GameHooks::Of(other).startAds.IsSet());
  engine::GameObject* holder = other.CreateObject("AdsManager");
  holder->AddComponent<AdsManager>();
  ASSERT_TRUE(GameHooks::Of(other).startAds.IsSet()) << "on creation, before the loader's first frame";
  EXPECT_FALSE(service.isInitialized());
  GameHooks::Of(other).startAds();
  EXPECT_TRUE(service.isInitialized());
  other.Destroy(holder);
  other.RunFrame(kFrame);
  // The hook must be emptied with its manager, or the loader could call into a destroyed
  // component.
  EXPECT_FALSE(GameHooks::Of(other).startAds.IsSet());
}

}  // namespace
