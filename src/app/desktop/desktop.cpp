// The desktop front end's main loop: one window, one GameHost on real clocks. Each frame: the
// window's events become input, the game runs one frame of the time that passed, the sound
// takes its commands, the cameras' views and the canvases are drawn when they show something new,
// and the loop sleeps until the next frame is due (see FramePacer) or the player's input comes.
#include "app/desktop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "app/desktop/frame_drawer.h"
#include "app/desktop/frame_pacer.h"
#include "app/desktop/game_frame.h"
#include "app/desktop/image_store.h"
#include "app/desktop/input_map.h"
#include "app/desktop/sound.h"
#include "app/desktop/text_cache.h"
#include "app/desktop/window_placement.h"
#include "app/game_host.h"
#include "app/headless.h"
#include "app/scenario_runner.h"
#include "app/session_recorder.h"
#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/world_draw_list.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

std::filesystem::path& GeneratedDirSlot() {
  static std::filesystem::path dir;
  return dir;
}

// A frame longer than this (a debugger stop, a dragged window) counts as this long, so the game
// never takes one giant step.
constexpr double kMaxFrameSeconds = 0.1;
// When the game asks for no particular rate, the window still rests between frames.
constexpr int kFastestFrameRate = 240;
// --wheel-widget turns the wheel this far: down a list, towards the player.
constexpr int kShotWheelNotches = -3;

// The window: SDL's objects, closed in reverse order.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
};

std::string PathOf(const engine::GameObject* object) {
  std::string path;
  for (const engine::GameObject* o = object; o; o = o->parent())
    path = "/" + o->name + path;
  return path;
}

nlohmann::json ReadTones(const fs::path& contentDir) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!engine::ReadFileBytes(contentDir / "tones.json", size_t{1} << 20, bytes, error)) return nullptr;
  nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Line("tones.json is not a JSON object; the interface is silent");
    return nullptr;
  }
  return doc;
}

bool SavePng(SDL_Renderer* renderer, int width, int height, const fs::path& file, std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  bool ok =
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
  if (ok) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
  }
  if (!ok) error = SDL_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

// Beside the screenshot: every widget drawn, with its object path and its rectangle in the
// picture's pixels (origin top left), so a test can look where the layout put a label.
void WriteWidgetRects(const fs::path& file, const std::vector<engine::UiDrawItem>& items, int width,
                      int height) {
  nlohmann::json list = nlohmann::json::array();
  for (const engine::UiDrawItem& item : items) {
    nlohmann::json w;
    w["path"] = PathOf(item.object);
    w["kind"] = item.kind == engine::UiDrawItem::Kind::Text ? "Text" : "Image";
    w["rect"] = {item.bounds.x, static_cast<float>(height) - item.bounds.yMax(), item.bounds.width,
                 item.bounds.height};
    if (item.kind == engine::UiDrawItem::Kind::Text) {
      std::string text;
      for (const engine::TextRun& run : item.runs)
        text += run.text;
      w["text"] = text;
      if (!item.runs.empty()) w["color"] = item.runs.front().color.ToHex();
    } else {
      w["sprite"] = item.sprite;
    }
    list.push_back(std::move(w));
  }
  std::ofstream(file) << nlohmann::json{{"width", width}, {"height", height}, {"widgets", list}}.dump(1)
                      << "\n";
}

// The scripted part of a run with --screenshot: clicks at the given time, then a turn of the
// wheel once the screens they open are in place, then the picture.
struct ShotPlan {
  bool active = false;
  double clickAt = 0;
  double wheelAt = 0;
  double shootAt = 0;
  bool clicked = false;
  bool wheeled = false;
};

// The widget at `path` in window points, where a player's pointer would be over it.
std::optional<SDL_Point> WidgetPoint(engine::World& world, const std::string& path,
                                     const desktop::WindowScale& scale, std::string& error) {
  engine::GameObject* object = world.FindObject(path);
  if (!object || !object->activeInHierarchy()) {
    error = "no widget is showing at \"" + path + "\"";
    return std::nullopt;
  }
  auto* rect = object->GetComponent<engine::RectTransform>();
  const engine::Rect r = rect ? rect->GetScreenRect() : engine::Rect{};
  if (r.width <= 0 || r.height <= 0) {
    error = "the widget \"" + path + "\" has no rectangle on the screen";
    return std::nullopt;
  }
  const engine::Vector2 at = scale.ScreenToPoint(r.center());
  return SDL_Point{static_cast<int>(at.x), static_cast<int>(at.y)};
}

void PushMotion(SDL_Point at, Uint32 windowId) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = windowId;
  motion.motion.x = at.x;
  motion.motion.y = at.y;
  SDL_PushEvent(&motion);
}

// Clicks the widget at `path` by sending the window the mouse events a player's click makes.
bool ClickWidget(engine::World& world, const std::string& path, const desktop::WindowScale& scale,
                 Uint32 windowId, std::string& error) {
  const std::optional<SDL_Point> at = WidgetPoint(world, path, scale, error);
  if (!at) return false;
  PushMotion(*at, windowId);
  for (Uint32 type : {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at->x;
    e.button.y = at->y;
    SDL_PushEvent(&e);
  }
  return true;
}

// Turns the wheel over the widget at `path`, as a player's mouse would, by `notches` (negative:
// towards the player, down a list).
bool WheelOverWidget(engine::World& world, const std::string& path, int notches,
                     const desktop::WindowScale& scale, Uint32 windowId, std::string& error) {
  const std::optional<SDL_Point> at = WidgetPoint(world, path, scale, error);
  if (!at) return false;
  PushMotion(*at, windowId);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = windowId;
  e.wheel.y = notches;
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  e.wheel.mouseX = at->x;
  e.wheel.mouseY = at->y;
#endif
  SDL_PushEvent(&e);
  return true;
}

// Presses and lets go the key of that name, as a keyboard would.
void PressKey(const std::string& name, Uint32 windowId) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = windowId;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
  }
}

// What --frame-stats prints: what the frames cost on average, and the CPU the whole process
// used (every thread: the sound's too) over the run.
struct FrameStats {
  long frames = 0, drawnFrames = 0;
  double step = 0, lists = 0, drawing = 0, showing = 0;  // seconds in all
  std::clock_t cpuAtStart = std::clock();

  void Add(bool drew, double stepSeconds, double listSeconds, double drawSeconds, double showSeconds) {
    ++frames;
    step += stepSeconds;
    lists += listSeconds;
    if (!drew) return;
    ++drawnFrames;
    drawing += drawSeconds;
    showing += showSeconds;
  }
  void Print(double wallSeconds, std::ostream& out) const {
    auto ms = [](double total, long count) {
      return count > 0 ? 1000 * total / static_cast<double>(count) : 0.0;
    };
    const double cpu = static_cast<double>(std::clock() - cpuAtStart) / CLOCKS_PER_SEC;
    out << std::fixed << std::setprecision(2) << "seabed: frame stats over " << wallSeconds
        << " s: " << frames << " frames, " << drawnFrames << " drawn; a frame's game step "
        << ms(step, frames) << " ms, draw lists " << ms(lists, frames) << " ms; a drawn frame's drawing "
        << ms(drawing, drawnFrames) << " ms, showing " << ms(showing, drawnFrames) << " ms; CPU "
        << std::setprecision(1) << 100 * cpu / wallSeconds << " % of one core\n";
  }
};

// Shows what was drawn. The software renderer draws in the window's own pixels: when only some
// parts were drawn, only those are sent to the screen.
void Show(const Window& win, const std::vector<SDL_Rect>& areas) {
  if (areas.empty() || SDL_RenderFlush(win.renderer) != 0 ||
      SDL_UpdateWindowSurfaceRects(win.window, areas.data(), static_cast<int>(areas.size())) != 0)
    SDL_RenderPresent(win.renderer);
}

constexpr const char* kTryHeadless = "; to play without a window, try: seabed --headless --frames N";

// Whether SDL was told which video driver to use (SDL_VIDEODRIVER), as a test asking for the
// offscreen one does.
bool VideoDriverChosen() {
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  return chosen && *chosen;
}

// Without a display SDL falls back to a driver that draws nowhere, and the game would run unseen:
// a window is only opened on a display, unless a driver was asked for by name.
bool CheckDisplay(std::string& error) {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!VideoDriverChosen() && !(x11 && *x11) && !(wayland && *wayland)) {
    error = std::string("no display to open a window on (DISPLAY is not set)") + kTryHeadless;
    return false;
  }
#endif
  (void)error;
  return true;
}

// The displays' usable areas, once SDL's video has started.
std::vector<desktop::DisplayArea> UsableDisplays() {
  std::vector<desktop::DisplayArea> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

// Starts SDL's video on a display: false with the one line to tell the player when there is none.
bool StartVideo(std::string& error) {
  if (!CheckDisplay(error)) return false;
  // Touch screens are read as fingers and the mouse as the mouse: neither pretends to be the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + kTryHeadless;
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!VideoDriverChosen() && (driver == "offscreen" || driver == "dummy")) {
    error = "no display to open a window on (only SDL's " + driver + " driver started)" + kTryHeadless;
    return false;
  }
  if (TTF_Init() != 0) engine::Log::Line(std::string("no text: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG);
  return true;
}

bool OpenWindow(Window& win, const desktop::WindowPlacement& place, std::string& error) {
  win.window = SDL_CreateWindow(
      "Seabed", place.x, place.y, place.width, place.height,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (place.maximized ? SDL_WINDOW_MAXIMIZED : 0));
  if (!win.window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Drawn in software, the window's pixels go to the screen as they are: SDL would otherwise send
  // them through OpenGL, which without a graphics card is one more software renderer (Mesa's).
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool software = driver && SDL_strcasecmp(driver, "software") == 0;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  win.renderer = software ? nullptr : SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED);
  if (!win.renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!win.renderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_BLEND);
  return true;
}

void MeasureWindow(const Window& win, desktop::WindowScale& scale) {
  SDL_GetWindowSize(win.window, &scale.pointWidth, &scale.pointHeight);
  SDL_GetRendererOutputSize(win.renderer, &scale.pixelWidth, &scale.pixelHeight);
}

// The window's place as the player left it: position and size while it was neither maximized
// nor minimized, so a maximized window comes back maximized and restores to where it was.
class PlacementKeeper {
 public:
  PlacementKeeper(SDL_Window* window, const desktop::WindowPlacement& opened)
      : window_(window), normal_(opened) {
    Measure();
  }

  void Heard(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_MOVED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) Measure();
  }
  desktop::WindowPlacement Closing() {
    Measure();
    normal_.maximized = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
    return normal_;
  }

 private:
  void Measure() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
    SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
  }
  SDL_Window* window_;
  desktop::WindowPlacement normal_;
};

std::vector<fs::path> PictureRoots(const fs::path& contentDir) {
  std::vector<fs::path> roots{contentDir};
  if (!GeneratedDirSlot().empty()) roots.push_back(GeneratedDirSlot());
  return roots;
}

// A scenario played in the window: it opens when the game first starts (the scenario's screen
// size, or the window's own), draws every frame, and saves the shots. The window's own events
// are read and dropped so it stays responsive; closing it only stops the drawing (the scenario
// goes on to its end).
class DesktopScenarioWindow : public ScenarioWindow {
 public:
  explicit DesktopScenarioWindow(std::optional<std::pair<int, int>> size) : size_(size) {}

  bool Open(HostOptions& options, std::string& error) override {
    if (!win_.window) {
      if (!StartVideo(error)) return false;
      const auto size = options.screen ? options.screen : size_;
      if (!OpenWindow(win_, desktop::PlaceWindow(std::nullopt, size, UsableDisplays()), error)) return false;
      MeasureWindow(win_, scale_);
      images_ = std::make_unique<desktop::ImageStore>(win_.renderer, PictureRoots(options.contentDir));
      texts_ = std::make_unique<desktop::TextCache>(win_.renderer, desktop::FontFiles::Find());
      drawer_ = std::make_unique<desktop::FrameDrawer>(win_.renderer, *images_, *texts_);
    }
    options.screen = std::make_pair(scale_.pixelWidth, scale_.pixelHeight);
    return true;
  }

  void Show(engine::World& world) override {
    Pump();
    if (closed_) return;
    Draw(world);
    SDL_RenderPresent(win_.renderer);
  }

  // Takes the window's events: a quit closes it; with KeepInput the rest wait in `input`.
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) closed_ = true;
      if (keepInput_ && e.type != SDL_QUIT) input.push_back(e);
    }
  }
  void KeepInput() { keepInput_ = true; }
  bool closed() const { return closed_; }
  const desktop::WindowScale& scale() const { return scale_; }
  std::deque<SDL_Event> input;

  bool Shot(engine::World& world, const fs::path& file, std::string& error) override {
    if (closed_) return true;
    // Drawn again: after presenting, what the renderer holds is not promised to be the frame.
    Draw(world);
    if (!SavePng(win_.renderer, scale_.pixelWidth, scale_.pixelHeight, file, error)) return false;
    WriteWidgetRects(fs::path(file.string() + ".json"), frame_.ui, scale_.pixelWidth, scale_.pixelHeight);
    SDL_RenderPresent(win_.renderer);
    return true;
  }

 private:
  void Draw(engine::World& world) {
    desktop::BuildGameFrame(world, frame_);
    desktop::DrawGameFrame(frame_, nullptr, world, *drawer_, *texts_, ground_, scale_.pixelWidth,
                           scale_.pixelHeight, areas_);
  }

  std::optional<std::pair<int, int>> size_;
  Window win_;
  desktop::WindowScale scale_;
  // Made once the renderer exists and dropped before it (members go in reverse order).
  std::unique_ptr<desktop::ImageStore> images_;
  std::unique_ptr<desktop::TextCache> texts_;
  std::unique_ptr<desktop::FrameDrawer> drawer_;
  desktop::GameFrame frame_;
  desktop::GroundCache ground_;
  std::vector<SDL_Rect> areas_;
  bool closed_ = false;
  bool keepInput_ = false;
};

// A turn of the wheel: its notches (positive away from the player) and where the pointer was
// when it turned, in window points (SDL 2.26 puts that in the event).
struct WheelTurn {
  float notches = 0;
  int x = 0, y = 0;
};
WheelTurn WheelTurnOf(const SDL_MouseWheelEvent& wheel) {
  WheelTurn turn;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  turn.x = wheel.mouseX;
  turn.y = wheel.mouseY;
#else
  SDL_GetMouseState(&turn.x, &turn.y);
#endif
  turn.notches = wheel.preciseY * (wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
  return turn;
}

// A point of the window as a scenario's screen point, exact to the float.
std::string PointText(engine::Vector2 p) {
  return nlohmann::json(p.x).dump() + " " + nlohmann::json(p.y).dump();
}

// What a window event is in the scenario language (nothing for events it has no line for: the
// pointer moving with no button down, a key's release, a change of the window's size).
std::optional<std::string> LineOf(const SDL_Event& e, const desktop::WindowScale& scale, bool& touching,
                                  bool moreMotion) {
  const auto at = [&](int x, int y) {
    return PointText(scale.PointToScreen(static_cast<float>(x), static_cast<float>(y)));
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || touching) return std::nullopt;
      touching = true;
      return "touch down " + at(e.button.x, e.button.y);
    case SDL_MOUSEMOTION:
      // Motions that came together are one move to the last of them, in one frame.
      if (!touching || moreMotion) return std::nullopt;
      return "touch move " + at(e.motion.x, e.motion.y) + " over 0.01";
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !touching) return std::nullopt;
      touching = false;
      return std::string("touch up");
    case SDL_MOUSEWHEEL: {
      const WheelTurn turn = WheelTurnOf(e.wheel);
      if (turn.notches == 0) return std::nullopt;
      return "wheel " + nlohmann::json(turn.notches).dump() + " at " + at(turn.x, turn.y);
    }
    case SDL_KEYDOWN: {
      const engine::Key key = desktop::KeyFromSdl(e.key.keysym.sym);
      if (e.key.repeat != 0 || key == engine::Key::None) return std::nullopt;
      return std::string("key ") + engine::KeyName(key);
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) return std::string("pause");
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) return std::string("resume");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// `seabed --record FILE` in the window. The game plays as a scenario would, on the runner's
// clocks (starting at the machine's time) in frames of 1/60 s that keep up with real time, and
// every event of the window becomes a line that the runner plays at once and the recording
// keeps: the session is its recording, so playing that back does the same to the last byte. A
// mouse or a single finger is the one pointer (the scenario language has one).
int RunDesktopRecording(const AppOptions& options) {
  HostOptions host;
  HostOptionsFrom(options, host);
  const engine::Clock machine;
  host.utcStart = machine.UtcNow();
  host.localOffset = machine.localOffset();
  if (!options.seed) host.seed = std::random_device{}();
  SessionRecorder recorder(options.recordFile);
  if (!recorder.ok()) {
    std::cerr << "seabed: cannot write the recording " << options.recordFile.string() << "\n";
    return 1;
  }
  DesktopScenarioWindow window(options.windowSize);
  std::string error;
  // Opened first, so the recording's first lines hold the screen size.
  if (!window.Open(host, error)) {
    std::cerr << "seabed: " << error << "\n";
    return 1;
  }
  window.KeepInput();
  ScenarioRunner runner(Scenario{options.recordFile.string(), {}}, host, std::cout, std::cerr);
  runner.SetWindow(&window);
  runner.SetRecorder(&recorder);
  const auto play = [&](const std::string& line) {
    Scenario parsed;
    std::string problem;
    if (!ParseScenario(line, options.recordFile.string(), parsed, problem)) return false;
    parsed.steps[0].line = recorder.lines() + 1;
    return runner.Play(parsed.steps[0]);
  };
  if (!play("start")) return 1;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double played = 0;  // seconds of real time the game has had to catch up with, paused time left out
  bool touching = false, paused = false;
  while (!window.closed()) {
    window.Pump();
    if (!window.input.empty()) {
      const SDL_Event e = window.input.front();
      window.input.pop_front();
      const bool moreMotion =
          e.type == SDL_MOUSEMOTION && !window.input.empty() && window.input.front().type == SDL_MOUSEMOTION;
      if (std::optional<std::string> line = LineOf(e, window.scale(), touching, moreMotion)) {
        if (*line == "pause" || *line == "resume") {
          if (paused == (*line == "pause")) continue;
          paused = *line == "pause";
        }
        if (!play(*line)) return 1;
      }
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    if (!paused) played += std::min(kMaxFrameSeconds, static_cast<double>(now - last) / frequency);
    last = now;
    const int owed = static_cast<int>(played * 60) - runner.framesRun();
    if (owed > 0) {
      if (!play("frames " + std::to_string(owed))) return 1;
    } else {
      SDL_WaitEventTimeout(nullptr, paused ? 100 : 1000 / 60);
    }
  }
  // Closing the window is the app going away: paused first, then it quits.
  if (!paused && !play("pause")) return 1;
  return runner.Finish() ? 0 : 1;
}

}  // namespace

void SetDefaultGeneratedDir(std::filesystem::path dir) {
  GeneratedDirSlot() = std::move(dir);
}

int RunDesktop(const AppOptions& options) {
  if (!options.recordFile.empty()) return RunDesktopRecording(options);
  HostOptions host;
  std::string error;
  HostOptionsFrom(options, host);
  // A player's game: the machine's clocks, and a new random sequence each time unless asked.
  host.simulatedTime = false;
  if (!options.seed) host.seed = std::random_device{}();

  Window win;
  if (!StartVideo(error)) {
    std::cerr << "seabed: " << error << "\n";
    return 1;
  }
  engine::DataDirectory data(host.dataDir);
  desktop::WindowPlacementFile placementFile(data);
  const desktop::WindowPlacement place =
      desktop::PlaceWindow(placementFile.saved(), options.windowSize, UsableDisplays());
  if (!OpenWindow(win, place, error)) {
    std::cerr << "seabed: " << error << "\n";
    return 1;
  }
  PlacementKeeper placement(win.window, place);

  desktop::WindowScale scale;
  auto measureWindow = [&] { MeasureWindow(win, scale); };
  measureWindow();
  host.screen = std::make_pair(scale.pixelWidth, scale.pixelHeight);

  GameHost game(std::move(host));
  if (!game.Start(error)) {
    std::cerr << "seabed: " << error << "\n";
    return 1;
  }

  const fs::path contentDir = game.options().contentDir;
  const std::vector<fs::path> roots = PictureRoots(contentDir);
  desktop::ImageStore images(win.renderer, roots);
  desktop::TextCache texts(win.renderer, desktop::FontFiles::Find());
  if (!texts.usable()) engine::Log::Line("no font found (install fonts-dejavu-core); texts are not drawn");
  desktop::FrameDrawer drawer(win.renderer, images, texts);
  desktop::Sound sound(roots, ReadTones(contentDir), options.mute);

  ShotPlan shot;
  if (!options.screenshotFile.empty()) {
    shot.active = true;
    shot.clickAt = options.screenshotAfter;
    // With clicks the picture waits for the screens they open to finish their entrance.
    shot.wheelAt = options.screenshotAfter + (options.clickWidgets.empty() ? 0.0 : 1.0);
    const bool wheelOrKeys = !options.wheelWidget.empty() || !options.pressKeys.empty();
    shot.shootAt = shot.wheelAt + (wheelOrKeys ? 0.5 : 0.0);
    shot.clicked = options.clickWidgets.empty();
    shot.wheeled = !wheelOrKeys;
  }
  int exitCode = 0;
  desktop::FingerIds fingers;
  desktop::FramePacer pacer;
  // What was drawn last, and what this frame shows (compared, then swapped when it is drawn).
  desktop::GameFrame drawn, frame;
  desktop::GroundCache ground;
  std::vector<SDL_Rect> areas;  // the parts of the window drawn this frame (none: all of it)
  FrameStats stats;
  bool running = true;
  bool paused = false;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  auto seconds = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
  Uint64 last = SDL_GetPerformanceCounter();
  const double started = seconds();
  double statsFrom = started;
  bool statsCounting = false;

  auto setPaused = [&](bool value) {
    if (paused == value) return;
    paused = value;
    // Pausing lands every pickup in flight and keeps what the game would lose.
    game.world()->SetApplicationPaused(value);
    last = SDL_GetPerformanceCounter();
    pacer.Invalidate();
  };

  auto handle = [&](const SDL_Event& e) {
    engine::World& world = *game.world();
    auto& input = world.Get<engine::Input>();
    switch (e.type) {
      case SDL_QUIT:
        running = false;
        return;
      case SDL_WINDOWEVENT:
        placement.Heard(e.window);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          measureWindow();
          world.Get<engine::Screen>().Resize(scale.pixelWidth, scale.pixelHeight);
          game.options().screen = std::make_pair(scale.pixelWidth, scale.pixelHeight);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          setPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          setPaused(false);
        }
        // Uncovered, resized or shown again: what the window holds is drawn anew.
        pacer.Invalidate();
        return;
      case SDL_APP_WILLENTERBACKGROUND:
        setPaused(true);
        return;
      case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false);
        return;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          input.MouseMove(
              scale.PointToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          const engine::Vector2 at =
              scale.PointToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          if (e.type == SDL_MOUSEBUTTONDOWN) {
            input.MouseDown(at);
          } else {
            input.MouseUp(at);
          }
        }
        break;
      case SDL_MOUSEWHEEL: {
        const WheelTurn turn = WheelTurnOf(e.wheel);
        if (turn.notches != 0)
          input.MouseWheel(turn.notches,
                           scale.PointToScreen(static_cast<float>(turn.x), static_cast<float>(turn.y)));
        break;
      }
      case SDL_FINGERDOWN:
        input.FingerDown(fingers.Down(e.tfinger.fingerId), scale.FractionToScreen(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (int id = fingers.Find(e.tfinger.fingerId); id >= 0) {
          input.FingerMove(id, scale.FractionToScreen(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERUP:
        if (int id = fingers.Up(e.tfinger.fingerId); id >= 0) {
          input.FingerUp(id, scale.FractionToScreen(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat == 0) {
          const engine::Key key = desktop::KeyFromSdl(e.key.keysym.sym);
          if (key != engine::Key::None) input.KeyDown(key);
        }
        break;
      case SDL_KEYUP: {
        const engine::Key key = desktop::KeyFromSdl(e.key.keysym.sym);
        if (key != engine::Key::None) input.KeyUp(key);
        break;
      }
      default:
        return;
    }
    pacer.Input(seconds());  // the player's input: the game runs at its full rate
  };

  while (running) {
    // The events that came, then a rest until the next frame is due: the player's input ends the
    // rest at once (and makes the next frame due sooner).
    for (;;) {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        handle(e);
      const engine::World& world = *game.world();
      if (!running || paused || world.quitRequested) break;
      const int rate = world.clock.targetFrameRate > 0 ? world.clock.targetFrameRate : kFastestFrameRate;
      const double now = seconds();
      const double left = static_cast<double>(last) / frequency + pacer.Interval(now, rate) - now;
      if (left <= 0.0005) break;
      if (SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(std::ceil(left * 1000)))) == 1) handle(e);
    }
    engine::World& world = *game.world();
    if (!running || world.quitRequested) break;
    if (options.frameStatsSeconds > 0) {
      // The first third (the start, the camera's glide to its opening view) is not counted.
      const double ran = seconds() - started;
      if (!statsCounting && ran >= options.frameStatsSeconds / 3) {
        stats = FrameStats{};
        statsCounting = true;
        statsFrom = seconds();
      }
      if (ran >= options.frameStatsSeconds) {
        stats.Print(seconds() - statsFrom, std::cout);
        break;
      }
    }
    if (paused) {
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }

    const Uint64 frameStart = SDL_GetPerformanceCounter();
    const double dt = std::min(kMaxFrameSeconds, static_cast<double>(frameStart - last) / frequency);
    last = frameStart;
    game.RunFrame(dt);
    if (world.quitRequested) break;
    sound.Update(world.Get<engine::AudioOutput>(), world.Get<engine::AudioLibrary>(),
                 world.Get<engine::AudioMix>());
    const Uint64 stepped = SDL_GetPerformanceCounter();

    const double played = world.clock.time;
    // The screenshot is of this very frame: it is drawn whatever changed.
    const bool shootNow = shot.active && shot.clicked && shot.wheeled && played >= shot.shootAt;
    if (shootNow) pacer.Invalidate();
    desktop::BuildGameFrame(world, frame);
    // After an uncovering or a resize the window's pixels are not what was drawn last.
    const bool whole = pacer.invalid();
    const bool draw = pacer.Decide(seconds(), desktop::FrameDrift(drawn, frame), world.tweens.AnyMoving());
    const Uint64 listed = SDL_GetPerformanceCounter();
    if (draw) {
      desktop::DrawGameFrame(frame, whole ? nullptr : &drawn, world, drawer, texts, ground, scale.pixelWidth,
                             scale.pixelHeight, areas);
      std::swap(drawn, frame);
    }
    const Uint64 painted = SDL_GetPerformanceCounter();

    if (shot.active) {
      if (!shot.clicked && played >= shot.clickAt) {
        shot.clicked = true;
        for (const std::string& path : options.clickWidgets) {
          if (!ClickWidget(world, path, scale, SDL_GetWindowID(win.window), error)) {
            std::cerr << "seabed: " << error << "\n";
            exitCode = 1;
            running = false;
          }
        }
      } else if (shot.clicked && !shot.wheeled && played >= shot.wheelAt) {
        shot.wheeled = true;
        if (!options.wheelWidget.empty() && !WheelOverWidget(world, options.wheelWidget, kShotWheelNotches,
                                                             scale, SDL_GetWindowID(win.window), error)) {
          std::cerr << "seabed: " << error << "\n";
          exitCode = 1;
          running = false;
        }
        for (const std::string& key : options.pressKeys)
          PressKey(key, SDL_GetWindowID(win.window));
      } else if (shootNow) {
        if (SavePng(win.renderer, scale.pixelWidth, scale.pixelHeight, options.screenshotFile, error)) {
          WriteWidgetRects(fs::path(options.screenshotFile.string() + ".json"), drawn.ui, scale.pixelWidth,
                           scale.pixelHeight);
          std::cout << "seabed: screenshot " << options.screenshotFile.string() << " after " << played
                    << " s of play\n";
        } else {
          std::cerr << "seabed: cannot save the screenshot: " << error << "\n";
          exitCode = 1;
        }
        running = false;
      }
    }
    if (draw) Show(win, areas);
    const Uint64 shown = SDL_GetPerformanceCounter();
    auto span = [&](Uint64 from, Uint64 to) { return static_cast<double>(to - from) / frequency; };
    stats.Add(draw, span(frameStart, stepped), span(stepped, listed), span(listed, painted),
              span(painted, shown));
  }

  // Closing the window is the app going away: paused first (pickups in flight land and are
  // saved), then it quits.
  if (engine::World* world = game.world()) world->SetApplicationPaused(true);
  game.Stop();
  placementFile.Save(placement.Closing());
  return exitCode;
}

int RunDesktopScenario(const AppOptions& options, std::ostream& out, std::ostream& err) {
  HostOptions host;
  HostOptionsFrom(options, host);
  // The scenario's clocks, input and seed, as headless; the sound stays off.
  DesktopScenarioWindow window(options.windowSize);
  std::optional<SessionRecorder> recorder;
  if (!options.recordFile.empty()) recorder.emplace(options.recordFile);
  if (recorder && !recorder->ok()) {
    err << "seabed: cannot write the recording " << options.recordFile.string() << "\n";
    return 1;
  }
  return RunScenarioFile(options.scenarioFile, std::move(host), out, err, &window,
                         recorder ? &*recorder : nullptr);
}
