#pragma once
// How the window's events become the game's input: keys by SDL key code, window points (origin
// top left, y down) to screen pixels (origin bottom left, y up), and touch-screen fingers to the
// small finger ids the game's touch paths read.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace desktop {

engine::Key KeyFromSdl(SDL_Keycode key);

// The window in points and its drawable area in pixels (they differ on high-density screens).
struct WindowScale {
  int pointWidth = 1, pointHeight = 1;
  int pixelWidth = 1, pixelHeight = 1;

  engine::Vector2 PointToScreen(float x, float y) const;
  // A touch position as SDL gives it: fractions of the window, y down.
  engine::Vector2 FractionToScreen(float x, float y) const;
  // Back from screen pixels to window points, where SDL wants a position.
  engine::Vector2 ScreenToPoint(engine::Vector2 screen) const;
};

// SDL numbers fingers with large arbitrary ids; the game's touch paths want small ones that do
// not collide with the mouse (0) or the wheel's pinch fingers. Ids are reused once lifted.
class FingerIds {
 public:
  // The id of a finger going down (a new one, or its current one if it is still down).
  int Down(int64_t sdlFinger);
  // The id of a finger that is down; -1 for one never seen going down.
  int Find(int64_t sdlFinger) const;
  // Forgets a lifted finger; its id (or -1) is returned.
  int Up(int64_t sdlFinger);

 private:
  struct Entry {
    int64_t sdl;
    int id;
  };
  std::vector<Entry> down_;
};

}  // namespace desktop
