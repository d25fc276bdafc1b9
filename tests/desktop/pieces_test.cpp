// The window's pieces that need no display: text lines, generated tones, the mixer, and the
// mapping of window events onto the game's touches and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/desktop/input_map.h"
#include "app/desktop/sound.h"
#include "app/desktop/text_layout.h"
#include "app/desktop/tones.h"

namespace {

using desktop::ColoredText;
using desktop::LayoutText;
using engine::Color;

const Color kWhite = Color::white();
const Color kRed = Color::red();

// Every character is 10 pixels wide.
int Measure(const std::string& s) {
  return static_cast<int>(s.size()) * 10;
}

std::vector<std::string> LineTexts(const std::vector<desktop::TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string text;
    for (const auto& piece : line.pieces)
      text += piece.text;
    out.push_back(text);
  }
  return out;
}

TEST(TextLayout, BreaksBetweenWordsAtNewlinesAndKeepsLongWordsWhole) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"3000", 100, {"3000"}},
      {"one two three", 0, {"one two three"}},
      {"one two three", 70, {"one two", "three"}},
      {"one two three", 30, {"one", "two", "three"}},
      {"a\nb", 100, {"a", "b"}},
      {"a\n\nb", 100, {"a", "", "b"}},
      {"unbreakable word", 50, {"unbreakable", "word"}},
      {"tail   ", 100, {"tail"}},
      {"", 100, {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineTexts(LayoutText({{c.text, kWhite}}, c.width, Measure)), c.lines)
        << "\"" << c.text << "\" in " << c.width;
  }
}

TEST(TextLayout, ColourRunsStayApartAndMergeWhenAlike) {
  const auto lines = LayoutText({{"Gold: ", kWhite}, {"50", kRed}, {" more", kWhite}}, 0, Measure);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].pieces.size(), 3u);
  EXPECT_EQ(lines[0].pieces[1].text, "50");
  EXPECT_EQ(lines[0].pieces[1].color, kRed);
  EXPECT_EQ(lines[0].width, 130);
  const auto merged = LayoutText({{"a", kRed}, {"b", kRed}}, 0, Measure);
  EXPECT_EQ(merged[0].pieces.size(), 1u);
  // A word coloured in the middle moves to the next line whole.
  const auto wrapped = LayoutText({{"aa b", kWhite}, {"c", kRed}, {"d", kWhite}}, 40, Measure);
  EXPECT_EQ(LineTexts(wrapped), (std::vector<std::string>{"aa", "bcd"}));
}

TEST(Tones, SpecsAreReadStrictly) {
  struct Case {
    const char* json;
    bool ok;
  } cases[] = {
      {R"({"wave": "sine", "from": 440, "to": 880, "volume": 0.3})", true},
      {R"({"wave": "square", "notes": [523, 659]})", true},
      {R"({"wave": "saw"})", false},
      {R"({"from": 5})", false},
      {R"({"notes": []})", false},
      {R"({"volume": 2})", false},
      {R"({"pitch": 440})", false},
      {R"([440])", false},
  };
  for (const Case& c : cases) {
    desktop::ToneRecipe recipe;
    std::string error;
    EXPECT_EQ(desktop::ReadToneRecipe(nlohmann::json::parse(c.json), recipe, error), c.ok)
        << c.json << ": " << error;
  }
}

TEST(Tones, BlipIsAsLongAsTheClipStartsAndEndsSilentAndStaysInRange) {
  desktop::ToneRecipe recipe;
  recipe.wave = desktop::ToneRecipe::Wave::Square;
  recipe.notes = {440, 880};
  recipe.volume = 0.5f;
  const auto s = desktop::SynthesizeTone(recipe, 0.2f, 10000);
  ASSERT_EQ(s.size(), 2000u);
  EXPECT_NEAR(s.front(), 0, 1e-3);
  EXPECT_NEAR(s.back(), 0, 0.02);
  // Between the two notes the sound dips too, so the step does not click.
  EXPECT_LT(std::fabs(s[1000]), 0.05);
  const float peak =
      *std::max_element(s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  EXPECT_LE(std::fabs(peak), 0.5f);
  EXPECT_GT(std::fabs(peak), 0.3f);
  // The second note is an octave up: about twice the sign changes of the first.
  auto crossings = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
      n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return n;
  };
  EXPECT_NEAR(static_cast<double>(crossings(1000, 2000)) / crossings(0, 1000), 2.0, 0.25);
}

engine::AudioCommand Command(engine::AudioCommand::Kind kind, int source, const std::string& clip = "",
                             float volume = 1, bool loop = false) {
  engine::AudioCommand c;
  c.kind = kind;
  c.source = source;
  c.clip = clip;
  c.volume = volume;
  c.loop = loop;
  return c;
}

TEST(Mixer, SourcesPlayOneClipEachWhileTheirOneShotsGoOn) {
  using Kind = engine::AudioCommand::Kind;
  desktop::Mixer mixer(100);
  mixer.AddClip("short", std::vector<float>(10, 0.25f));
  mixer.AddClip("loop", std::vector<float>(4, 0.5f));
  std::vector<float> out(20);
  const engine::AudioMix full;

  mixer.Apply(Command(Kind::Play, 1, "short"));
  mixer.Apply(Command(Kind::PlayOneShot, 1, "short", 0.5f));
  mixer.Apply(Command(Kind::Play, 1, "loop", 1, true));  // replaces the first, not the one-shot
  EXPECT_EQ(mixer.voices(), 2u);
  mixer.Mix(out.data(), out.size(), full);
  EXPECT_FLOAT_EQ(out[0], 0.5f + 0.125f);
  EXPECT_FLOAT_EQ(out[15], 0.5f);  // the one-shot ended, the loop goes on
  EXPECT_EQ(mixer.voices(), 1u);

  mixer.Apply(Command(Kind::Volume, 1, "", 0.5f));
  mixer.Mix(out.data(), 4, full);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  mixer.Mix(out.data(), 4, full, 0);  // muted for the run: silent, still running
  EXPECT_FLOAT_EQ(out[0], 0);
  EXPECT_EQ(mixer.voices(), 1u);
  mixer.Apply(Command(Kind::Stop, 1));
  EXPECT_EQ(mixer.voices(), 0u);

  // Unknown clips play as nothing; loud mixes are clamped.
  mixer.Apply(Command(Kind::Play, 2, "nothing"));
  EXPECT_EQ(mixer.voices(), 0u);
  for (int source = 0; source < 5; ++source)
    mixer.Apply(Command(Kind::Play, source, "loop", 1, true));
  mixer.Mix(out.data(), 4, full);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

// The player's mix: the music and the effects each at their own volume, and the mute silences
// both without stopping them.
TEST(Mixer, TheMixSetsTheMusicAndTheEffectsApartAndMutesBoth) {
  using Kind = engine::AudioCommand::Kind;
  desktop::Mixer mixer(100);
  mixer.AddClip("tune", std::vector<float>(8, 0.5f));
  mixer.AddClip("click", std::vector<float>(8, 0.25f));
  engine::AudioCommand tune = Command(Kind::Play, 1, "tune", 1, true);
  tune.music = true;
  mixer.Apply(tune);
  mixer.Apply(Command(Kind::PlayOneShot, 2, "click"));
  std::vector<float> out(4);
  engine::AudioMix mix;
  mix.music = 0.5f;
  mix.effects = 0.2f;
  mixer.Mix(out.data(), 2, mix);
  EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f + 0.25f * 0.2f);
  mix.muted = true;
  mixer.Mix(out.data(), 2, mix);
  EXPECT_FLOAT_EQ(out[0], 0);
  EXPECT_EQ(mixer.voices(), 2u);
  mix.muted = false;
  mix.effects = 0;
  mixer.Mix(out.data(), 2, mix);
  EXPECT_FLOAT_EQ(out[0], 0.25f);  // the tune went on under the mute
}

TEST(InputMap, FingersGetSmallIdsClearOfTheMouseAndTheWheel) {
  desktop::FingerIds ids;
  EXPECT_EQ(ids.Down(123456789), 1);
  EXPECT_EQ(ids.Down(-5), 2);
  EXPECT_EQ(ids.Down(123456789), 1);  // still down: the same id
  EXPECT_EQ(ids.Find(42), -1);
  EXPECT_EQ(ids.Up(123456789), 1);
  EXPECT_EQ(ids.Down(777), 1);  // reused once lifted
  EXPECT_EQ(ids.Up(42), -1);
  desktop::FingerIds many;
  for (int i = 0; i < 110; ++i) {
    const int id = many.Down(1000 + i);
    EXPECT_NE(id, engine::Input::kMouseFinger);
    EXPECT_NE(id, engine::Input::kPinchFingerA);
    EXPECT_NE(id, engine::Input::kPinchFingerB);
  }
}

TEST(InputMap, WindowPointsBecomeScreenPixelsWithYUp) {
  desktop::WindowScale scale{540, 960, 1080, 1920};  // a high-density screen: two pixels a point
  EXPECT_EQ(scale.PointToScreen(0, 0), engine::Vector2(0, 1920));
  EXPECT_EQ(scale.PointToScreen(540, 960), engine::Vector2(1080, 0));
  EXPECT_EQ(scale.FractionToScreen(0.5f, 0.25f), engine::Vector2(540, 1440));
  const engine::Vector2 back = scale.ScreenToPoint(scale.PointToScreen(100, 200));
  EXPECT_FLOAT_EQ(back.x, 100);
  EXPECT_FLOAT_EQ(back.y, 200);
  EXPECT_EQ(desktop::KeyFromSdl(SDLK_SPACE), engine::Key::Space);
  EXPECT_EQ(desktop::KeyFromSdl(SDLK_r), engine::Key::R);
  EXPECT_EQ(desktop::KeyFromSdl(SDLK_m), engine::Key::M);
  EXPECT_EQ(desktop::KeyFromSdl(SDLK_q), engine::Key::None);
}

}  // namespace
