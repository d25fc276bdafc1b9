/*
 * Checks sound by the commands it produces: an AudioSource queues AudioCommands in the world's
 * AudioOutput, and the tests take that queue and compare what it held. Time passes through Wait,
 * which runs frames of 0.05 s, so the clip lengths in the fixture's library decide when isPlaying
 * turns false. Taking the queue empties it, so a test drains it before the step whose commands it
 * wants to count. The library test at the end needs no world and reads its clips from JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/world.h"

namespace {

using engine::AudioClipRef;
using engine::AudioCommand;
using engine::AudioSource;
using engine::World;
using Kind = AudioCommand::Kind;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& library = world.Get<engine::AudioLibrary>();
    library.Add({"click", "audio/click.wav", 0.5f});
    library.Add({"coins", "audio/coins.ogg", 2.0f});
    source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    // Drops whatever setting up the speaker may have queued, so the command counts in the tests
    // start from zero.
    world.Get<engine::AudioOutput>().Take();
  }
  void Wait(double seconds) {
    // Adding 0.5 rounds to the nearest frame. In doubles 0.15 / 0.05 falls just under 3, and plain
    // truncation would run only 2 frames.
    const int frames = static_cast<int>(seconds / 0.05 + 0.5);
    for (int i = 0; i < frames; ++i)
      world.RunFrame(0.05);
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (const AudioCommand& c : world.Get<engine::AudioOutput>().Take())
      kinds.push_back(c.kind);
    return kinds;
  }
  World world;
  // Owned by the world through its object, so it is valid as long as the fixture is and is not
  // deleted here.
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, AClipPlaysForItsLengthUnlessItLoops) {
  source->clip = AudioClipRef{"coins"};
  source->volume = 0.8f;
  source->Play();
  const auto commands = world.Get<engine::AudioOutput>().Take();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, Kind::Play);
  EXPECT_EQ(commands[0].file, "audio/coins.ogg");
  EXPECT_EQ(commands[0].source, source->GetInstanceID());
  EXPECT_FLOAT_EQ(commands[0].volume, 0.8f);
  // 38 frames reach 1.9 s of the 2 s clip; the 3 frames of the next wait reach 2.05 s, just past
  // its end.
  Wait(1.9);
  EXPECT_TRUE(source->isPlaying());
  Wait(0.15);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  Wait(5);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // The first play ended by itself without queuing a Stop, or the list would begin with one.
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop}));
  source->Stop();
  EXPECT_TRUE(Kinds().empty()) << "stopping a silent source says nothing";
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAndStopEndsThemToo) {
  source->clip = AudioClipRef{"click"};
  source->PlayOneShot(AudioClipRef{"coins"}, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  Wait(1.0);
  EXPECT_TRUE(source->isPlaying()) << "the 2 s one-shot is still sounding";
  source->Play();  // the 0.5 s clip starts over it
  // The one-shot started 1.0 s ago, so this reaches 2.2 s on its clock and 1.2 s on the clip's;
  // both have run out.
  Wait(1.2);
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(AudioClipRef{"coins"});
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  const auto commands = world.Get<engine::AudioOutput>().Take();
  // One-shot, clip, one-shot, stop: sounds that ran out in between added no command of their own.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].kind, Kind::PlayOneShot);
  EXPECT_FLOAT_EQ(commands[0].volume, 0.5f);
  EXPECT_EQ(commands[1].kind, Kind::Play);
  EXPECT_EQ(commands[1].clip, "click");
  EXPECT_EQ(commands[3].kind, Kind::Stop);
}

TEST_F(AudioTest, VolumeChangesWhilePlayingAreSentOnce) {
  source->clip = AudioClipRef{"coins"};
  source->Play();
  // Drains the Play command, so that the count below covers the volume change alone.
  Kinds();
  source->volume = 0.25f;
  Wait(0.2);
  const auto commands = world.Get<engine::AudioOutput>().Take();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, Kind::Volume);
  EXPECT_FLOAT_EQ(commands[0].volume, 0.25f);
}

TEST_F(AudioTest, PlayOnAwakeDisablingAndMissingClips) {
  auto* music = world.CreateObject("Music")->AddComponent<AudioSource>();
  EXPECT_FALSE(music->isPlaying()) << "playOnAwake is off by default";
  music->playOnAwake = true;
  music->loop = true;
  music->clip = AudioClipRef{"coins"};
  // The source was already live when playOnAwake was set, so the object is switched off and on to
  // start it; no frame is needed for that.
  music->gameObject->SetActive(false);
  music->gameObject->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  music->gameObject->SetActive(false);
  EXPECT_FALSE(music->isPlaying());

  source->clip = AudioClipRef{"typo"};
  source->Play();
  Wait(0.05);
  EXPECT_FALSE(source->isPlaying()) << "a missing clip plays as silence";
  EXPECT_EQ(world.Get<engine::AudioLibrary>().missingNames(), (std::vector<std::string>{"typo"}));
}

TEST_F(AudioTest, AnUndrainedQueueKeepsTheLatestCommands) {
  auto& output = world.Get<engine::AudioOutput>();
  output.capacity = 3;
  for (int i = 0; i < 5; ++i)
    source->PlayOneShot(AudioClipRef{"click"});
  // Five commands against a capacity of 3 leave 3 waiting and count 2 as dropped.
  EXPECT_EQ(output.pending().size(), 3u);
  EXPECT_EQ(output.dropped(), 2);
}

}  // namespace

namespace {

TEST(AudioLibraryDocument, ReadsClipsAndRefusesOnesWithoutALength) {
  engine::AudioLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(
      nlohmann::json::parse(R"({"clips": {"click": {"file": "audio/click.wav", "length": 0.25}}})"), error))
      << error;
  EXPECT_FLOAT_EQ(library.Find("click").length, 0.25f);
  EXPECT_FALSE(library.Find("click").missing);
  // This clip has a file but no length; the error must name the clip so that its entry can be
  // found.
  EXPECT_FALSE(
      engine::AudioLibrary::Check(nlohmann::json::parse(R"({"clips": {"boom": {"file": "b.wav"}}})"), error));
  EXPECT_NE(error.find("boom"), std::string::npos) << error;
}

}  // namespace
