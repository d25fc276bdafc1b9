#pragma once
// The game in a window (SDL2): built into `seabed` when SDL2 is found. It creates a GameHost
// with real clocks, draws the world each frame and feeds mouse, touch and keys to its Input.
#include "app/options.h"

int RunDesktop(const AppOptions& options);
