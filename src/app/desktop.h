#pragma once
// The game in a window (SDL2): built into `seabed` when SDL2 is found. It takes the host's
// options from HostOptionsFrom (app/headless.h), turns on real clocks, starts a GameHost,
// draws its world each frame and feeds mouse, touch and keys to its Input.
#include <filesystem>
#include <ostream>

#include "app/options.h"

// Where the build leaves what it makes from the content (the rasterised art under art/); the
// window looks for pictures and sounds in the content folder first, then here.
void SetDefaultGeneratedDir(std::filesystem::path dir);

int RunDesktop(const AppOptions& options);

// Plays `--scenario FILE` in the window: the scenario's clocks and input, every frame drawn, the
// scenario's `shot FILE` lines saved as PNGs (with FILE.json as --screenshot writes it).
int RunDesktopScenario(const AppOptions& options, std::ostream& out, std::ostream& err);
