#pragma once
// Plays a parsed scenario against the game: starts it on the scenario's content and data
// directory, feeds input like a player's finger, moves the clocks, closes it (a restart or a
// kill) and opens it again, edits its records while it is closed, and checks expectations. The
// first failure is printed with its file, line, the line itself, and what was expected against
// what was found; the run then stops.
#include <ostream>

#include "app/game_host.h"
#include "app/scenario.h"

class SessionRecorder;

// A window the scenario is played in (the desktop front end), so a person can watch it and
// `shot` lines can save what it shows. Headless runs have none and skip the shots.
class ScenarioWindow {
 public:
  virtual ~ScenarioWindow() = default;
  // Before each start of the game: the window opens (once) and may settle the screen size.
  virtual bool Open(HostOptions& options, std::string& error) = 0;
  // After every frame: the frame is drawn.
  virtual void Show(engine::World& world) = 0;
  // A PNG of what is shown now, with the drawn widgets' rectangles beside it (FILE.json).
  virtual bool Shot(engine::World& world, const std::filesystem::path& file, std::string& error) = 0;
};

class ScenarioRunner {
 public:
  // `host` gives the defaults (content, data directory, seed); the scenario's set-up lines change them.
  ScenarioRunner(Scenario scenario, HostOptions host, std::ostream& out, std::ostream& err);
  // 0 when every step ran and every expectation held, 1 otherwise.
  int Run();
  // The game being played (null before it starts), for tests that look further.
  GameHost* host() { return host_.get(); }
  int framesRun() const { return framesRun_; }
  // Plays in this window from now on (null: headless).
  void SetWindow(ScenarioWindow* window) { window_ = window; }
  // Writes what is played from now on, as a scenario that plays it again (null: nothing).
  void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

  // Plays one step more, as Run plays each of the scenario's: for a player that makes up its
  // steps as it goes (the monkey). The step must live as long as a kill it sets up may wait.
  // False with the failure, printed as Run prints it; the game is closed then.
  bool Play(const Step& step);
  // The end of the play: the game quits; false (printed) when a kill set up never came.
  bool Finish();
  // The game's data directory, as the options name it.
  const std::filesystem::path& dataDir() const { return options_.dataDir; }

 private:
  bool RunStep(const Step& step, std::string& failure);
  // Prints a failure with the file, the line and the line itself; the game quits.
  void Fail(const Step& step, const std::string& failure);
  // Opens the game when it is closed. False with the failure; `startError` gets the start's own
  // message when it was the game that did not start. A kill may end it during the start.
  bool EnsureStarted(std::string& failure, std::string* startError = nullptr);
  // After a step: the game may have ended in it (a kill); the clocks it left are kept.
  void NoteClosed(const Step& step);
  // The game quits if it runs; true when a kill set up before came while it was quitting.
  bool CloseForRestart();
  // A kill set up by `kill after N writes` that has not come (nor `cameNow`) by a kill, a
  // restart or the end fails its own line; either way it waits no longer.
  bool KillThatNeverCame(bool cameNow, std::string& failure);
  bool RunClosedStep(const Step& step, std::string& failure);
  // Makes the data directory ready (emptied with --fresh) before the first step that reads or
  // writes it while the game is closed; a start does it itself, after the content is read.
  bool PrepareData(std::string& failure);
  bool RunServiceStep(const Step& step, std::string& failure);
  // One frame; false when the game ended in it (a kill), and the step ends there.
  bool Frame();
  bool Frames(int n);
  bool ScreenPoint(const Target& target, engine::Vector2& out, std::string& failure);
  // Fails with "<what> is off the screen" unless the point lies on the screen.
  bool OnScreen(engine::Vector2 point, const std::string& what, std::string& failure);
  bool Check(const Expectation& e, std::string& failure);
  bool isOpen() const { return host_ && host_->world(); }
  engine::World& world();

  Scenario scenario_;
  HostOptions options_;
  std::unique_ptr<GameHost> host_;
  std::ostream& out_;
  std::ostream& err_;
  int framesRun_ = 0;
  ScenarioWindow* window_ = nullptr;
  SessionRecorder* recorder_ = nullptr;
  bool recordingBegun_ = false;
  // A finger put down by `touch down` and not yet lifted.
  bool touching_ = false;
  engine::Vector2 touchAt_{};
  // The game was open after the last step; a timezone line came while it was.
  bool open_ = false;
  bool zoneForNextStart_ = false;
  // `kill after N writes` waiting for its write (null: none), for the next start while closed.
  const Step* killWaiting_ = nullptr;
  int64_t killAfterWrites_ = 0;
  // The line of the kill that ended the game; the game stays closed until a restart.
  int killedAt_ = 0;
  // A failure that belongs to another line than the step that found it.
  const Step* blame_ = nullptr;
};

// Reads, parses and plays a scenario file. Relative `content` lines are read from the file's folder.
// With a recorder, what is played is written to it.
int RunScenarioFile(const std::filesystem::path& file, HostOptions host, std::ostream& out, std::ostream& err,
                    ScenarioWindow* window = nullptr, SessionRecorder* recorder = nullptr);
