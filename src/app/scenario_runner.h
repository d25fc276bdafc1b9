#pragma once
// Plays a parsed scenario against the game: starts it on the scenario's content and data
// directory, feeds input like a player's finger, moves the clocks, restarts, and checks
// expectations. The first failure is printed with its file, line, the line itself, and what was
// expected against what was found; the run then stops.
#include <ostream>

#include "app/game_host.h"
#include "app/scenario.h"

class ScenarioRunner {
 public:
  // `host` gives the defaults (content, data directory, seed); the scenario's set-up lines change them.
  ScenarioRunner(Scenario scenario, HostOptions host, std::ostream& out, std::ostream& err);
  // 0 when every step ran and every expectation held, 1 otherwise.
  int Run();
  // The game being played (null before it starts), for tests that look further.
  GameHost* host() { return host_.get(); }
  int framesRun() const { return framesRun_; }

 private:
  bool RunStep(const Step& step, std::string& failure);
  bool EnsureStarted(std::string& failure);
  void Frame();
  void Frames(int n);
  bool ScreenPoint(const Target& target, engine::Vector2& out, std::string& failure);
  bool Check(const Expectation& e, std::string& failure);
  engine::World& world();

  Scenario scenario_;
  HostOptions options_;
  std::unique_ptr<GameHost> host_;
  std::ostream& out_;
  std::ostream& err_;
  int framesRun_ = 0;
  // A finger put down by `touch down` and not yet lifted.
  bool touching_ = false;
  engine::Vector2 touchAt_{};
};

// Reads, parses and plays a scenario file. Relative `content` lines are read from the file's folder.
int RunScenarioFile(const std::filesystem::path& file, HostOptions host, std::ostream& out,
                    std::ostream& err);
