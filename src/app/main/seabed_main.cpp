// The `seabed` executable: the game in a window, headless, or the save inspector.
#include <iostream>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/options.h"
#if SEABED_HAVE_DESKTOP
#include "app/desktop.h"
#endif
#include "app/records_tool.h"
#include "platform/log.h"

#ifndef SEABED_CONTENT_DIR
// A relative fallback, so it is looked up from the folder the program is started in.
#define SEABED_CONTENT_DIR "content"
#endif

// Parses the arguments, sets the default folders and hands over to one runner, whose result
// becomes the exit code; a command line that cannot be parsed exits with 2. The defaults come
// before the switch because HostOptionsFrom reads the content folder while a runner starts.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions options;
  std::string error;
  if (!ParseCommandLine(args, options, error)) {
    std::cerr << "seabed: " << error << "\n";
    return 2;
  }
  engine::Log::SetVerbose(options.verbose);
  SetDefaultContentDir(SEABED_CONTENT_DIR);
#if SEABED_HAVE_DESKTOP && defined(SEABED_GENERATED_DIR)
  SetDefaultGeneratedDir(SEABED_GENERATED_DIR);
#endif
  switch (options.mode) {
    case AppOptions::Mode::Help:
      std::cout << HelpText();
      return 0;
    case AppOptions::Mode::Records:
      return RunRecordsCommand(options.recordsArgs, std::cout, std::cerr);
    // RunHeadless looks at the mode again to choose between the monkey, a scenario file and plain
    // frames.
    case AppOptions::Mode::Frames:
    case AppOptions::Mode::Scenario:
    case AppOptions::Mode::Monkey:
      return RunHeadless(options, std::cout, std::cerr);
    case AppOptions::Mode::WindowScenario:
#if SEABED_HAVE_DESKTOP
      return RunDesktopScenario(options, std::cout, std::cerr);
#else
      std::cerr
          << "seabed: the desktop window is not built (SDL2 was not found); playing the scenario headless.\n";
      // RunHeadless tests for Scenario only; left at WindowScenario it would run plain frames and
      // ignore the file.
      options.mode = AppOptions::Mode::Scenario;
      return RunHeadless(options, std::cout, std::cerr);
#endif
    case AppOptions::Mode::Desktop:
#if SEABED_HAVE_DESKTOP
      return RunDesktop(options);
#else
      // Without SDL2 there is no window: show that the game itself starts and runs.
      std::cerr
          << "seabed: the desktop window is not built (SDL2 was not found); running 600 frames headless.\n"
             "Try --help for the headless runner.\n";
      options.mode = AppOptions::Mode::Frames;
      // At RunHeadless's 1/60 s a frame, 600 frames are 10 simulated seconds.
      options.frames = 600;
      return RunHeadless(options, std::cout, std::cerr);
#endif
  }
  return 0;
}
