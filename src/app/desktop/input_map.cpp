/*
 * Translates SDL's key codes, positions and finger numbers into the engine's own values. The key
 * lookup and the window conversions hold no state and work from their arguments and the window's
 * current sizes. Finger ids do depend on order: going down claims an id, looking it up leaves it
 * alone, and lifting frees it for the next finger.
 */
#include "app/desktop/input_map.h"

#include <algorithm>

namespace desktop {

engine::Key KeyFromSdl(SDL_Keycode key) {
  using engine::Key;
  // Key codes name the unshifted key, so on layouts where plus is Shift and equals, the press
  // arrives as SDLK_EQUALS; hence both give Plus.
  switch (key) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_r:
      return Key::R;
    case SDLK_m:
      return Key::M;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return Key::Minus;
    case SDLK_F1:
      return Key::F1;
    default:
      return Key::None;
  }
}

engine::Vector2 WindowScale::PointToScreen(float x, float y) const {
  // The max keeps a window of zero points from dividing by zero. With 400 points over 800 pixels
  // of height, y = 50 becomes 800 - 50 * 2 = 700.
  const float sx = static_cast<float>(pixelWidth) / static_cast<float>(std::max(1, pointWidth));
  const float sy = static_cast<float>(pixelHeight) / static_cast<float>(std::max(1, pointHeight));
  return {x * sx, static_cast<float>(pixelHeight) - y * sy};
}

engine::Vector2 WindowScale::FractionToScreen(float x, float y) const {
  return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
}

engine::Vector2 WindowScale::ScreenToPoint(engine::Vector2 screen) const {
  const float sx = static_cast<float>(std::max(1, pointWidth)) / static_cast<float>(std::max(1, pixelWidth));
  const float sy =
      static_cast<float>(std::max(1, pointHeight)) / static_cast<float>(std::max(1, pixelHeight));
  // The flip is undone in pixels before scaling, the reverse of PointToScreen: (800 - 700) * 0.5
  // gives 50 again.
  return {screen.x * sx, (static_cast<float>(pixelHeight) - screen.y) * sy};
}

int FingerIds::Down(int64_t sdlFinger) {
  if (int id = Find(sdlFinger); id >= 0) return id;
  // The smallest free id from 1 that is not one of the wheel's pinch fingers.
  int id = 1;
  for (;;) {
    const bool taken = std::any_of(down_.begin(), down_.end(), [id](const Entry& e) { return e.id == id; });
    if (!taken && id != engine::Input::kPinchFingerA && id != engine::Input::kPinchFingerB) break;
    ++id;
  }
  down_.push_back({sdlFinger, id});
  return id;
}

int FingerIds::Find(int64_t sdlFinger) const {
  for (const Entry& e : down_) {
    if (e.sdl == sdlFinger) return e.id;
  }
  return -1;
}

int FingerIds::Up(int64_t sdlFinger) {
  // The id has to be read before the erase, as the entry is the only record of it.
  const int id = Find(sdlFinger);
  std::erase_if(down_, [sdlFinger](const Entry& e) { return e.sdl == sdlFinger; });
  return id;
}

}  // namespace desktop
