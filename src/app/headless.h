#pragma once
// The game without a window: a number of frames, or a scenario.
#include <filesystem>
#include <ostream>

#include "app/options.h"

// The folder content is read from when the command line names none.
void SetDefaultContentDir(std::filesystem::path dir);
std::filesystem::path DefaultContentDir();

// Runs `--headless --frames N` or `--headless --scenario FILE`; the process's exit code.
int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err);
