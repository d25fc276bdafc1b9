// The local ad service: answers arrive during later frames, one per load; an ad plays on a
// full-screen panel of its own for the configured time; loads and shows can be made to fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/ad_service.h"
#include "platform/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "ui_fixture.h"

namespace {

using namespace engine;

// Steps a small world in frames of a tenth of a second and judges the ad service by the lines its
// events leave in an EventLog. The fixture attaches one log to the rewarded, interstitial and
// banner events, so the order across formats can be checked too. A test initialises the service,
// loads a unit, shows it, runs frames and takes the lines. Taking empties the log, so each check
// sees only what happened since the last one.
constexpr double kFrame = 0.1;

// Writes every event of one format as "<event> <unit>".
struct EventLog {
  std::vector<std::string> lines;
  // The handlers keep a pointer to this log, so it must stay where it is for as long as the events
  // can fire.
  void Listen(AdEvents& e) {
    e.loaded.Add([this](const std::string& u, const AdInfo&) { lines.push_back("loaded " + u); });
    e.loadFailed.Add([this](const std::string& u, const AdErrorInfo& err) {
      // Failures carry their code at the end of the line, so a check tells one reason from
      // another.
      lines.push_back("loadFailed " + u + " " + std::to_string(err.code));
    });
    e.displayed.Add([this](const std::string& u, const AdInfo&) { lines.push_back("displayed " + u); });
    e.displayFailed.Add([this](const std::string& u, const AdErrorInfo& err, const AdInfo&) {
      lines.push_back("displayFailed " + u + " " + std::to_string(err.code));
    });
    e.clicked.Add([this](const std::string& u, const AdInfo&) { lines.push_back("clicked " + u); });
    e.hidden.Add([this](const std::string& u, const AdInfo&) { lines.push_back("hidden " + u); });
    e.rewardReceived.Add([this](const std::string& u, const AdReward& r, const AdInfo&) {
      lines.push_back("reward " + u + " " + r.label + " " + std::to_string(r.amount));
    });
    e.revenuePaid.Add([this](const std::string& u, const AdInfo&) { lines.push_back("revenue " + u); });
  }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class AdServiceTest : public ::testing::Test {
 protected:
  AdServiceTest() : ads(world.Get<AdService>()) {
    // A fixed size gives the tap positions and the full-screen button used below a known place.
    world.Get<Screen>().Resize(1080, 1920);
    // Five frames of loading; the play time below makes thirty.
    ads.settings.loadSeconds = 0.5f;
    ads.settings.playSeconds = 3;
    log.Listen(ads.rewarded.events);
    log.Listen(ads.interstitial.events);
    log.Listen(ads.banner.events);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      world.RunFrame(kFrame);
  }
  // Rounded to the nearest frame, since the division can fall just short: 0.3 / 0.1 comes out
  // slightly under 3 and would be cut to 2.
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
  // Leaves the unit ready and the log empty. Tests call it repeatedly and after Initialize, so
  // initialising a second time must change nothing.
  void LoadRewarded(const std::string& unit) {
    ads.Initialize();
    ads.rewarded.Load(unit);
    Seconds(0.5);
    log.Take();
  }

  // Has to stand before `ads`: members are built in this order, and `ads` is bound to a service of
  // this world.
  World world;
  AdService& ads;
  EventLog log;
};

TEST_F(AdServiceTest, LoadsAnswerDuringALaterFrameOncePerLoad) {
  ads.Initialize();
  ads.interstitial.Load("inter");
  ads.interstitial.Load("inter");  // joins the running load
  EXPECT_TRUE(log.lines.empty()) << "nothing is called back from inside Load";
  EXPECT_FALSE(ads.interstitial.IsReady("inter"));
  // Four frames are 0.4 seconds, still short of the 0.5 a load takes; the fifth brings the single
  // answer for both calls.
  Frames(4);
  EXPECT_TRUE(log.lines.empty()) << "a load takes loadSeconds";
  Frames(1);
  EXPECT_EQ(log.Take(), std::vector<std::string>{"loaded inter"});
  EXPECT_TRUE(ads.interstitial.IsReady("inter"));
  EXPECT_FALSE(ads.rewarded.IsReady("inter")) << "units are kept per format";
  ads.interstitial.Load("inter");
  // One frame is enough this time, because the unit is ready and no loading time is waited for.
  Frames(1);
  EXPECT_EQ(log.Take(), std::vector<std::string>{"loaded inter"}) << "a loaded unit answers again at once";
}

TEST_F(AdServiceTest, LoadFailures) {
  struct Case {
    const char* name;
    bool initialise;
    bool failLoads;
    std::string unit;
    int code;
  };
  const Case cases[] = {
      {"before initialising", false, false, "r", AdErrorCode::kNotInitialized},
      {"without a unit id", true, false, "", AdErrorCode::kInvalidAdUnit},
      {"with failing loads", true, true, "r", AdErrorCode::kNoFill},
  };
  for (const Case& c : cases) {
    // A world for each case, so that neither the initialisation nor the settings of one case reach
    // the next.
    World w;
    AdService& s = w.Get<AdService>();
    EventLog l;
    l.Listen(s.rewarded.events);
    s.settings.failLoads = c.failLoads;
    if (c.initialise) s.Initialize();
    s.rewarded.Load(c.unit);
    for (int i = 0; i < 10; ++i)
      w.RunFrame(kFrame);
    // The whole log is compared, so a failure reported twice in the ten frames would show. For the
    // empty unit, both sides have two spaces before the code.
    EXPECT_EQ(l.Take(), std::vector<std::string>{"loadFailed " + c.unit + " " + std::to_string(c.code)})
        << c.name;
    EXPECT_FALSE(s.rewarded.IsReady(c.unit)) << c.name;
  }
}

// The one-off failures hit only the next loads that start and the next shows of a ready ad.
TEST_F(AdServiceTest, OneOffFailuresHitOnlyTheNextLoadsAndShows) {
  ads.Initialize();
  ads.failNextLoads = 1;
  ads.rewarded.Show("a");  // not ready: refused before the one-off display failure is looked at
  ads.failNextDisplays = 1;
  ads.rewarded.Load("a");
  ads.rewarded.Load("a");  // joins the failing load
  Seconds(0.5);
  // The refused show was asked for first and is answered first. The two loads share one failure
  // and one answer.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"displayFailed a " + std::to_string(AdErrorCode::kNotReady),
                                                  "loadFailed a " + std::to_string(AdErrorCode::kNoFill)}));
  // Joining a running load does not use up a second failure.
  EXPECT_EQ(ads.failNextLoads, 0);
  LoadRewarded("a");
  EXPECT_TRUE(ads.rewarded.IsReady("a")) << "the load after it is served";
  // The refused show above left the one-off display failure in place, so this show of a ready ad
  // meets it.
  ads.rewarded.Show("a");
  Frames(1);
  EXPECT_EQ(log.Take(),
            std::vector<std::string>{"displayFailed a " + std::to_string(AdErrorCode::kDisplayFailed)});
  // Loaded again because the failed display used the ad up.
  LoadRewarded("a");
  ads.rewarded.Show("a");
  Frames(1);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"displayed a", "revenue a"}));
}

TEST_F(AdServiceTest, ARewardedAdPlaysOnItsOwnPanelAndPaysAtTheEnd) {
  LoadRewarded("daily");
  ads.rewarded.Show("daily");
  EXPECT_EQ(ads.panel(), nullptr) << "the ad starts in the next frame";
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_FALSE(ads.rewarded.IsReady("daily")) << "an ad plays once";
  Frames(1);
  GameObject* panel = ads.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name, AdService::kPanelName);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"displayed daily", "revenue daily"}));
  EXPECT_EQ(panel->Find("Countdown")->GetComponent<Text>()->text, "3");
  // About 1.5 of the 3 seconds are left, and the countdown shows that rounded up, as 2.
  Seconds(1.5);
  EXPECT_EQ(panel->Find("Countdown")->GetComponent<Text>()->text, "2");
  EXPECT_TRUE(log.lines.empty());
  Seconds(1.5);
  // The reward comes before the ad is hidden. The label and the amount are the defaults, as the
  // fixture does not set them.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"reward daily Reward 1", "hidden daily"}));
  Frames(1);
  EXPECT_EQ(ads.panel(), nullptr);
  EXPECT_EQ(world.FindObject(AdService::kPanelName), nullptr) << "the panel is destroyed";
  EXPECT_FALSE(ads.IsShowing());
}

TEST_F(AdServiceTest, ClosingEarlyForfeitsTheReward) {
  LoadRewarded("daily");
  ads.rewarded.Show("daily");
  Frames(2);
  // Drops the lines of the ad's start, so that the check below would reveal a reward.
  log.Take();
  uitest::Tap(world, ads.panel()->Find("Close")->GetComponent<RectTransform>()->GetScreenRect().center());
  Frames(1);
  EXPECT_EQ(log.Take(), std::vector<std::string>{"hidden daily"});
  EXPECT_FALSE(ads.IsShowing());
}

TEST_F(AdServiceTest, TheAdTakesEveryTapAsAClickOnTheAd) {
  // A widget of the game under the ad must not hear the tap.
  std::vector<std::string> taps;
  GameObject* canvas = uitest::MakeCanvas(world, "GameCanvas", 10);
  // Covers the whole screen, so without the ad on top the tap would surely land on it.
  GameObject* button = uitest::MakeWidget(world, canvas, "ShopButton", {0, 0, 1080, 1920});
  uitest::Listen<uitest::Tapper>(button, taps);
  ads.Initialize();
  ads.interstitial.Load("inter");
  Seconds(0.5);
  ads.interstitial.Show("inter");
  Frames(1);
  log.Take();
  uitest::Tap(world, {540, 600});
  Frames(1);
  EXPECT_EQ(log.Take(), std::vector<std::string>{"clicked inter"});
  EXPECT_TRUE(taps.empty());
  EXPECT_TRUE(ads.IsShowing()) << "a click does not end the ad";
  // The full playing time runs out after the click, and only then is the ad hidden.
  Seconds(3);
  EXPECT_EQ(log.Take(), std::vector<std::string>{"hidden inter"}) << "no reward for an interstitial";
}

TEST_F(AdServiceTest, ShowsThatCannotPlay) {
  ads.Initialize();
  ads.interstitial.Show("never-loaded");
  Frames(1);
  EXPECT_EQ(log.Take(),
            std::vector<std::string>{"displayFailed never-loaded " + std::to_string(AdErrorCode::kNotReady)});

  LoadRewarded("a");
  ads.settings.failDisplays = true;
  ads.rewarded.Show("a");
  Frames(1);
  EXPECT_EQ(log.Take(),
            std::vector<std::string>{"displayFailed a " + std::to_string(AdErrorCode::kDisplayFailed)});
  EXPECT_EQ(ads.panel(), nullptr);
  EXPECT_FALSE(ads.rewarded.IsReady("a")) << "a failed display uses the ad up";

  ads.settings.failDisplays = false;
  LoadRewarded("a");
  ads.interstitial.Load("b");
  Seconds(0.5);
  log.Take();
  // Both shows are asked for before a frame runs. The first claims the screen, and the second is
  // refused although its ad is ready.
  ads.rewarded.Show("a");
  ads.interstitial.Show("b");
  Frames(1);
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"displayed a", "revenue a",
                                      "displayFailed b " + std::to_string(AdErrorCode::kAlreadyShowing)}))
      << "answers come in the order they were asked for";
  EXPECT_TRUE(ads.interstitial.IsReady("b")) << "the refused ad stays loaded";
}

TEST_F(AdServiceTest, ABannerStaysUntilHiddenAndCountsClicks) {
  ads.Initialize();
  ads.banner.Load("strip");
  Seconds(0.5);
  ads.banner.Show("strip");
  // Unlike a full-screen ad, the banner has its panel as soon as Show returns, before a frame has
  // run.
  ASSERT_NE(ads.bannerPanel(), nullptr);
  Frames(1);
  // The load was not taken from the log earlier, so its line comes first. A banner reports revenue
  // but no displayed line.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"loaded strip", "revenue strip"}));
  uitest::Tap(world,
              ads.bannerPanel()->Find("Strip")->GetComponent<RectTransform>()->GetScreenRect().center());
  Frames(1);
  EXPECT_EQ(log.Take(), std::vector<std::string>{"clicked strip"});
  ads.banner.Hide("strip");
  Frames(1);
  EXPECT_EQ(ads.bannerPanel(), nullptr);
  // Hiding does not use a banner up, whereas a full-screen ad has to be loaded again after its
  // show.
  EXPECT_TRUE(ads.banner.IsReady("strip"));
  EXPECT_FALSE(ads.IsShowing()) << "a banner is not a full-screen ad";
}

TEST(AdSettingsTest, ReadsTheSectionAndNamesTheFirstFault) {
  AdSettings s;
  std::string error;
  ASSERT_TRUE(
      AdSettings::Read(nlohmann::json::parse(R"({"loadSeconds": 0, "playSeconds": 12, "failLoads": true,
      "failDisplays": true, "revenue": 0.5, "rewardLabel": "Coins", "rewardAmount": 3})"),
                       s, error))
      << error;
  // Zero is the lowest value allowed, not a fault.
  EXPECT_EQ(s.loadSeconds, 0);
  EXPECT_EQ(s.playSeconds, 12);
  EXPECT_TRUE(s.failLoads);
  EXPECT_TRUE(s.failDisplays);
  EXPECT_EQ(s.rewardLabel, "Coins");
  EXPECT_EQ(s.rewardAmount, 3);

  // Each message names the full path of the setting, such as ads.playSecs, so a fault can be found
  // in the settings without further help.
  const std::pair<const char*, const char*> faults[] = {
      {R"({"playSecs": 1})", "ads.playSecs: unknown setting"},
      {R"({"playSeconds": -1})", "ads.playSeconds: expected a number of seconds, 0 or more"},
      {R"({"failLoads": 1})", "ads.failLoads: expected true or false"},
      {R"({"rewardAmount": 1.5})", "ads.rewardAmount: expected a whole number"},
      {R"([])", "ads: expected an object"},
  };
  for (const auto& [text, message] : faults) {
    AdSettings before;
    // A value that no faulty text contains, so any partial write by Read would be noticed.
    before.playSeconds = 7;
    EXPECT_FALSE(AdSettings::Read(nlohmann::json::parse(text), before, error)) << text;
    EXPECT_EQ(error, message);
    EXPECT_EQ(before.playSeconds, 7) << "a faulty section changes nothing";
  }
}

}  // namespace
