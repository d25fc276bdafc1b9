#pragma once
// `seabed --headless --monkey SEED --days N --data-dir D`: a seeded random player. It taps,
// presses and drags whatever a player could reach (the active buttons and scroll lists on the
// screen, the world's objects in view, the screen itself), presses keys, turns the wheel, moves
// the clock by minutes to days, pauses, restarts and kills the game (also in the middle of a
// save: the runner's `kill after N writes`), until N days have passed on the game's clock.
//
// Every step is a line of the scenario language played by the scenario runner and written to
// the recording, so the recording plays the very same game again. After each step it checks the
// invariants (app/invariants.h), the log (no line but the ones a kill or a refused spend is
// expected to leave) and, at each restart, that the memory the closed game leaves behind stays
// flat. The first fault prints the seed and the step, ends the run (exit 1) and leaves the
// recording with a last line that fails where the fault shows.
#include <ostream>

#include "app/options.h"

int RunMonkey(const AppOptions& options, std::ostream& out, std::ostream& err);
