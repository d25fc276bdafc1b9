// The game in a real window under Xvfb, as a player sees it: `seabed --screenshot` on a fresh
// data directory, the PNG read back and held against the widget rectangles written beside it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace {

namespace fs = std::filesystem;

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Shot {
  SDL_Surface* pixels = nullptr;  // ARGB8888
  nlohmann::json widgets;
  ~Shot() {
    if (pixels) SDL_FreeSurface(pixels);
  }
  uint32_t At(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(y) * pixels->pitch;
    uint32_t v = 0;
    std::memcpy(&v, row + static_cast<ptrdiff_t>(x) * 4, 4);
    return v & 0xFFFFFFu;
  }
  const nlohmann::json* Find(const std::regex& path, const char* kind) const {
    for (const auto& w : widgets["widgets"]) {
      if (w["kind"] == kind && std::regex_search(w["path"].get<std::string>(), path)) return &w;
    }
    return nullptr;
  }
};

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return d;
}

uint32_t FromHex(const std::string& hex) {
  engine::Color c;
  engine::Color::Parse(hex, c);
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// Pixels of the rectangle within `tolerance` of the colour.
int CountNear(const Shot& shot, const nlohmann::json& widget, uint32_t colour, int tolerance) {
  const auto& r = widget["rect"];
  const int x0 = std::max(0, static_cast<int>(r[0].get<float>())),
            y0 = std::max(0, static_cast<int>(r[1].get<float>()));
  const int x1 = std::min(shot.pixels->w, static_cast<int>(r[0].get<float>() + r[2].get<float>()));
  const int y1 = std::min(shot.pixels->h, static_cast<int>(r[1].get<float>() + r[3].get<float>()));
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      n += Distance(shot.At(x, y), colour) <= tolerance ? 1 : 0;
  }
  return n;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The dummy sound driver stands in for a sound card, unless a test looks at the real search.
constexpr const char* kDummySound = "SDL_AUDIODRIVER=dummy";

// The window's own options: a first start (past the tutorial) in a phone-sized window, unless a
// test says otherwise.
constexpr const char* kFreshPhoneWindow = "--fresh --skip-tutorial --window 540x960";

// Runs the window with `arguments` (after the data directory) and reads the picture it saved.
bool RunAndRead(const fs::path& dir, const std::string& arguments, const fs::path& png, Shot& out,
                const std::string& sound = kDummySound, const std::string& window = kFreshPhoneWindow) {
  // Leak checking is off for the window: the X and D-Bus libraries keep their one-time
  // allocations to the end by design.
  const std::string command = "xvfb-run -a -s '-screen 0 1024x1280x24' env ASAN_OPTIONS=detect_leaks=0 " +
                              sound + " '" + std::string(SEABED_EXECUTABLE) + "' --data-dir '" +
                              (dir / "data").string() + "' " + window + " " + arguments + " > '" +
                              (dir / "log.txt").string() + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "seabed failed: " << command << "\n" << ReadText(dir / "log.txt");
    return false;
  }
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  if (!loaded) {
    ADD_FAILURE() << "cannot read " << png << ": " << IMG_GetError();
    return false;
  }
  out.pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  std::ifstream json(png.string() + ".json");
  out.widgets = nlohmann::json::parse(json, nullptr, false);
  return out.pixels && !out.widgets.is_discarded();
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(SEABED_SMOKE_DIR) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Plays a fresh game for `after` seconds of real time (clicking the widgets then, as a mouse
// would) and reads the picture.
bool TakeShot(const std::string& name, double after, const std::vector<std::string>& clicks, Shot& out) {
  const fs::path dir = FreshDir(name);
  const fs::path png = dir / "shot.png";
  std::string arguments = "--screenshot '" + png.string() + "' --after " + std::to_string(after);
  for (const std::string& c : clicks)
    arguments += " --click-widget '" + c + "'";
  return RunAndRead(dir, arguments, png, out);
}

// The same after `after` seconds of the game's own clock: frames of 1/60 s however slow the
// machine is, for moments that last only a few frames (the loader between its start and fade).
bool TakeShotOnGameClock(const std::string& name, double after, Shot& out) {
  const fs::path dir = FreshDir(name);
  const fs::path png = dir / "shot.png";
  const fs::path scenario = dir / "shot.scn";
  std::ofstream(scenario) << "wait " << after << "\nshot " << png.string() << "\n";
  return RunAndRead(dir, "--scenario '" + scenario.string() + "'", png, out);
}

// Not blank: a picture has many colours, a cleared window one.
size_t ColoursIn(const Shot& shot) {
  std::set<uint32_t> colours;
  for (int y = 0; y < shot.pixels->h; y += 4) {
    for (int x = 0; x < shot.pixels->w; x += 4)
      colours.insert(shot.At(x, y));
  }
  return colours.size();
}

class DesktopSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb)";
  }
};

TEST_F(DesktopSmoke, LoaderScreenShowsItsArtWhereTheLayoutPutsIt) {
  Shot shot;
  ASSERT_TRUE(TakeShotOnGameClock("loader", 1.05, shot));
  ASSERT_EQ(shot.pixels->w, 540);
  ASSERT_EQ(shot.pixels->h, 960);
  EXPECT_GT(ColoursIn(shot), 100u) << "the loader shot is blank";
  const nlohmann::json* logo = shot.Find(std::regex("/Canvas/Logo$"), "Image");
  ASSERT_NE(logo, nullptr) << shot.widgets.dump(1);
  // The title's golden letters (warm against the blue sea, whatever the fade) are inside the
  // logo's rectangle, and no placeholder's magenta is.
  const auto& r = (*logo)["rect"];
  int warm = 0;
  for (int y = static_cast<int>(r[1].get<float>());
       y < static_cast<int>(r[1].get<float>() + r[3].get<float>()); ++y) {
    for (int x = static_cast<int>(r[0].get<float>());
         x < static_cast<int>(r[0].get<float>() + r[2].get<float>()); ++x) {
      const uint32_t p = shot.At(x, y);
      const int red = static_cast<int>(p >> 16 & 0xFF), blue = static_cast<int>(p & 0xFF);
      warm += red > 140 && red - blue > 50 ? 1 : 0;
    }
  }
  EXPECT_GT(warm, 2000);
  EXPECT_LT(CountNear(shot, *logo, 0xFF00FF, 30), 20);
}

TEST_F(DesktopSmoke, HudShowsTheGoldAmountWhereTheLayoutPutsIt) {
  Shot shot;
  ASSERT_TRUE(TakeShot("hud", 6, {}, shot));
  EXPECT_GT(ColoursIn(shot), 100u) << "the shot after the loader is blank";
  const nlohmann::json* gold = shot.Find(std::regex("GoldPanel/.*Amount$"), "Text");
  ASSERT_NE(gold, nullptr) << "no gold amount in the HUD";
  EXPECT_FALSE((*gold)["text"].get<std::string>().empty());
  // Letters in the text's colour, on something else: a label the colour of its panel is unreadable.
  const uint32_t ink = FromHex((*gold)["color"]);
  const auto& r = (*gold)["rect"];
  const int area = static_cast<int>(r[2].get<float>() * r[3].get<float>());
  EXPECT_GT(CountNear(shot, *gold, ink, 60), 15) << gold->dump();
  EXPECT_GT(area - CountNear(shot, *gold, ink, 150), area / 4)
      << "the gold amount does not stand out: " << gold->dump();
}

TEST_F(DesktopSmoke, ClickOnTheGoldPlusButtonOpensTheGoldPacks) {
  Shot before;
  ASSERT_TRUE(TakeShot("hud-gold", 6, {}, before));
  const nlohmann::json* add = before.Find(std::regex("GoldPanel/AddBtn$"), "Image");
  ASSERT_NE(add, nullptr) << "no plus button on the HUD's gold panel";
  Shot after;
  ASSERT_TRUE(TakeShot("hud-gold-click", 6, {(*add)["path"].get<std::string>()}, after));
  EXPECT_EQ(before.Find(std::regex("/IAPManager/"), "Image"), nullptr)
      << "the packs were open before the click";
  const nlohmann::json* pack = after.Find(std::regex("/IAPManager/.*/Items/gold5000/BuyBtn$"), "Image");
  ASSERT_NE(pack, nullptr) << "the click did not open the gold packs";
  const auto& r = (*pack)["rect"];
  EXPECT_GE(r[1].get<float>(), 0) << "the gold packs are on the screen";
  EXPECT_LE(r[1].get<float>() + r[3].get<float>(), after.pixels->h);
  const std::regex amount("GoldPanel/.*Amount$");
  ASSERT_NE(after.Find(amount, "Text"), nullptr);
  EXPECT_EQ((*before.Find(amount, "Text"))["text"], (*after.Find(amount, "Text"))["text"])
      << "no gold for free";
}

TEST_F(DesktopSmoke, ClickOnTheShopButtonOpensTheShop) {
  Shot before;
  ASSERT_TRUE(TakeShot("hud-before-click", 6, {}, before));
  const std::regex button("(Shop|Store)(Btn|Button)$");
  const nlohmann::json* shop = before.Find(button, "Image");
  ASSERT_NE(shop, nullptr) << "no shop button on the HUD";
  Shot after;
  ASSERT_TRUE(TakeShot("shop", 6, {(*shop)["path"].get<std::string>()}, after));
  EXPECT_EQ(before.Find(std::regex("/StoreUI/"), "Image"), nullptr) << "the shop was open before the click";
  EXPECT_NE(after.Find(std::regex("/StoreUI/"), "Image"), nullptr) << "the click did not open the shop";
}

TEST_F(DesktopSmoke, TheWheelOverTheShopsListScrollsIt) {
  const std::string shopButton = "/GameManager/UI/HUD/Panel/BottomPanel/LeftPanel/StoreBtn";
  const std::regex firstItem("/StoreUI/.*/List/Viewport/Items/[^/]+/BuildPanel$");
  Shot open;
  ASSERT_TRUE(TakeShot("shop-list", 6, {shopButton}, open));
  const nlohmann::json* item = open.Find(firstItem, "Image");
  ASSERT_NE(item, nullptr) << "no item in the shop's list";
  const std::string itemPath = (*item)["path"];

  const fs::path dir = FreshDir("shop-wheel");
  const fs::path png = dir / "shot.png";
  Shot turned;
  ASSERT_TRUE(RunAndRead(dir,
                         "--screenshot '" + png.string() + "' --after 6 --click-widget '" + shopButton +
                             "' --wheel-widget '" + itemPath + "'",
                         png, turned));
  const nlohmann::json* moved = nullptr;
  for (const auto& w : turned.widgets["widgets"]) {
    if (w["path"] == itemPath && w["kind"] == "Image") moved = &w;
  }
  ASSERT_NE(moved, nullptr) << "the shop closed or its list lost its first item";
  // Three notches down: the list moved up under the pointer, by more than a few pixels.
  const float before = (*item)["rect"][1], after = (*moved)["rect"][1];
  EXPECT_LT(after, before - 30) << "before " << item->dump() << "\nafter " << moved->dump();
  EXPECT_EQ((*moved)["rect"][0], (*item)["rect"][0]) << "the list scrolls up and down only";
}

// Escape, as a phone's back button, closes the screen on top: the shop opened by a click is
// gone after a real key press, and the HUD's bottom bar is back.
TEST_F(DesktopSmoke, EscapeClosesTheShopOpenedByAClick) {
  const std::string shopButton = "/GameManager/UI/HUD/Panel/BottomPanel/LeftPanel/StoreBtn";
  const fs::path dir = FreshDir("shop-escape");
  const fs::path png = dir / "shot.png";
  Shot closed;
  ASSERT_TRUE(RunAndRead(
      dir,
      "--screenshot '" + png.string() + "' --after 6 --click-widget '" + shopButton + "' --press-key Escape",
      png, closed));
  EXPECT_EQ(closed.Find(std::regex("/StoreUI/.*/List/"), "Image"), nullptr) << "the shop is still open";
  EXPECT_NE(closed.Find(std::regex("BottomPanel/LeftPanel/StoreBtn$"), "Image"), nullptr)
      << "the HUD's shop button did not come back";
}

TEST_F(DesktopSmoke, ConsoleStaysQuietWithoutASoundCardAndWithoutVerbose) {
  // The machine's own sound search (no dummy driver), and a screen opened: what a player's
  // terminal shows is the screenshot line and at most one line about the sound.
  const fs::path dir = FreshDir("console");
  const fs::path png = dir / "shot.png";
  Shot shot;
  ASSERT_TRUE(
      RunAndRead(dir,
                 "--screenshot '" + png.string() +
                     "' --after 6 --click-widget /GameManager/UI/HUD/Panel/BottomPanel/LeftPanel/StoreBtn",
                 png, shot, ""));
  ASSERT_NE(shot.Find(std::regex("/StoreUI/"), "Image"), nullptr) << "the shop did not open";
  const std::string log = ReadText(dir / "log.txt");
  for (const std::string& line : Lines(log)) {
    const bool expected =
        line.rfind("seabed: screenshot ", 0) == 0 || line == "no sound device found; the game plays silently";
    EXPECT_TRUE(expected) << "unexpected console line: " << line << "\nin:\n" << log;
  }
}

TEST_F(DesktopSmoke, TheWindowOpensWhereAndAsLargeAsItWasLeft) {
  const fs::path dir = FreshDir("placement");
  const fs::path png = dir / "shot.png";
  const std::string shoot = "--screenshot '" + png.string() + "' --after 0.5";
  auto saved = [&] { return nlohmann::json::parse(ReadText(dir / "data" / "window.json"), nullptr, false); };
  Shot first;
  ASSERT_TRUE(RunAndRead(dir, shoot, png, first, kDummySound, "--fresh --window 600x700"));
  const nlohmann::json left = saved();
  ASSERT_TRUE(left.is_object()) << ReadText(dir / "data" / "window.json");
  EXPECT_EQ(left["width"], 600);
  EXPECT_EQ(left["height"], 700);
  ASSERT_TRUE(left.contains("x") && left.contains("y")) << left.dump();

  // The next start, without --window: the same size at the same place.
  Shot again;
  ASSERT_TRUE(RunAndRead(dir, shoot, png, again, kDummySound, ""));
  EXPECT_EQ(again.pixels->w, 600);
  EXPECT_EQ(again.pixels->h, 700);
  EXPECT_EQ(saved(), left);

  // A file spoilt by hand: the default phone-shaped window, and the file is good again after.
  std::ofstream(dir / "data" / "window.json") << R"({"x": 99999, "y": "top", "width": -4, "height": 1e9})";
  Shot spoilt;
  ASSERT_TRUE(RunAndRead(dir, shoot, png, spoilt, kDummySound, ""));
  EXPECT_LT(spoilt.pixels->w, spoilt.pixels->h);
  EXPECT_EQ(saved()["width"], spoilt.pixels->w);
}

// Needs no Xvfb: the window is not opened at all.
TEST(DesktopConsole, WithoutADisplayTheGameStopsWithOneLineSuggestingHeadless) {
  const fs::path dir = FreshDir("no-display");
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 '" +
      std::string(SEABED_EXECUTABLE) + "' --data-dir '" + (dir / "data").string() + "' --fresh > '" +
      (dir / "log.txt").string() + "' 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::vector<std::string> lines = Lines(ReadText(dir / "log.txt"));
  ASSERT_EQ(lines.size(), 1u) << ReadText(dir / "log.txt");
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

}  // namespace
