#pragma once
// The game without a window: a number of frames, or a scenario; and what every front end does
// with the command line before it starts the game.
#include <filesystem>
#include <ostream>

#include "app/game_host.h"
#include "app/options.h"

// The folder content is read from when the command line names none.
void SetDefaultContentDir(std::filesystem::path dir);
std::filesystem::path DefaultContentDir();

// The host's options from the command line: the content folder, the data directory (the
// platform's own unless given; emptied first with --fresh, at the first start, once the content
// has been read) and the seed (1 unless given). The clocks are simulated, from a fixed start, or
// from the machine's time on the platform's own data directory; a front end with real clocks
// turns simulation off. Nothing on disk is touched here.
void HostOptionsFrom(const AppOptions& options, HostOptions& out);

// Runs `--headless --frames N` or `--headless --scenario FILE`; the process's exit code.
int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err);
