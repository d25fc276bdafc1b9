#include "app/headless.h"

#include "app/game_host.h"
#include "app/scenario_runner.h"
#include "platform/data_dir.h"

namespace {
std::filesystem::path& ContentDirSlot() {
  static std::filesystem::path dir;
  return dir;
}
}  // namespace

void SetDefaultContentDir(std::filesystem::path dir) { ContentDirSlot() = std::move(dir); }
std::filesystem::path DefaultContentDir() { return ContentDirSlot(); }

int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err) {
  HostOptions host;
  host.contentDir = options.contentDir ? *options.contentDir : DefaultContentDir();
  host.dataDir = options.dataDir ? *options.dataDir : engine::DataDirectory::DefaultRoot();
  host.seed = options.seed.value_or(1);
  host.simulatedTime = true;
  std::string error;
  if (!PrepareDataDirectory(host.dataDir, options.fresh, error)) {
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
  for (int i = 0; i < options.frames; ++i) game.RunFrame(1.0 / 60.0);
  game.Stop();
  return 0;
}
