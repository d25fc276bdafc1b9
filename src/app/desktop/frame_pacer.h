#pragma once
// When the window runs the game's next frame and whether it draws it. While the player plays
// (input in the last second, a panel sliding in, a pickup hopping) the game runs
// at the rate it asks for and every frame that changed is drawn. An idle town, where only the
// ambient effects move, runs and draws at kCalmRate; a frame that shows nothing new (nothing
// moved by a pixel since the last one drawn) is not drawn at all. Between frames the window
// sleeps, woken early by the player's input.
namespace desktop {

class FramePacer {
 public:
  // The rate of an idle town: its timers fire and its ambient effects move this often.
  static constexpr int kCalmRate = 10;
  // How long the game stays at its full rate after the last sign of play.
  static constexpr double kBusyLinger = 1.0;
  // The least movement (pixels) worth drawing, at full rate and when calm.
  static constexpr float kBusyDrift = 0.5f, kCalmDrift = 1.0f;

  // The player did something at `now` (seconds of the machine's clock).
  void Input(double now) { busyUntil_ = now + kBusyLinger; }
  // Something must be drawn whatever the lists say: the window was uncovered, resized, opened.
  void Invalidate() { invalid_ = true; }
  bool invalid() const { return invalid_; }
  // After the game's frame at `now`: `drift` is how far what it shows moved since the frame last
  // drawn (see FrameDrift), `sliding` whether a tween that ends is moving something. True when
  // this frame is to be drawn; the caller draws it.
  bool Decide(double now, float drift, bool sliding);
  bool Busy(double now) const { return now < busyUntil_; }
  // Seconds from the start of a frame to the start of the next, for a game asking for `rate`
  // frames a second (more than zero).
  double Interval(double now, int rate) const;

 private:
  double busyUntil_ = 0;
  bool invalid_ = true;
};

}  // namespace desktop
