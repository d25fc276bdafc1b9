// The still sea floor drawn once into a picture of the screen and copied, on the software
// renderer, with only the changed parts of the screen drawn again: whatever part of the screen a
// frame draws, the picture holds the whole floor, so that later frames drawing elsewhere show it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "app/desktop/frame_drawer.h"
#include "app/desktop/game_frame.h"
#include "app/desktop/image_store.h"
#include "app/desktop/text_cache.h"
#include "platform/world.h"

namespace {

using engine::Color;
using engine::DrawItem;
using engine::Vector2;

constexpr int kW = 200, kH = 40;

// A plain quad of `color` from (x0, y0) to (x1, y1), y up.
DrawItem Quad(int id, float x0, float y0, float x1, float y1, Color color) {
  DrawItem item;
  item.objectId = id;
  item.corners = {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}};
  item.bounds = engine::Rect::Enclosing(item.corners);
  item.color = color;
  return item;
}

TEST(GroundCache, ThePictureMadeWhileOnlyPartOfTheScreenIsDrawnHoldsTheWholeFloor) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    engine::World world;
    desktop::ImageStore images(renderer, {});
    desktop::TextCache texts(renderer, desktop::FontFiles{});
    desktop::FrameDrawer drawer(renderer, images, texts);
    desktop::GroundCache ground;
    std::vector<SDL_Rect> areas;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    // The floor: red on the left half, green on the right; a small blue thing moving on the right.
    auto frameWith = [&](std::vector<DrawItem> more) {
      desktop::GameFrame f;
      f.views.resize(1);
      f.views[0].items = {Quad(1, 0, 0, 100, kH, red), Quad(2, 100, 0, kW, kH, green)};
      for (DrawItem& item : more)
        f.views[0].items.push_back(std::move(item));
      return f;
    };
    const desktop::GameFrame first = frameWith({Quad(3, 150, 10, 160, 20, blue)});
    desktop::DrawGameFrame(first, nullptr, world, drawer, texts, ground, kW, kH, areas);
    // The thing moves a little: only the right of the screen is drawn, and the floor's picture
    // is made (it stayed since the frame before).
    const desktop::GameFrame second = frameWith({Quad(3, 160, 10, 170, 20, blue)});
    desktop::DrawGameFrame(second, &first, world, drawer, texts, ground, kW, kH, areas);
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(ground.cached(), 2u);
    // Something unseen comes on the left: that part is drawn from the picture.
    DrawItem unseen = Quad(4, 10, 10, 30, 30, blue);
    unseen.color.a = 0;
    const desktop::GameFrame third = frameWith({Quad(3, 160, 10, 170, 20, blue), unseen});
    desktop::DrawGameFrame(third, &second, world, drawer, texts, ground, kW, kH, areas);
    ASSERT_FALSE(areas.empty());
    SDL_RenderFlush(renderer);
    auto pixel = [&](int x, int y) {
      return static_cast<const Uint32*>(target->pixels)[y * (target->pitch / 4) + x] | 0xff000000;
    };
    EXPECT_EQ(pixel(20, kH / 2), 0xffff0000u) << "the floor on the left is there";
    EXPECT_EQ(pixel(165, kH - 15), 0xff0000ffu) << "the thing where it went";
    EXPECT_EQ(pixel(155, kH - 15), 0xff00ff00u) << "and not where it was";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
