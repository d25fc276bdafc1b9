// Where the window opens: the remembered place when it still fits a display, the default one
// otherwise, and a window.json that survives bad values.
#include "app/desktop/window_placement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/data_dir.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using desktop::DisplayArea;
using desktop::PlaceWindow;
using desktop::WindowPlacement;

constexpr int kCentered = WindowPlacement::kCentered;

std::tuple<int, int, int, int, bool> Fields(const WindowPlacement& p) {
  return {p.x, p.y, p.width, p.height, p.maximized};
}
// A laptop screen with a second one to its right, its usable areas without task bars.
const std::vector<DisplayArea> kTwoDisplays{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};

TEST(WindowPlacement, OpensWhereItWasWhileItsTopEdgeCanBeGrabbed) {
  struct Case {
    const char* what;
    WindowPlacement saved;
    WindowPlacement opens;
  } cases[] = {
      {"on the first display", {100, 80, 600, 900, false}, {100, 80, 600, 900, false}},
      {"on the second display, maximized", {2000, 10, 600, 900, true}, {2000, 10, 600, 900, true}},
      {"partly off the right edge", {3100, 10, 600, 900, false}, {3100, 10, 600, 900, false}},
      {"on a display unplugged since", {5000, 10, 600, 900, false}, {kCentered, kCentered, 600, 900, false}},
      {"title bar above the screens", {100, -500, 600, 900, false}, {kCentered, kCentered, 600, 900, false}},
      {"larger than its display", {1920, 0, 3000, 3000, false}, {1920, 0, 1280, 1024, false}},
      {"never moved", {kCentered, kCentered, 600, 900, false}, {kCentered, kCentered, 600, 900, false}},
  };
  for (const Case& c : cases) {
    const WindowPlacement p = PlaceWindow(c.saved, std::nullopt, kTwoDisplays);
    EXPECT_EQ(Fields(p), Fields(c.opens)) << c.what;
  }
}

TEST(WindowPlacement, WithoutAPlaceOrWithASizeAskedFor) {
  // The first start: a phone-shaped window nine tenths of the first display tall, centred.
  const WindowPlacement first = PlaceWindow(std::nullopt, std::nullopt, kTwoDisplays);
  EXPECT_EQ(Fields(first), std::tuple(kCentered, kCentered, 526, 936, false));
  // --window: that size as asked, even larger than the display, at the remembered place, not maximized.
  const WindowPlacement asked =
      PlaceWindow(WindowPlacement{100, 80, 600, 900, true}, std::pair{4000, 3000}, kTwoDisplays);
  EXPECT_EQ(Fields(asked), std::tuple(100, 80, 4000, 3000, false));
}

class WindowPlacementFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("seabed-window-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    engine::Log::SetSink([](const std::string&) {});
  }
  void TearDown() override {
    engine::Log::SetSink(nullptr);
    fs::remove_all(root);
  }
  void Write(const std::string& text) { std::ofstream(root / WindowPlacement::kFileName) << text; }
  fs::path root;
};

TEST_F(WindowPlacementFile, KeepsThePlaceAcrossRuns) {
  engine::DataDirectory data(root);
  desktop::WindowPlacementFile(data).Save({-300, 40, 700, 800, true});
  const auto saved = desktop::WindowPlacementFile(data).saved();
  ASSERT_TRUE(saved);
  EXPECT_EQ(Fields(*saved), std::tuple(-300, 40, 700, 800, true));
  // A window left where SDL centred it keeps no position.
  desktop::WindowPlacementFile(data).Save({kCentered, kCentered, 700, 800, false});
  EXPECT_EQ(desktop::WindowPlacementFile(data).saved()->x, kCentered);
}

TEST_F(WindowPlacementFile, BadValuesGiveTheDefaultPlace) {
  engine::DataDirectory data(root);
  for (const char* text : {
           "not json",
           R"({"x": 10, "y": 10, "width": -4, "height": 900})",
           R"({"x": 10, "y": 10, "width": 600, "height": 1e12})",
           R"({"x": 10, "y": 10, "width": "wide", "height": 900})",
           R"({"x": 10, "y": 10})",
       }) {
    Write(text);
    EXPECT_FALSE(desktop::WindowPlacementFile(data).saved()) << text;
  }
  // A bad position alone: the size is kept and the window centred.
  Write(R"({"x": "left", "y": 10, "width": 600, "height": 900})");
  const auto saved = desktop::WindowPlacementFile(data).saved();
  ASSERT_TRUE(saved);
  EXPECT_EQ(Fields(*saved), std::tuple(kCentered, kCentered, 600, 900, false));
}

}  // namespace
