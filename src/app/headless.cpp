#include "app/headless.h"

#include "app/game_host.h"
#include "app/monkey.h"
#include "app/scenario_runner.h"
#include "app/session_recorder.h"
#include "platform/clock.h"
#include "platform/data_dir.h"

#include <optional>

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

void HostOptionsFrom(const AppOptions& options, HostOptions& out) {
  out = HostOptions{};
  out.contentDir = options.contentDir ? *options.contentDir : DefaultContentDir();
  out.dataDir = options.dataDir ? *options.dataDir : engine::DataDirectory::DefaultRoot();
  out.fresh = options.fresh;
  out.skipTutorial = options.skipTutorial;
  out.seed = options.seed.value_or(1);
  out.simulatedTime = true;
  if (!options.dataDir) {
    // The player's own saves: the simulated clocks start at the machine's time, so whatever a
    // run there saves carries today's times rather than a test's fixed date.
    const engine::Clock machine;
    out.utcStart = machine.UtcNow();
    out.localOffset = machine.localOffset();
  }
}

int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err) {
  if (options.mode == AppOptions::Mode::Monkey) return RunMonkey(options, out, err);
  HostOptions host;
  HostOptionsFrom(options, host);
  std::optional<SessionRecorder> recorder;
  if (!options.recordFile.empty()) {
    recorder.emplace(options.recordFile);
    if (!recorder->ok()) {
      err << "seabed: cannot write the recording " << options.recordFile.string() << "\n";
      return 1;
    }
  }
  if (options.mode == AppOptions::Mode::Scenario) {
    return RunScenarioFile(options.scenarioFile, std::move(host), out, err, nullptr,
                           recorder ? &*recorder : nullptr);
  }
  if (recorder) {
    recorder->Begin(host);
    recorder->Line("frames " + std::to_string(options.frames));
  }
  GameHost game(std::move(host));
  std::string error;
  if (!game.Start(error)) {
    err << "seabed: " << error << "\n";
    return 1;
  }
  for (int i = 0; i < options.frames; ++i)
    game.RunFrame(1.0 / 60.0);
  game.Stop();
  // A run whose every save failed (a full disk, a folder it may not write) kept nothing: that is
  // no success, whatever else went well.
  if (const engine::DataDirectory* saves = game.dataDirectory();
      saves && saves->changesFailed() > 0 && saves->changesMade() == 0) {
    err << "seabed: every save of the run failed (" << saves->changesFailed()
        << " changes to the data directory); the last: " << saves->lastChangeError() << "\n";
    return 1;
  }
  return 0;
}
