/*
 * Turns the command line into an AppOptions, or into one error message for the user.
 * ParseCommandLine works in two passes: a loop reads each argument and checks its value alone,
 * then a row of checks refuses combinations that do not fit together, and last the mode is chosen
 * from what was given. The small parsers above it accept a text only if all of it is used.
 * HelpText is a fixed text kept by hand, so an option added to the loop has to be added there too.
 */
#include "app/options.h"

#include <charconv>

#include "platform/input.h"

namespace {
// Digits only: from_chars takes no leading space or sign for an unsigned type, and a number too
// big for 64 bits comes back as an error. The test of ptr against end refuses a tail, as in "12x".
bool ParseNumber(const std::string& text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}
bool ParseSeconds(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Both bounds are written so that they must hold, which also refuses "nan" and "inf", words
  // from_chars can read as a double. On a value out of range, out has already been overwritten, so
  // use it only after true.
  return ec == std::errc() && ptr == end && !text.empty() && out >= 0 && out <= 86400;
}
// "WxH" with both sides between 64 and 16384 points.
bool ParseSize(const std::string& text, std::pair<int, int>& out) {
  // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for the
  // height, which ParseNumber refuses.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  uint64_t w = 0, h = 0;
  if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
  // Checked while the sides are still 64 bits wide, so the casts to int below cannot lose
  // anything.
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  out = {static_cast<int>(w), static_cast<int>(h)};
  return true;
}
}  // namespace

std::string HelpText() {
  return "Seabed, an underwater base-building game.\n"
         "\n"
         "Usage:\n"
         "  seabed [OPTIONS]                           play in a window\n"
         "  seabed --headless --frames N [OPTIONS]     run N frames of 1/60 s without a window\n"
         "  seabed --headless --scenario FILE [OPTIONS]\n"
         "                                             play a scenario (see tests/scenarios/README.md)\n"
         "  seabed --scenario FILE [OPTIONS]           play it in the window, on the scenario's clocks;\n"
         "                                             its `shot FILE` lines save PNGs of the window\n"
         "  seabed --headless --monkey SEED --days N --data-dir DIR [--record FILE]\n"
         "                                             a random player: taps, drags, keys, clock moves,\n"
         "                                             restarts and kills for N days of the game's clock,\n"
         "                                             checking the game after every step; a fault prints\n"
         "                                             the seed and the step and leaves the recording\n"
         "                                             (default: monkey-SEED.scn beside DIR)\n"
         "  seabed records dump [--readable] FILE      print a save record as JSON (exact, or for\n"
         "                                             people: decimal floats, ISO dates)\n"
         "  seabed records write JSON FILE             write a save record from JSON\n"
         "\n"
         "Options:\n"
         "  --data-dir DIR   where the game keeps its saves (default: $XDG_DATA_HOME/seabed,\n"
         "                   or ~/.local/share/seabed)\n"
         "  --fresh          empty the data directory first, as on a first run (needs --data-dir)\n"
         "  --skip-tutorial  start with the tutorial finished, unless the saves say otherwise\n"
         "  --content DIR    the content folder to load (default: the game's own)\n"
         "  --seed N         seed of the random source (headless runs default to 1)\n"
         "  --record FILE    write what is played (the input, the clock moves, pauses, restarts) as a\n"
         "                   scenario; --scenario FILE plays it again, the same to the last byte\n"
         "  --verbose        also print the game's debug lines (\"Showing StoreUI\") and what the\n"
         "                   sound and window libraries say\n"
         "  --help           this text\n"
         "\n"
         "Window options:\n"
         "  --window WxH     the window's size in points (default: as it was left, kept in\n"
         "                   window.json in the data directory; the first time, fits the display)\n"
         "  --mute           no sound this run (M in the window mutes and unmutes for good)\n"
         "  --screenshot FILE\n"
         "                   save a PNG of the window after --after seconds of play, and quit;\n"
         "                   FILE.json beside it lists the rectangles of the widgets drawn\n"
         "  --after SECONDS  seconds of play before the screenshot (default 3)\n"
         "  --click-widget PATH\n"
         "                   click the widget at that object path when the --after time is up\n"
         "                   (the shop: /GameManager/UI/HUD/Panel/BottomPanel/LeftPanel/StoreBtn);\n"
         "                   the screenshot follows one second later\n"
         "  --wheel-widget PATH\n"
         "                   then turn the mouse wheel three notches down over that widget; the\n"
         "                   screenshot follows half a second later\n"
         "  --press-key NAME then press that key (Escape, M, Space ...), as a keyboard would; the\n"
         "                   screenshot follows half a second later\n"
         "  --frame-stats SECONDS\n"
         "                   play that long, then print what the frames of the last two thirds\n"
         "                   cost (game step, draw lists, drawing, showing), how many were\n"
         "                   drawn and the CPU used, and quit\n"
         "\n"
         "In the window: drag with the left button to pan, turn the wheel to zoom (over a list it\n"
         "scrolls the list), M mutes the sound, Escape closes the topmost dialog or screen.\n";
}

// Returns false with error set at the first problem found. By then out may be half filled, so it
// must not be used. On success error is left as it was.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  out = AppOptions{};
  // The word counts only as the first argument. What follows is handed on unchecked, and none of
  // the options below are read.
  if (!args.empty() && args[0] == "records") {
    out.mode = AppOptions::Mode::Records;
    out.recordsArgs.assign(args.begin() + 1, args.end());
    return true;
  }
  bool headless = false;
  bool haveFrames = false;
  bool windowOption = false;
  bool haveAfter = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the value after the current option and moves i onto it, so that the loop does not
    // read it as an option. A next argument starting with "--" is taken as a forgotten value:
    // "--data-dir --fresh" fails instead of naming a folder "--fresh". A single dash passes, and
    // the option's own parser judges it. The name a still refers to the option after i has moved.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Returns at once, so later arguments are not looked at and the checks of combinations do
      // not run. A mistake before --help is still reported first.
      out.mode = AppOptions::Mode::Help;
      return true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--frames") {
      uint64_t n = 0;
      if (!value(v)) return false;
      // The upper limit keeps the count within an int for the cast below. Zero frames are
      // accepted.
      if (!ParseNumber(v, n) || n > 100'000'000) {
        error = "--frames needs a whole number of frames, not \"" + v + "\"";
        return false;
      }
      out.frames = static_cast<int>(n);
      haveFrames = true;
    } else if (a == "--scenario") {
      if (!value(v)) return false;
      out.scenarioFile = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      out.dataDir = v;
    } else if (a == "--content") {
      if (!value(v)) return false;
      out.contentDir = v;
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, n)) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return false;
      }
      out.seed = n;
    } else if (a == "--record") {
      if (!value(v)) return false;
      out.recordFile = v;
    } else if (a == "--monkey") {
      uint64_t n = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, n)) {
        error = "--monkey needs a whole number for its seed, not \"" + v + "\"";
        return false;
      }
      out.monkeySeed = n;
    } else if (a == "--days") {
      if (!value(v)) return false;
      // ParseSeconds serves here as a reader of decimals, so half a day can be given as 0.5. Its
      // own limit of 86400 is wider than the 3650 days allowed, and the zero it lets through is
      // refused here.
      if (!ParseSeconds(v, out.days) || out.days <= 0 || out.days > 3650) {
        error = "--days needs a number of days above 0, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--fresh") {
      out.fresh = true;
    } else if (a == "--skip-tutorial") {
      out.skipTutorial = true;
    } else if (a == "--verbose") {
      out.verbose = true;
    } else if (a == "--window") {
      std::pair<int, int> size;
      if (!value(v)) return false;
      if (!ParseSize(v, size)) {
        error = "--window needs a size like 540x960, not \"" + v + "\"";
        return false;
      }
      out.windowSize = size;
      windowOption = true;
    } else if (a == "--mute") {
      out.mute = true;
      windowOption = true;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      out.screenshotFile = v;
      windowOption = true;
    } else if (a == "--after") {
      if (!value(v)) return false;
      if (!ParseSeconds(v, out.screenshotAfter)) {
        error = "--after needs a number of seconds, not \"" + v + "\"";
        return false;
      }
      haveAfter = true;
    } else if (a == "--frame-stats") {
      if (!value(v)) return false;
      // Zero passes ParseSeconds, which is fine for --after, but a measurement needs some time to
      // run.
      if (!ParseSeconds(v, out.frameStatsSeconds) || out.frameStatsSeconds <= 0) {
        error = "--frame-stats needs a number of seconds, not \"" + v + "\"";
        return false;
      }
      windowOption = true;
    } else if (a == "--click-widget") {
      if (!value(v)) return false;
      // Repeating this option adds another click, in the order given, and --press-key gathers its
      // keys the same way. For options with a single value, such as --wheel-widget, the last one
      // wins.
      out.clickWidgets.push_back(v);
    } else if (a == "--wheel-widget") {
      if (!value(v)) return false;
      out.wheelWidget = v;
    } else if (a == "--press-key") {
      if (!value(v)) return false;
      // The name is looked up only to refuse a wrong one early; what is stored is the text, not
      // the key.
      if (engine::KeyFromName(v) == engine::Key::None) {
        error = "--press-key needs a key's name (Escape, M, Space ...), not \"" + v + "\"";
        return false;
      }
      out.pressKeys.push_back(v);
    } else {
      error = "unknown argument \"" + a + "\" (try --help)";
      return false;
    }
  }
  const bool haveScenario = !out.scenarioFile.empty();
  // Tests whether a seed was given, not its value, so --monkey 0 is a run like any other.
  const bool haveMonkey = out.monkeySeed.has_value();
  // From here on the order of the checks decides which message a command line with several faults
  // gets. This one comes first, so the later checks meet a monkey run only as a headless one with
  // no frames or scenario.
  if (haveMonkey && (!headless || haveFrames || haveScenario)) {
    error = "--monkey goes with --headless, without --frames or --scenario";
    return false;
  }
  if (haveMonkey && !out.dataDir) {
    error = "--monkey needs --data-dir (it never plays on the player's own saves)";
    return false;
  }
  if (haveFrames && haveScenario) {
    error = "--frames and --scenario cannot be used together";
    return false;
  }
  if (haveFrames && !headless) {
    error = "--frames needs --headless";
    return false;
  }
  // These options act on the way to a screenshot. They do not set windowOption, yet a headless run
  // cannot use them: without --screenshot the check further down refuses them, and with it the
  // window check does.
  const bool scripted =
      haveAfter || !out.clickWidgets.empty() || !out.wheelWidget.empty() || !out.pressKeys.empty();
  if (haveScenario && (!out.screenshotFile.empty() || scripted)) {
    error =
        "--screenshot, --after, --click-widget, --wheel-widget and --press-key do not go with --scenario "
        "(its shot "
        "lines take pictures)";
    return false;
  }
  if (!out.recordFile.empty() && (!out.screenshotFile.empty() || scripted)) {
    error = "--record does not go with --screenshot: the recording is of a player's session";
    return false;
  }
  // A scenario in the window may still use --window, --mute or --frame-stats, as only headless
  // runs are refused here.
  if (headless && windowOption) {
    error = "--window, --mute, --screenshot and --frame-stats are for the window, not --headless";
    return false;
  }
  if (scripted && out.screenshotFile.empty()) {
    // Names one option even if several were given, in this fixed order: with --press-key and
    // --click-widget both present, the message speaks of --click-widget.
    error = std::string(haveAfter                   ? "--after"
                        : !out.clickWidgets.empty() ? "--click-widget"
                        : !out.wheelWidget.empty()  ? "--wheel-widget"
                                                    : "--press-key") +
            " needs --screenshot FILE";
    return false;
  }
  // A headless run has no window to close, so it has to be told what to play.
  if (headless && !haveFrames && !haveScenario && !haveMonkey) {
    error = "--headless needs --frames N, --scenario FILE or --monkey SEED";
    return false;
  }
  // Emptying a folder is only done to one named on purpose, never to the player's own saves.
  if (out.fresh && !out.dataDir) {
    error = "--fresh needs --data-dir";
    return false;
  }
  if (headless) {
    // The checks above leave exactly one of the three set here, so the last branch can only be a
    // scenario. A new headless mode needs a place both here and in the check that asks for one.
    out.mode = haveMonkey   ? AppOptions::Mode::Monkey
               : haveFrames ? AppOptions::Mode::Frames
                            : AppOptions::Mode::Scenario;
  }
  // With neither --headless nor a scenario, the mode stays the one AppOptions starts with.
  if (!headless && haveScenario) out.mode = AppOptions::Mode::WindowScenario;
  return true;
}
