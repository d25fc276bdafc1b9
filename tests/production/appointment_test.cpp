// Appointments: the reward texts, the drawing, the 24-hour timer, one poll however often the
// player's data changes, and a reward renewed only by its own claim.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <algorithm>
#include "core/hooks.h"
#include "core/wallet.h"
#include "platform/ads/ad_service.h"
#include "platform/scheduler.h"
#include "production/appointment_task.h"
#include "production_world.h"

namespace {

using engine::TimeSpan;
using DS = DataStructures;

class AppointmentTest : public prodtest::ProductionWorld {
 protected:
  void SetUp() override {
    Managers(3000, 2);
    tent = Add<AppointmentTask>("Tent");
    tent->adsId = "unit";
    GameHooks::Of(*world).showRewards.Set(tent, [this](const std::vector<RewardEntry>& bundle, bool showAds) {
      shown.push_back(bundle);
      EXPECT_FALSE(showAds);
      return panelOpens;
    });
    Frames(1);
  }
  // Joins the rewards in the shape of the reward text but with full names, so a whole list
  // compares as one string: "G-20,F-1" comes back as "Gold-20,Fruit-1", and an empty list as an
  // empty text.
  std::string Names(const std::vector<RewardEntry>& rewards) const {
    std::string text;
    for (const RewardEntry& r : rewards)
      text += (text.empty() ? "" : ",") + r.Name + "-" + std::to_string(r.Amount);
    return text;
  }

  AppointmentTask* tent = nullptr;
  std::vector<std::vector<RewardEntry>> shown;
  bool panelOpens = true;
};

TEST_F(AppointmentTest, RewardTextsGiveTheirItemsInOrderAndSkipWhatTheyCannotRead) {
  struct Case {
    const char* text;
    const char* rewards;
  };
  // An unreadable entry drops out alone: "X-5,G-30" still gives the gold. Amounts are pulled into
  // the item's range rather than refused, so 5000 gold becomes 100 and "H--2", read as minus two,
  // becomes 1.
  for (const Case& c : {Case{"G-20,F-1", "Gold-20,Fruit-1"}, Case{"H-3,G-57,E-4", "HC-3,Gold-57,Algae-4"},
                        Case{"X-5,G-30", "Gold-30"}, Case{"G-abc,F-,-3,G", ""},
                        Case{"G-5000,H--2", "Gold-100,HC-1"}, Case{"", ""}}) {
    EXPECT_EQ(Names(tent->RewardsOf(c.text)), c.rewards) << c.text;
  }
}

TEST_F(AppointmentTest, ADrawHasOneToFourDistinctLettersWithinTheirRanges) {
  std::set<size_t> sizes;
  // Draws differ from one another, so it takes many of them before the last check can ask that
  // each size from one to four has turned up.
  for (int i = 0; i < 200; ++i) {
    const std::string text = tent->DrawReward();
    const std::vector<RewardEntry> rewards = tent->RewardsOf(text);
    std::set<std::string> names;
    for (const RewardEntry& r : rewards) {
      names.insert(r.Name);
      const AppointmentTask::RewardItem& item = r.Name == "Gold"    ? tent->gold
                                                : r.Name == "HC"    ? tent->hc
                                                : r.Name == "Fruit" ? tent->fruit
                                                                    : tent->algae;
      EXPECT_GE(r.Amount, item.min) << text;
      EXPECT_LE(r.Amount, item.max) << text;
    }
    EXPECT_EQ(names.size(), rewards.size()) << text;
    // RewardsOf skips what it cannot read without a word. Counting the commas shows that every
    // entry the draw wrote was also read back.
    EXPECT_EQ(std::count(text.begin(), text.end(), ',') + 1, static_cast<long>(rewards.size())) << text;
    sizes.insert(rewards.size());
  }
  EXPECT_EQ(sizes, (std::set<size_t>{1, 2, 3, 4}));
}

TEST_F(AppointmentTest, ANewBuildingOffersItsFirstRewardAtOnceAndAClaimStartsTheNextDay) {
  Frames(2);
  EXPECT_TRUE(tent->isRewardReady);
  EXPECT_EQ(tent->data->ProductName, AppointmentTask::kFirstReward);
  // Offering the first reward writes no record; only the claim below does.
  EXPECT_FALSE(FileExists("Processes/Tent"));

  tent->OpenReward();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Names(shown[0]), "Gold-20,Fruit-1");
  EXPECT_FALSE(tent->isRewardReady);
  EXPECT_NE(tent->data->ProductName, AppointmentTask::kFirstReward);
  auto saved = OnDisk<DS::ProcessData>("Processes/Tent");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->ProductName, tent->data->ProductName);
  // The wait is counted from the claim, so the record pairs the next reward with the moment of
  // claiming.
  EXPECT_EQ(*saved->Time, world->clock.UtcNow());
  // A second claim of the same reward gives nothing.
  tent->OpenReward();
  EXPECT_EQ(shown.size(), 1u);

  // Frames last a tenth of a second. This jump and four frames leave 1.6 s to go; the next jump
  // covers exactly those, and the frames after it give the poll time to notice.
  world->clock.AdvanceUtc(TimeSpan::FromSeconds(AppointmentTask::AppointmentTime) - TimeSpan::FromSeconds(2));
  Frames(4);
  EXPECT_FALSE(tent->isRewardReady);
  world->clock.AdvanceUtc(TimeSpan::FromSeconds(2) - TimeSpan::FromSeconds(0.4));
  Frames(4);
  EXPECT_TRUE(tent->isRewardReady) << "after exactly 24 hours";
}

TEST_F(AppointmentTest, AClaimThePanelCannotShowLeavesTheRewardToClaim) {
  Frames(2);
  panelOpens = false;
  // Taken before the claim, since a claim that went through would replace ProductName.
  const std::string reward = *tent->data->ProductName;
  tent->OpenReward();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(tent->isRewardReady);
  EXPECT_EQ(tent->data->ProductName, reward);
  EXPECT_FALSE(FileExists("Processes/Tent"));
}

TEST_F(AppointmentTest, ChangesOfThePlayersDataStartNoFurtherPolls) {
  Frames(2);
  // Ready: the poll has ended, and no change of the player's data starts it again.
  for (int i = 0; i < 20; ++i)
    player->SetData("Gold", 3000 + i);
  EXPECT_EQ(world->scheduler.CountRepeating(tent, "CheckProcess"), 0);
  // Waiting: the one poll runs, however often the data changes.
  tent->OpenReward();
  Frames(2);
  for (int i = 0; i < 20; ++i)
    player->SetData("Gold", 4000 + i);
  EXPECT_EQ(world->scheduler.CountRepeating(tent, "CheckProcess"), 1);
}

TEST_F(AppointmentTest, OnlyTheBuildingsOwnAdvertisementClaimsIt) {
  Frames(2);
  engine::AdService& ads = world->Get<engine::AdService>();
  // The event carries the tent's own unit id, so the id alone must not be enough: ShowADS has to
  // have been called first.
  ads.rewarded.events.rewardReceived.Invoke("unit", engine::AdReward{}, engine::AdInfo{});
  EXPECT_TRUE(shown.empty()) << "the player did not ask for this advertisement";
  tent->ShowADS();  // nothing loaded yet: nothing plays, nothing is claimed
  ads.rewarded.events.rewardReceived.Invoke("other", engine::AdReward{}, engine::AdInfo{});
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(tent->isRewardReady);
}

}  // namespace
