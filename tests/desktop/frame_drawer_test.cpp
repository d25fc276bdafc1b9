// The frame drawer on the software renderer, into a small picture read back pixel by pixel:
// upright quads take the rectangle copy there, so it must mirror, tint and place pictures just
// as the two triangles of a turned quad do.
#include "app/desktop/frame_drawer.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/image_store.h"
#include "app/desktop/text_cache.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::DrawItem;
using engine::Vector2;

constexpr int kW = 8, kH = 4;
constexpr Uint32 kRed = 0xffff0000, kBlue = 0xff0000ff, kBlack = 0xff000000;

class FrameDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("frame-drawer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A picture as wide as the output: red on the left half, blue on the right.
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kW, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int x = 0; x < kW; ++x)
      static_cast<Uint32*>(pic->pixels)[x] = x < kW / 2 ? kRed : kBlue;
    ASSERT_EQ(IMG_SavePNG(pic, (dir / "pic.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(pic);

    target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    images = std::make_unique<desktop::ImageStore>(renderer, std::vector<fs::path>{dir});
    texts = std::make_unique<desktop::TextCache>(renderer, desktop::FontFiles{});
    drawer = std::make_unique<desktop::FrameDrawer>(renderer, *images, *texts);
    drawer->SetOutputSize(kW, kH);
  }
  void TearDown() override {
    drawer.reset();
    texts.reset();
    images.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    fs::remove_all(dir);
  }

  // The picture over the whole output, corners lower left, lower right, upper right, upper left.
  static DrawItem Item(std::array<Vector2, 4> corners) {
    DrawItem item;
    item.sprite = "pic";
    item.image = "pic.png";
    item.imageWidth = kW;
    item.imageHeight = 1;
    item.corners = corners;
    return item;
  }
  static DrawItem Whole() { return Item({Vector2{0, 0}, Vector2{kW, 0}, Vector2{kW, kH}, Vector2{0, kH}}); }

  std::string Draw(const DrawItem& item) {
    drawer->Clear(Color::black());
    drawer->DrawWorld({item});
    SDL_RenderFlush(renderer);
    return Row(kH / 2);
  }
  // One row of the output as letters: r red, b blue, . black, ? anything else.
  std::string Row(int y) const {
    std::string out;
    for (int x = 0; x < kW; ++x) {
      const Uint32 p = Pixel(x, y) | 0xff000000;
      out += p == kRed ? 'r' : p == kBlue ? 'b' : p == kBlack ? '.' : '?';
    }
    return out;
  }
  Uint32 Pixel(int x, int y) const {
    return static_cast<const Uint32*>(target->pixels)[y * (target->pitch / 4) + x];
  }

  fs::path dir;
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<desktop::ImageStore> images;
  std::unique_ptr<desktop::TextCache> texts;
  std::unique_ptr<desktop::FrameDrawer> drawer;
};

TEST_F(FrameDrawerTest, UprightPicturesMirrorAndPlaceAsTheirCornersAndFlipsSay) {
  EXPECT_EQ(Draw(Whole()), "rrrrbbbb");
  DrawItem flipped = Whole();
  flipped.flipX = true;
  EXPECT_EQ(Draw(flipped), "bbbbrrrr");
  // Corners given right to left mirror the picture too, and a second mirror undoes the first.
  const DrawItem mirrored = Item({Vector2{kW, 0}, Vector2{0, 0}, Vector2{0, kH}, Vector2{kW, kH}});
  EXPECT_EQ(Draw(mirrored), "bbbbrrrr");
  DrawItem both = mirrored;
  both.flipX = true;
  EXPECT_EQ(Draw(both), "rrrrbbbb");
  // Half the width, from a fractional left edge: whole pixels, nothing outside.
  EXPECT_EQ(Draw(Item({Vector2{2.2f, 0}, Vector2{6.2f, 0}, Vector2{6.2f, kH}, Vector2{2.2f, kH}})),
            "..rrbb..");
  // A quad turned a little is drawn as triangles and still shows both halves in order.
  const std::string turned =
      Draw(Item({Vector2{0, 0.2f}, Vector2{kW, 0}, Vector2{kW, kH - 0.2f}, Vector2{0, kH}}));
  EXPECT_EQ(turned.front(), 'r');
  EXPECT_EQ(turned.back(), 'b');
}

TEST_F(FrameDrawerTest, TintAppliesToItsQuadOnly) {
  DrawItem tinted = Whole();
  tinted.color = Color(0, 0, 1, 1);  // keeps blue, takes red away
  EXPECT_EQ(Draw(tinted), "....bbbb");
  DrawItem faded = Whole();
  faded.color = Color(1, 1, 1, 0.5f);
  Draw(faded);
  const Uint32 halfRed = Pixel(0, kH / 2);
  EXPECT_NEAR(static_cast<int>((halfRed >> 16) & 0xff), 128, 3) << "half over black";
  EXPECT_EQ(Draw(Whole()), "rrrrbbbb") << "the next plain quad of the same picture is untinted";
}

}  // namespace
