#include "app/headless.h"

#include "app/game_host.h"
#include "app/scenario_runner.h"
#include "platform/clock.h"
#include "platform/data_dir.h"

namespace {
std::filesystem::path& ContentDirSlot() {
  static std::filesystem::path dir;
  return dir;
}
}  // namespace

void SetDefaultContentDir(std::filesystem::path dir) {
  ContentDirSlot() = std::move(dir);
}
std::filesystem::path DefaultContentDir() {
  return ContentDirSlot();
}

bool HostOptionsFrom(const AppOptions& options, HostOptions& out, std::string& error) {
  out = HostOptions{};
  out.contentDir = options.contentDir ? *options.contentDir : DefaultContentDir();
  out.dataDir = options.dataDir ? *options.dataDir : engine::DataDirectory::DefaultRoot();
  out.seed = options.seed.value_or(1);
  out.simulatedTime = true;
  if (!options.dataDir) {
    // The player's own saves: the simulated clocks start at the machine's time, so whatever a
    // run there saves carries today's times rather than a test's fixed date.
    const engine::Clock machine;
    out.utcStart = machine.UtcNow();
    out.localOffset = machine.localOffset();
  }
  return PrepareDataDirectory(out.dataDir, options.fresh, error);
}

int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err) {
  HostOptions host;
  std::string error;
  if (!HostOptionsFrom(options, host, error)) {
    err << "seabed: " << error << "\n";
    return 1;
  }
  if (options.mode == AppOptions::Mode::Scenario) {
    return RunScenarioFile(options.scenarioFile, std::move(host), out, err);
  }
  GameHost game(std::move(host));
  if (!game.Start(error)) {
    err << "seabed: " << error << "\n";
    return 1;
  }
  for (int i = 0; i < options.frames; ++i)
    game.RunFrame(1.0 / 60.0);
  game.Stop();
  return 0;
}
