// Sounds by index: one new sound per delayBetweenClip, index ranges, and a fade-out stop that
// leaves the source silent.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/game_manager.h"
#include "core/main_timer.h"
#include "core_world.h"
#include "platform/audio/audio.h"

namespace {

using coretest::CoreWorld;
using Kind = engine::AudioCommand::Kind;

// Checks how a sound manager throttles, picks and stops clips by reading the commands it leaves in
// the audio output. The fixture puts the manager and its source on one object, with three clips
// and a half-second delay. Each test calls the manager, advances simulated time with Frames (0.1 s
// per frame by default) and drains the queued commands, so an assertion sees only what was queued
// since the last drain.
class AudioManagerTest : public CoreWorld {
 protected:
  AudioManager* sfx = nullptr;
  engine::AudioSource* source = nullptr;

  void SetUp() override {
    world->Get<engine::AudioLibrary>().Add({"loop", "music/loop.ogg", 30, false});
    for (const char* clip : {"a", "b", "c"})
      world->Get<engine::AudioLibrary>().Add({clip, "sfx.ogg", 0.5f, false});
    auto* game = world->CreateObject("GameManager");
    game->AddComponent<GameManager>();
    world->CreateObject("MainTimer", game)->AddComponent<MainTimer>();
    auto* holder = world->CreateObject("Speaker");
    // The object stays inactive until the clips and the delay are set, so activating it finds them
    // in place.
    holder->SetActive(false);
    source = holder->AddComponent<engine::AudioSource>();
    sfx = holder->AddComponent<AudioManager>();
    sfx->clips = {{"a"}, {"b"}, {"c"}};
    sfx->delayBetweenClip = 0.5f;
    holder->SetActive(true);
    Frames(1);
    world->Get<engine::AudioOutput>().Take();
  }
  // Takes the whole queue and keeps one kind, so commands of other kinds are lost to later calls.
  std::vector<std::string> Played(Kind kind) {
    std::vector<std::string> out;
    for (const auto& c : world->Get<engine::AudioOutput>().Take()) {
      if (c.kind == kind) out.push_back(c.clip);
    }
    return out;
  }
};

TEST_F(AudioManagerTest, OnlyOneNewSoundPerDelay) {
  EXPECT_EQ(sfx->Source(), source);
  sfx->Play(0);
  sfx->Play(1);
  sfx->PlayOneShot(2);
  EXPECT_EQ(Played(Kind::Play), (std::vector<std::string>{"a"}));
  EXPECT_FALSE(sfx->canPlay);
  Frames(4);  // 0.4 s
  sfx->PlayOneShot(2);
  EXPECT_TRUE(Played(Kind::PlayOneShot).empty());
  Frames(2);  // 0.6 s: the timer let the next one through
  EXPECT_TRUE(sfx->canPlay);
  sfx->PlayOneShot(2);
  EXPECT_EQ(Played(Kind::PlayOneShot), (std::vector<std::string>{"c"}));
  EXPECT_EQ(source->clip.name, "a") << "a one-shot leaves the source's clip alone";
}

TEST_F(AudioManagerTest, RangesExcludeTheirUpperBound) {
  // With no delay and a frame after each call, the throttle does not hold back the sixty draws,
  // enough for both indices 1 and 2 to turn up.
  sfx->delayBetweenClip = 0;
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    sfx->Play(1, 3);
    for (const std::string& clip : Played(Kind::Play))
      seen.insert(clip);
    Frames(1);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"b", "c"}));
}

TEST_F(AudioManagerTest, NoClipsOrABadIndexPlaysNothing) {
  sfx->Play(7);
  EXPECT_TRUE(Played(Kind::Play).empty());
  sfx->clips.clear();
  sfx->Play();
  sfx->PlayOneShot();
  EXPECT_TRUE(world->Get<engine::AudioOutput>().Take().empty());
  // A call that plays nothing must not start the delay.
  EXPECT_TRUE(sfx->canPlay);
}

TEST_F(AudioManagerTest, StopWithADurationFadesToSilenceAndTheNextPlayStaysSilent) {
  sfx->clips = {{"loop"}};
  source->loop = true;
  sfx->Play(0);
  ASSERT_TRUE(sfx->IsPlaying());
  sfx->Stop(0.5f);
  // 0.3 s into a 0.5 s fade; the four frames further down bring it to 0.7 s, past its end.
  Frames(3);
  EXPECT_TRUE(sfx->IsPlaying()) << "still fading";
  EXPECT_GT(source->volume, 0.0f);
  Frames(4);
  EXPECT_FALSE(sfx->IsPlaying());
  EXPECT_EQ(source->volume, 0.0f);
  // Drops what the first play and the fade queued, so the front command below belongs to the
  // second play.
  world->Get<engine::AudioOutput>().Take();
  sfx->Play(0);
  auto commands = world->Get<engine::AudioOutput>().Take();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front().kind, Kind::Play);
  EXPECT_EQ(commands.front().volume, 0.0f) << "the volume stays 0";
}

TEST_F(AudioManagerTest, StopEndsAPlayingSoundAtOnce) {
  sfx->clips = {{"loop"}};
  sfx->Play(0);
  sfx->Stop();
  EXPECT_FALSE(sfx->IsPlaying());
  // Unlike the fade, an immediate stop leaves the volume untouched.
  EXPECT_EQ(source->volume, 1.0f);
}

TEST_F(AudioManagerTest, WithoutAGameManagerTheDelayStillEnds) {
  // The MainTimer object was created under this one, so the delay has to run out without either.
  world->Destroy(world->Service<GameManager>()->gameObject);
  Frames(1);
  ASSERT_EQ(world->Service<GameManager>(), nullptr);
  sfx->Play(0);
  EXPECT_FALSE(sfx->canPlay);
  Frames(6);
  EXPECT_TRUE(sfx->canPlay);
}

}  // namespace
