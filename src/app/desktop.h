#pragma once
// The game in a window (SDL2): built into `seabed` when SDL2 is found. It takes the host's
// options from HostOptionsFrom (app/headless.h), turns on real clocks, starts a GameHost,
// draws its world each frame and feeds mouse, touch and keys to its Input.
#include "app/options.h"

int RunDesktop(const AppOptions& options);
