/*
 * Plays a parsed scenario step by step against a game host and reports the first step that fails,
 * with its line. Run hands each step to Play, which runs it through RunStep, notes whether the
 * game closed during it, and passes it to the recorder. Steps that set up or touch a closed game
 * change options_ or the data directory; the others open the game through EnsureStarted and then
 * drive its world frame by frame. options_ carries clock, zone and folder state from one start to
 * the next, while killWaiting_, killedAt_ and blame_ follow kills across steps.
 */
#include "app/scenario_runner.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/extensions.h"
#include "app/record_source.h"
#include "app/session_recorder.h"
#include "platform/ads/ad_service.h"
#include "platform/anim/transform_tweens.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/purchases/purchase_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

using nlohmann::json;

namespace {
// Far more than any scenario a person writes: the limit only keeps a wrong path from reading something huge.
constexpr size_t kMaxScenarioBytes = size_t{16} << 20;
// What is printed of a scenario's own text: a failing line, an echo.
constexpr size_t kQuotedBytes = 200;
constexpr size_t kEchoBytes = 1000;

// The finger a scenario touches with: the mouse's, so the pointer position follows it too.
constexpr int kFinger = engine::Input::kMouseFinger;

// Moves an object's transform value over the step's duration on the world's tweens.
bool StartTween(engine::GameObject& object, const Step& step, std::string& failure) {
  const std::string& field = step.member;
  engine::Transform& t = object.transform;
  // The current value matters for its z, which a two-number target keeps. An unknown field reads
  // as zero here and is refused below, when no tween gets made.
  const engine::Vector3 current = field == "position"        ? t.position()
                                  : field == "localPosition" ? t.localPosition
                                  : field == "localScale"    ? t.localScale
                                  : field == "rotation"      ? t.eulerAngles()
                                  : field == "localRotation" ? t.localEulerAngles()
                                                             : engine::Vector3{};
  const json& v = *step.value;
  engine::Vector3 target = current;
  const bool vector = v.is_array() && (v.size() == 2 || v.size() == 3) &&
                      std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
  // This check has to come before the indexing below, which needs at least two elements, each of
  // them a number.
  if (!vector) {
    failure = "  a tween goes to [x, y] or [x, y, z]\n";
    return false;
  }
  // With localScale at (1, 1, 3), a target of [2, 2] becomes (2, 2, 3), while [2, 2, 5] sets all
  // three.
  target = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : current.z};
  const auto duration = static_cast<float>(step.seconds);
  engine::TweenPtr tween;
  if (field == "position") tween = engine::MoveTo(t, target, duration);
  if (field == "localPosition") tween = engine::LocalMoveTo(t, target, duration);
  if (field == "localScale") tween = engine::ScaleTo(t, target, duration);
  if (field == "rotation") tween = engine::RotateTo(t, target, duration);
  if (field == "localRotation") tween = engine::LocalRotateTo(t, target, duration);
  // Each branch above tests one field name, so a null tween here means that none of them matched.
  if (!tween) {
    failure = "  a tween moves position, localPosition, localScale, rotation or localRotation, not \"" +
              field + "\"\n";
    return false;
  }
  engine::Ease ease = engine::Ease::Linear;
  if (!step.ease.empty()) engine::ParseEase(step.ease, ease);
  tween->SetEase(ease);
  return true;
}

// Equality prints the bare value; any other operator is put in front of it, and an approximate one
// also names its tolerance, since the message would otherwise not show how close was close enough.
std::string ExpectedText(const Expectation& e) {
  std::string text = e.op == CompareOp::Equal ? std::string() : std::string(CompareOpText(e.op)) + " ";
  text += FormatValue(e.expected);
  if (e.op == CompareOp::Approx) text += " (within " + FormatValue(json(e.tolerance)) + ")";
  return text;
}

// An expectation of a named source against the value it gave (none: nothing there).
bool CheckSourceValue(const Expectation& e, const std::optional<json>& actual, std::string& failure) {
  // A missing value fails whatever the operator is, so even a "not equal" expectation needs
  // something at the path.
  if (actual && CompareValues(*actual, e.op, e.expected, e.tolerance)) return true;
  failure = "  expected: " + ExpectedText(e) + "\n  actual:   " +
            (actual ? FormatValue(*actual) : "nothing at " + e.source + " " + e.sourcePath) + "\n";
  return false;
}
}  // namespace

// The runner keeps its own copy of the steps and must leave that vector alone during a run,
// because killWaiting_ and blame_ point into it. The two streams are borrowed and have to outlive
// the runner.
ScenarioRunner::ScenarioRunner(Scenario scenario, HostOptions host, std::ostream& out, std::ostream& err)
    : scenario_(std::move(scenario)), options_(std::move(host)), out_(out), err_(err) {}

// Needs a host with a live world: callers check isOpen() or go through EnsureStarted first.
engine::World& ScenarioRunner::world() {
  return *host_->world();
}

// Returns the process-style result, 0 for a pass and 1 for a failure. The recent log is cleared
// first so that a log expectation cannot be met by lines from before this run. Finish still has to
// agree after the last step, as a kill may be left waiting.
int ScenarioRunner::Run() {
  engine::Log::ClearRecent();
  for (const Step& step : scenario_.steps) {
    if (!Play(step)) return 1;
  }
  if (!Finish()) return 1;
  out_ << scenario_.file << ": passed (" << scenario_.steps.size() << " steps, " << framesRun_
       << " frames)\n";
  return 0;
}

bool ScenarioRunner::Play(const Step& step) {
  // The exchange makes Begin run once, before the first step has changed options_, so the
  // recording starts from the options the run was given.
  if (recorder_ && !std::exchange(recordingBegun_, true)) recorder_->Begin(options_);
  std::string failure;
  const bool ok = RunStep(step, failure);
  NoteClosed(step);
  // What was played goes to the recording, the step that failed too: played again, it fails there.
  if (recorder_) recorder_->Played(step, options_.contentDir);
  if (ok) return true;
  Fail(blame_ ? *blame_ : step, failure);
  return false;
}

// The end of the scenario closes the game just as a restart does, so a counted kill still waiting
// by then fails the run instead of passing unnoticed.
bool ScenarioRunner::Finish() {
  std::string failure;
  if (!KillThatNeverCame(CloseForRestart(), failure)) return true;
  Fail(*blame_, failure);
  return false;
}

void ScenarioRunner::Fail(const Step& step, const std::string& failure) {
  err_ << scenario_.file << ":" << step.line << ": FAILED: " << engine::Printable(step.text, kQuotedBytes)
       << "\n"
       << failure << std::flush;
  if (host_) host_->Stop();
}

// Opens the game if it is closed. `failure` is filled on every false return, but `startError` only
// when the start itself was tried and failed; RunClosedStep relies on that difference. True does
// not promise a running game, since a counted kill may strike during the start.
bool ScenarioRunner::EnsureStarted(std::string& failure, std::string* startError) {
  if (isOpen()) return true;
  // A killed game stays closed until a restart line sets killedAt_ back to 0; without this the
  // next tap would quietly reopen it.
  if (killedAt_) {
    failure = "  the game was killed (line " + std::to_string(killedAt_) + "); restart opens it again\n";
    return false;
  }
  std::string error;
  if (!host_) {
    // The window is opened along with the first host. Later starts reuse the host and do not open
    // the window again.
    if (window_ && !window_->Open(options_, error)) {
      failure = "  the window did not open: " + error + "\n";
      return false;
    }
    host_ = std::make_unique<GameHost>(options_);
  } else {
    // A kept host has its own copy of the options, so the clock and zone, which steps may have
    // changed while the game was closed, are copied over before it starts again.
    host_->options().utcStart = options_.utcStart;
    host_->options().localOffset = options_.localOffset;
  }
  // Armed before Start so that the changes made while starting count towards the kill as well.
  if (killAfterWrites_ > 0) host_->KillAfterWrites(killAfterWrites_);
  const bool started = host_->Start(error);
  options_.fresh = host_->options().fresh;  // the start emptied the folder, unless it stopped before
  if (!started) {
    failure = "  the game did not start: " + error + "\n";
    if (startError) *startError = error;
    // A host that got no content is dropped, so the next attempt builds a new one from options_ as
    // they are then.
    if (!host_->content()) host_.reset();
    return false;
  }
  // Cleared only after a start that worked; a failed one leaves the count for the next attempt.
  killAfterWrites_ = 0;
  open_ = true;
  return true;
}

// Runs after each step and acts once per closing: open_ remembers that the game was opened, and
// the first call that finds it closed carries its state back into options_.
void ScenarioRunner::NoteClosed(const Step& step) {
  if (host_) host_->EndIfKilled();  // a kill may come from a call or a set as well as a frame
  if (!open_ || isOpen()) return;
  open_ = false;
  touching_ = false;  // the next world has no finger down
  // The clocks go on from where the game left them; a time zone set meanwhile is the next start's.
  options_.utcStart = host_->options().utcStart;
  // If the game ran at offset 0 and a step set +2h meanwhile, options_ already holds 2h, and
  // copying the host's offset would put 0 back.
  if (!zoneForNextStart_) options_.localOffset = host_->options().localOffset;
  zoneForNextStart_ = false;
  // A restart is left out because its own closing may end in a kill. Setting killedAt_ then would
  // undo the reset RunStep has just made and block the next start.
  if (host_->killed() && step.kind != Step::Kind::Restart) {
    killedAt_ = step.line;
    killWaiting_ = nullptr;
  }
}

// Returns true when there is a fault to report: a counted kill was waiting and did not come. The
// exchange takes it off the waiting list either way, so it is judged once. `cameNow` tells that
// the kill struck during the closing the caller has just done.
bool ScenarioRunner::KillThatNeverCame(bool cameNow, std::string& failure) {
  const Step* waiting = std::exchange(killWaiting_, nullptr);
  if (!waiting || cameNow) return false;
  blame_ = waiting;
  failure = "  no kill came: the game made fewer than " + std::to_string(blame_->count) +
            " changes to its data directory after this line\n";
  return true;
}

// Stops a running game and tells whether it ended as killed. False also covers a game that was
// already closed, where there was nothing left to stop.
bool ScenarioRunner::CloseForRestart() {
  if (!isOpen()) return false;
  host_->Stop();
  return host_->killed();
}

// Needs an open game. False means that the game closed during this frame, which still counts in
// framesRun_; callers must then leave the world and anything taken from it alone.
bool ScenarioRunner::Frame() {
  host_->RunFrame(kScenarioFrameSeconds);
  ++framesRun_;
  if (!isOpen()) return false;
  if (window_) window_->Show(world());
  return true;
}

bool ScenarioRunner::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    if (!Frame()) return false;
  }
  return true;
}

// Turns a target into screen pixels for the input calls. It needs an open game, and looks the
// target up at the moment of the call, so an object that moves later is not followed.
bool ScenarioRunner::ScreenPoint(const Target& target, engine::Vector2& out, std::string& failure) {
  if (target.kind == Target::Kind::Point) {
    out = target.point;
    // Both coordinates negative stand for the middle of the screen: on 1920 x 1080 that is (960,
    // 540).
    if (out.x < 0 && out.y < 0) {
      const auto& screen = world().Get<engine::Screen>();
      out = {static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2};
    }
    return true;
  }
  if (target.kind == Target::Kind::Ground) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
      failure = "  there is no main camera to see the ground through\n";
      return false;
    }
    // The target's second number is world z, so ground 3 7 is the world point (3, 0, 7).
    const engine::Vector3 p = camera->WorldToScreenPoint({target.point.x, 0, target.point.y});
    out = {p.x, p.y};
    std::ostringstream what;
    what << "ground " << target.point.x << " " << target.point.y;
    return OnScreen(out, what.str(), failure);
  }
  engine::GameObject* object = world().FindObject(target.path);
  if (!object) {
    failure = "  no object \"" + target.path + "\"\n";
    return false;
  }
  if (!object->activeInHierarchy()) {
    failure = "  \"" + target.path + "\" is not active, so it cannot be touched\n";
    return false;
  }
  if (target.kind == Target::Kind::Widget) {
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) {
      failure = "  \"" + target.path + "\" is not a widget (it has no RectTransform); use object " +
                target.path + "\n";
      return false;
    }
    const engine::Rect r = rect->GetScreenRect();
    // A widget with no width or height has no inside for a touch to land in, so its centre would
    // mean nothing.
    if (r.width <= 0 || r.height <= 0) {
      failure = "  widget \"" + target.path + "\" has no area on the screen\n";
      return false;
    }
    out = r.center();
  } else {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
      failure = "  there is no main camera to see \"" + target.path + "\" through\n";
      return false;
    }
    const engine::Vector3 p = camera->WorldToScreenPoint(object->transform.position());
    out = {p.x, p.y};
  }
  return OnScreen(out, "\"" + target.path + "\"", failure);
}

// The left and top limits are inclusive and the far ones are not: at a width of 1920, x may be 0
// or 1919.5 but not 1920.
bool ScenarioRunner::OnScreen(engine::Vector2 point, const std::string& what, std::string& failure) {
  const auto& screen = world().Get<engine::Screen>();
  if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(screen.width) ||
      point.y >= static_cast<float>(screen.height)) {
    std::ostringstream s;
    s << "  " << what << " is off the screen, at " << point.x << " " << point.y << " (the screen is "
      << screen.width << " x " << screen.height << ")\n";
    failure = s.str();
    return false;
  }
  return true;
}

// Works in two stages. The first switch deals with steps that must not open the game, or that act
// differently when it is closed, and returns from them; what falls through gets an open game and
// goes to the second switch. A false return comes with `failure` filled in.
bool ScenarioRunner::RunStep(const Step& step, std::string& failure) {
  using K = Step::Kind;
  switch (step.kind) {
    case K::Content: {
      std::filesystem::path dir = step.path;
      // A relative folder is taken from the scenario's own place, not the working directory:
      // ../content in tests/scenarios/a.txt becomes tests/content.
      if (dir.is_relative()) dir = std::filesystem::path(scenario_.file).parent_path() / dir;
      options_.contentDir = dir.lexically_normal();
      return true;
    }
    case K::Seed:
      options_.seed = step.seed;
      return true;
    case K::Screen:
      options_.screen = std::pair{step.width, step.height};
      options_.safeArea = step.safeArea;
      return true;
    case K::Timezone:
      // The device's zone changes; the game sees it from its next start.
      options_.localOffset = step.span;
      // Set only while the game runs, to stop NoteClosed from overwriting the new offset with the
      // old one. For a closed game options_ is already what the next start reads.
      zoneForNextStart_ = isOpen();
      return true;
    case K::ClockSet:
      if (isOpen()) {
        world().clock.SetUtc(step.when);
      } else {
        options_.utcStart = step.when;
      }
      return true;
    case K::ClockAdd:
      if (isOpen()) {
        world().clock.AdvanceUtc(step.span);
      } else {
        options_.utcStart = options_.utcStart + step.span;
      }
      return true;
    case K::Date:
      if (isOpen()) {
        world().clock.SetLocalDate(step.date);
      } else {
        // With no world to ask, a temporary clock at the next start's time works out the offset
        // that gives the wanted local date. Only that offset is kept; utcStart does not move.
        engine::Clock clock;
        clock.UseSimulatedTime(options_.utcStart, options_.localOffset);
        clock.SetLocalDate(step.date);
        options_.localOffset = clock.localOffset();
      }
      return true;
    case K::Echo:
      out_ << engine::Printable(step.path, kEchoBytes) << "\n";
      return true;
    case K::LogClear:
      engine::Log::ClearRecent();
      return true;
    case K::RecordWrite:
    case K::RecordDelete:
    case K::ExpectStartFails:
      return RunClosedStep(step, failure);
    case K::Kill:
      if (step.count > 0) {
        // Cut at the Nth change to the disk from here, of the running game or of its next start.
        killWaiting_ = &step;
        // A running host counts from now; otherwise the number waits in killAfterWrites_ until
        // EnsureStarted hands it over.
        if (isOpen()) {
          host_->KillAfterWrites(step.count);
        } else {
          killAfterWrites_ = step.count;
        }
        return true;
      }
      if (!isOpen()) {
        failure = "  the game is not running\n";
        return false;
      }
      // An earlier counted kill must be judged before this one strikes, because NoteClosed would
      // take the closing for the kill that was awaited and forget it.
      if (KillThatNeverCame(false, failure)) return false;
      host_->Kill();
      return true;
    case K::Restart:
      // The game closes (if it runs) and opens again at the next line that needs it.
      if (KillThatNeverCame(CloseForRestart(), failure)) return false;
      killedAt_ = 0;
      return true;
    case K::Expect:
      // The log of a game that has run is read while it is closed too (after a kill).
      if (step.expect.kind == Expectation::Kind::Log && host_ && !isOpen())
        return Check(step.expect, failure);
      // Reached by a source that reads just the data directory. PrepareData comes first, so a run
      // that asked for a fresh folder does not read what an earlier one left there.
      if (!StartsGame(step) && !isOpen()) {
        if (!PrepareData(failure)) return false;
        const DataExpectationSource* source = FindDataExpectationSource(step.expect.source);
        engine::DataDirectory data(options_.dataDir);
        return CheckSourceValue(step.expect, (*source)(data, step.expect.sourcePath), failure);
      }
      break;
    default:
      break;
  }
  if (!EnsureStarted(failure)) return false;
  // The step is skipped but not failed, since a kill during the start is something a scenario may
  // ask for. NoteClosed then records it.
  if (!isOpen()) return true;  // killed while it started
  auto& input = world().Get<engine::Input>();
  // Whatever was fed is turned into touches before the step is over.
  auto settle = [&] {
    // At most 120 frames, or two seconds of game time, so input that keeps events pending cannot
    // hold the run for ever. A closing game ends the wait too.
    for (int i = 0; i < 120 && input.HasPendingEvents(); ++i) {
      if (!Frame()) return;
    }
  };
  switch (step.kind) {
    case K::Start:
      return true;
    case K::Frames:
      // The result is ignored on purpose of the rule that a kill partway through is no failure of
      // the step; the input steps below return true for the same reason.
      Frames(step.frames);
      return true;
    case K::Pause:
      world().SetApplicationPaused(true);
      return true;
    case K::Resume:
      world().SetApplicationPaused(false);
      return true;
    case K::Ads:
    case K::Purchase:
      return RunServiceStep(step, failure);
    case K::TouchDown: {
      if (touching_) {
        failure = "  a finger is already down (touch up first)\n";
        return false;
      }
      // touchAt_ keeps the finger's place between steps: a later move starts from it and a touch
      // up lifts there.
      if (!ScreenPoint(step.from, touchAt_, failure)) return false;
      input.FingerDown(kFinger, touchAt_);
      touching_ = true;
      Frame();
      return true;
    }
    case K::TouchMove: {
      if (!touching_) {
        failure = "  no finger is down (touch down first)\n";
        return false;
      }
      engine::Vector2 to;
      if (!ScreenPoint(step.from, to, failure)) return false;
      const engine::Vector2 from = touchAt_;
      // Moves in equal parts, ending exactly on the target: from x 100 to 200 in 4 frames gives
      // 125, 150, 175 and 200. touchAt_ is updated on the way, so it holds the last point fed.
      for (int i = 1; i <= step.frames; ++i) {
        touchAt_ = from + (to - from) * (static_cast<float>(i) / static_cast<float>(step.frames));
        input.FingerMove(kFinger, touchAt_);
        if (!Frame()) return true;
      }
      return true;
    }
    case K::TouchUp:
      if (!touching_) {
        failure = "  no finger is down (touch down first)\n";
        return false;
      }
      input.FingerUp(kFinger, touchAt_);
      touching_ = false;
      if (Frame()) settle();
      return true;
    case K::Tween: {
      engine::GameObject* object = world().FindObject(step.path);
      if (!object) {
        failure = "  no object \"" + step.path + "\"\n";
        return false;
      }
      // This only begins the tween and runs no frame; the steps after it have to let time pass for
      // the object to move.
      return StartTween(*object, step, failure);
    }
    case K::Tap:
    case K::Press: {
      // Tap, press and drag use the same finger as touch down, so they cannot run while it is
      // held.
      if (touching_) {
        failure = "  a finger is already down (touch up first)\n";
        return false;
      }
      engine::Vector2 p;
      if (!ScreenPoint(step.from, p, failure)) return false;
      input.FingerDown(kFinger, p);
      // The press gets a frame of its own before the release is fed. A tap thus takes 2 frames and
      // a press of 30 takes 32, before any settling.
      if (!Frame()) return true;
      if (step.kind == K::Press && !Frames(step.frames)) return true;
      input.FingerUp(kFinger, p);
      if (Frame()) settle();
      return true;
    }
    case K::Drag: {
      if (touching_) {
        failure = "  a finger is already down (touch up first)\n";
        return false;
      }
      engine::Vector2 a, b;
      // Both ends are found before the finger goes down, so a bad second target leaves no touch
      // half done.
      if (!ScreenPoint(step.from, a, failure) || !ScreenPoint(step.to, b, failure)) return false;
      input.FingerDown(kFinger, a);
      if (!Frame()) return true;
      for (int i = 1; i <= step.frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(step.frames);
        input.FingerMove(kFinger, a + (b - a) * t);
        if (!Frame()) return true;
      }
      input.FingerUp(kFinger, b);
      if (Frame()) settle();
      return true;
    }
    case K::Key:
      input.KeyDown(step.key);
      if (!Frame()) return true;
      input.KeyUp(step.key);
      Frame();
      return true;
    case K::Wheel: {
      engine::Vector2 p;
      if (!ScreenPoint(step.from, p, failure)) return false;
      input.MouseWheel(step.notches, p);
      if (Frame()) settle();
      return true;
    }
    case K::Call:
    case K::Set: {
      engine::GameObject* object = world().FindObject(step.path);
      if (!object) {
        failure = "  no object \"" + step.path + "\"\n";
        return false;
      }
      std::string error;
      // A call may go without an argument, which is passed as null, but a set needs its value to
      // be present.
      const bool ok = step.kind == K::Call
                          ? CallObjectMethod(*object, step.member, step.value ? &*step.value : nullptr, error)
                          : WriteObjectValue(*object, step.member, *step.value, error);
      if (!ok) failure = "  " + error + "\n";
      return ok;
    }
    case K::Expect:
      return Check(step.expect, failure);
    case K::Shot: {
      // Without a window the step passes and saves nothing, which lets the same scenario run
      // headless.
      if (!window_) return true;
      std::string error;
      if (!window_->Shot(world(), step.path, error)) {
        failure = "  the picture was not saved: " + error + "\n";
        return false;
      }
      out_ << "shot " << step.path << "\n";
      return true;
    }
    default:
      failure = "  this step cannot run here\n";
      return false;
  }
}

// The lines that need the game closed: its records edited on disk, a start expected to fail.
bool ScenarioRunner::RunClosedStep(const Step& step, std::string& failure) {
  if (isOpen()) {
    failure =
        "  the game is running: this needs it closed (before the first action, or after kill or "
        "restart)\n";
    return false;
  }
  engine::DataDirectory data(options_.dataDir);
  std::string error;
  // An expected failing start is left out so that options_.fresh is still untouched when the start
  // reads it.
  if (step.kind != Step::Kind::ExpectStartFails && !PrepareData(failure)) return false;
  switch (step.kind) {
    case Step::Kind::RecordWrite:
      if (WriteRecordFile(data, step.path, step.bytes, error)) return true;
      failure = "  the record was not written: " + error + "\n";
      return false;
    case Step::Kind::RecordDelete:
      if (DeleteRecordFile(data, step.path, error)) return true;
      failure = "  the record was not deleted: " + error + "\n";
      return false;
    default:
      break;
  }
  const std::string wanted =
      "the start fails" +
      (step.expect.contains ? " with a message containing " + json(step.expect.text).dump() : std::string());
  // The start's own message goes to `error`, apart from the wrapped text in `failure`, so that it
  // can be searched on its own.
  if (EnsureStarted(failure, &error)) {
    failure = "  expected: " + wanted + "\n  actual:   the game started\n";
    return false;
  }
  // An empty message means EnsureStarted gave up earlier, for instance after a kill with no
  // restart or when the window did not open. That is not the failure the step waits for.
  if (error.empty()) return false;  // it did not come to the start: the failure says why
  // EnsureStarted has described the failed start as a fault, but here it is the wanted outcome, so
  // the text is dropped before the message is compared.
  failure.clear();
  if (!step.expect.contains || error.find(step.expect.text) != std::string::npos) return true;
  failure = "  expected: " + wanted + "\n  actual:   it failed with: " + error + "\n";
  return false;
}

// Makes the data directory ready without starting the game. Nothing is done if no fresh folder was
// asked for and a host or the folder already exists.
bool ScenarioRunner::PrepareData(std::string& failure) {
  if (!options_.fresh && (host_ || std::filesystem::is_directory(options_.dataDir))) return true;
  std::string error;
  // Taking the fresh flag here keeps the coming start from emptying the folder again and losing
  // records that steps have written in the meantime.
  if (PrepareDataDirectory(options_.dataDir, std::exchange(options_.fresh, false), error)) return true;
  failure = "  the data directory is not ready: " + error + "\n";
  return false;
}

// The local services' switches a scenario plays the outside world with.
bool ScenarioRunner::RunServiceStep(const Step& step, std::string& failure) {
  if (step.kind == Step::Kind::Ads) {
    auto& ads = world().Get<engine::AdService>();
    (step.member == "load" ? ads.failNextLoads : ads.failNextDisplays) += static_cast<int>(step.count);
    return true;
  }
  auto& store = world().Get<engine::PurchaseService>();
  // The reason matters to "fail" alone; the other two answers below do not use it.
  engine::PurchaseFailureReason reason = engine::PurchaseFailureReason::UserCancelled;
  engine::ParsePurchaseFailureReason(step.reason, reason);
  const bool answered = step.member == "complete" ? store.Confirm()
                        : step.member == "fail"   ? store.Decline(reason)
                                                  : store.ReportAgain();
  if (answered) return true;
  failure = step.member == "repeat" ? "  no purchase has completed in this run of the game\n"
                                    : "  no purchase is waiting for the store's answer\n";
  return false;
}

bool ScenarioRunner::Check(const Expectation& e, std::string& failure) {
  using EK = Expectation::Kind;
  // Always returns false, so a failing check can fill in the message and leave in one statement.
  auto mismatch = [&](const std::string& expected, const std::string& actual) {
    failure = "  expected: " + expected + "\n  actual:   " + actual + "\n";
    return false;
  };
  switch (e.kind) {
    case EK::Log: {
      bool found = false;
      for (const std::string& line : engine::Log::Recent()) {
        if (e.contains ? line.find(e.text) != std::string::npos : line == e.text) found = true;
      }
      // Passes when exactly one of the two holds: the line was found and wanted, or not found and
      // not wanted.
      if (found != e.negated) return true;
      std::string recent;
      const auto& lines = engine::Log::Recent();
      // Shows at most the last 8 lines: 20 lines start at index 12, and 3 start at 0. The size
      // test comes first because 3 - 8 would wrap round in size_t.
      for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
        recent += "\n    " + lines[i];
      const std::string wanted =
          std::string(e.contains ? "a line containing " : "the line ") + json(e.text).dump();
      return mismatch(
          e.negated ? "no " + wanted : wanted,
          e.negated ? "it was logged" : "not logged; the last lines:" + (recent.empty() ? " none" : recent));
    }
    case EK::Source: {
      const ExpectationSource* source = FindExpectationSource(e.source);
      return CheckSourceValue(e, source ? (*source)(world(), e.sourcePath) : std::nullopt, failure);
    }
    default:
      break;
  }
  // The object may be missing here without that being a fault yet: Exists and Missing judge by it,
  // and the kinds after them each report it in their own way.
  engine::GameObject* object = world().FindObject(e.objectPath);
  switch (e.kind) {
    case EK::Exists:
      return object ? true : mismatch("\"" + e.objectPath + "\" exists", "missing");
    case EK::Missing:
      return !object ? true : mismatch("\"" + e.objectPath + "\" missing", "it exists");
    case EK::Active:
    case EK::Inactive: {
      if (!object)
        return mismatch(e.kind == EK::Active ? "active" : "inactive", "no object \"" + e.objectPath + "\"");
      const bool active = object->activeInHierarchy();
      if (active == (e.kind == EK::Active)) return true;
      std::string actual = active ? "active" : "inactive";
      // Active itself but not in the hierarchy means that something above it is switched off,
      // which the message says to save a search on the wrong object.
      if (!active && object->activeSelf()) actual += " (a parent is inactive)";
      return mismatch(e.kind == EK::Active ? "active" : "inactive", actual);
    }
    default:
      break;
  }
  if (!object) return mismatch(ExpectedText(e), "no object \"" + e.objectPath + "\"");
  if (e.kind == EK::Schedules) {
    int repeating = 0;
    // The method name is counted on every component, so the expectation sees the object's total:
    // two components repeating it once each give 2.
    for (const auto& component : object->components())
      repeating += world().scheduler.CountRepeating(component.get(), e.fieldPath);
    if (CompareValues(repeating, e.op, e.expected, e.tolerance)) return true;
    return mismatch(ExpectedText(e), std::to_string(repeating));
  }
  std::string error;
  std::optional<json> actual = ReadObjectValue(*object, e.fieldPath, error);
  if (!actual) return mismatch(ExpectedText(e), error);
  if (CompareValues(*actual, e.op, e.expected, e.tolerance)) return true;
  return mismatch(ExpectedText(e), FormatValue(*actual));
}

// Reads and parses the whole file before a runner exists, so a faulty scenario never opens the
// game. Returns 1 for an unreadable file, a parse fault or a failed step. `window` and `recorder`
// are borrowed and may be null; the runner tests them before use.
int RunScenarioFile(const std::filesystem::path& file, HostOptions host, std::ostream& out, std::ostream& err,
                    ScenarioWindow* window, SessionRecorder* recorder) {
  RegisterScenarioExtensions();
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::ReadFileBytes(file, kMaxScenarioBytes, bytes, error)) {
    err << "seabed: cannot read the scenario: " << error << "\n";
    return 1;
  }
  Scenario scenario;
  // The parser's message already begins with file and line, so it is printed as it is.
  if (!ParseScenario(std::string(bytes.begin(), bytes.end()), file.string(), scenario, error)) {
    err << error << "\n";
    return 1;
  }
  ScenarioRunner runner(std::move(scenario), std::move(host), out, err);
  runner.SetWindow(window);
  runner.SetRecorder(recorder);
  return runner.Run();
}
