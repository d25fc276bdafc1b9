#pragma once
// `--record FILE`: what a player did, written as a scenario that plays it again. The recording
// starts with how the game was set up (its seed, screen, clocks and the saves it started on, as
// `record write` lines), then holds every step played (input, clock moves, restarts, pauses,
// kills) in the order it came. Expectations, echoes and shots are left out: they change nothing.
// Each line reaches the disk as it is written, so a run that crashes leaves what came before.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

struct HostOptions;
struct Step;

class SessionRecorder {
 public:
  // Opens (and empties) the file; `ok` tells whether it could.
  explicit SessionRecorder(const std::filesystem::path& file);
  bool ok() const { return static_cast<bool>(out_); }
  const std::filesystem::path& file() const { return file_; }
  // The lines written so far (`frames` lines one after another make one).
  int lines() const { return lines_ + (pendingFrames_ > 0 ? 1 : 0); }

  // The game's set-up, before the first step. The start time is rounded down to the second, the
  // finest a `clock set` line says, so the session and its replay start at the same tick.
  void Begin(HostOptions& options);
  // A step that was played (the ones that change nothing are left out); a `content` line names
  // the folder the game reads, `contentDir`.
  void Played(const Step& step, const std::filesystem::path& contentDir);
  // A line of the language as it stands.
  void Line(const std::string& text);
  // Writes the frames still held back.
  ~SessionRecorder();

 private:
  std::filesystem::path file_;
  std::ofstream out_;
  int lines_ = 0;
  // `frames` lines in a row are written as one, when the next other line comes.
  int64_t pendingFrames_ = 0;
  void Write(const std::string& text);
};
