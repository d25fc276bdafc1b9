#include "app/monkey.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/extensions.h"
#include "app/headless.h"
#include "app/invariants.h"
#include "app/monkey_coverage.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "app/session_recorder.h"
#include "platform/camera.h"
#include "platform/data_dir.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/world.h"
#include "production/farming_ui.h"
#include "production/farmland.h"
#include "shop/store_ui.h"
#include "tutorial/dialogue.h"
#include "tutorial/tutorial_gate.h"
#include "tutorial/tutorial_manager.h"
#include "ui/drop_ui.h"
#include "ui/ui_controller.h"
#include "world/building_system.h"
#include "world/building_ui.h"
#include "world/camera_controller.h"
#include "world/construction_ui.h"
#include "world/drag_controller.h"
#include "world/placeable_object.h"
#include "world/placement_controller.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what is in use (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// The heap in use now (what the sanitizer's allocator or glibc's counts), in bytes.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

size_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

// A word of the language: bare when it can be, quoted otherwise.
std::string Word(const std::string& text) {
  const bool bare = !text.empty() && text.find_first_of(" \t\"#.") == std::string::npos;
  return bare ? text : nlohmann::json(text).dump();
}

// Lines the game logs in play that tell of no fault: a save refused because the app was killed
// on its way, a spend the balance did not cover, an obstacle with no room to appear, what a
// player did.
bool ExpectedLogLine(const std::string& line) {
  static const char* const kExpected[] = {
      "writes are cut off",       // a save the kill cut off
      "its changes are dropped",  // DataDirectory: the kill cut the disk off
      "was refused",
      "Not enough to buy",
      "no free cell for an obstacle",  // the ground is full; the spawner tries again later
      // What the game tells of a player's doing: a creature come, a daily reward claimed, a
      // creature refused until the last one's chest is opened.
      "Creature Spawned",
      "gold claimed",
      "Daily tasks reward:",
      "open the chest before buying another creature",
  };
  for (const char* text : kExpected) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The closed game may leave a little more behind as the run goes on (the log's last lines, the
// steps kept); more than this is memory the game does not give back.
constexpr size_t kHeapGrowthAllowed = size_t{4} << 20;
// Steps kept alive for the runner (it points at the line of a kill it waits for).
constexpr size_t kStepsKept = 64;
// The share of steps in which the player does something useful that is in reach (puts down the
// building it holds, collects, buys) before it plays at random.
constexpr int kPurposefulPercent = 30;
// While the tutorial runs (it lets little else happen) the player mostly does as it says.
constexpr int kTutorialPercent = 60;
// A building held is what a player is busy with until it stands (or the player gives it up).
constexpr int kHoldingPercent = 75;

class Monkey {
 public:
  Monkey(const AppOptions& options, std::ostream& out, std::ostream& err)
      : seed_(*options.monkeySeed),
        days_(options.days),
        out_(out),
        err_(err),
        random_(*options.monkeySeed),
        recording_(options.recordFile.empty() ? DefaultRecording(options) : options.recordFile),
        recorder_(recording_) {
    HostOptionsFrom(options, host_);
    host_.seed = seed_;
    utcNow_ = host_.utcStart;
  }

  int Run() {
    if (!recorder_.ok()) {
      err_ << "seabed: cannot write the recording " << recording_ << "\n";
      return 1;
    }
    engine::Log::ClearRecent();
    engine::Log::SetSink([this](const std::string& line) {
      if (!ExpectedLogLine(line) && logFault_.empty()) logFault_ = line;
    });
    runner_ = std::make_unique<ScenarioRunner>(Scenario{recording_.string(), {}}, host_, out_, err_);
    runner_->SetRecorder(&recorder_);
    const auto began = std::chrono::steady_clock::now();
    const int code = Play();
    engine::Log::SetSink(nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    out_ << "monkey " << seed_ << ": " << (code == 0 ? "no fault" : "FAULT") << " after " << steps_
         << " steps, " << SimulatedDays() << " simulated days, " << frames() << " frames, " << restarts_
         << " restarts, " << kills_ << " kills (" << cutKills_ << " in a save), " << seconds
         << " s; peak memory " << PeakResidentBytes() / (1 << 20) << " MB, closed-game heap "
         << firstClosedHeap_ / 1024 << " KB first, " << lastClosedHeap_ / 1024 << " KB last; recording "
         << recording_.string() << "\n";
    coverage_.Print(out_);
    return code;
  }

 private:
  static std::filesystem::path DefaultRecording(const AppOptions& options) {
    const std::filesystem::path dir = options.dataDir ? *options.dataDir : std::filesystem::path(".");
    return dir.parent_path() / ("monkey-" + std::to_string(*options.monkeySeed) + ".scn");
  }

  int frames() const { return runner_->framesRun(); }
  engine::World* world() { return runner_->host() ? runner_->host()->world() : nullptr; }

  double SimulatedDays() const {
    return static_cast<double>((utcNow_ - host_.utcStart).Ticks()) / engine::TimeSpan::TicksPerDay;
  }

  int Play() {
    // Set-up: the seed and the clocks are the recording's first lines.
    if (!Do("start")) return Fault();
    while (SimulatedDays() < days_) {
      if (!Do(NextLine())) return Fault();
      if (!Check()) return Fault();
    }
    // A kill still waiting for a write gets the writes of a pause and of a day passing.
    for (int i = 0; i < 40 && KillPending(); ++i) {
      const char* line = paused_ ? (i % 2 ? "resume" : "clock +1d") : (i % 2 ? "pause" : "wait 2");
      if (!Do(line)) return Fault();
      if (std::string(line) == "pause") paused_ = true;
      if (std::string(line) == "resume") paused_ = false;
    }
    if (KillPending() && !Do("restart")) return Fault();
    if (world() && !Check()) return Fault();
    if (!runner_->Finish()) return Fault();
    return 0;
  }

  bool KillPending() const { return runner_->host() && runner_->host()->killPending(); }

  // Parses and plays one line; it is numbered as its line of the recording.
  bool Do(const std::string& text) {
    Scenario parsed;
    std::string error;
    if (!ParseScenario(text, recording_.string(), parsed, error) || parsed.steps.size() != 1) {
      err_ << "seabed: the monkey made a line the language does not read: " << text << "\n" << error << "\n";
      return false;
    }
    ++steps_;
    lastLine_ = text;
    if (text == "restart" || text == "kill" || text.rfind("kill after", 0) == 0) paused_ = false;
    steps.push_back(std::move(parsed.steps[0]));
    Step& step = steps.back();
    step.line = recorder_.lines() + 1;
    if (step.kind == Step::Kind::Kill && step.count > 0) kill_ = std::make_unique<Step>(step);
    const engine::World* before = world();
    const bool ok = runner_->Play(step.kind == Step::Kind::Kill && step.count > 0 ? *kill_ : step);
    while (steps.size() > kStepsKept)
      steps.pop_front();
    if (runner_->host()) utcNow_ = world() ? world()->clock.UtcNow() : runner_->host()->options().utcStart;
    if (step.kind == Step::Kind::Restart) NoteRestart();
    if (world() != before || step.kind == Step::Kind::Restart || step.kind == Step::Kind::Start)
      coverage_.NewGame();
    return ok;
  }

  void NoteRestart() {
    ++restarts_;
    const size_t heap = HeapInUse();
    if (!firstClosedHeap_) firstClosedHeap_ = heap;
    lastClosedHeap_ = heap;
    // The first restarts fill caches that live for the run; the heap is measured from the third.
    if (restarts_ == 3) baselineHeap_ = heap;
    if (baselineHeap_ && heap > baselineHeap_ + kHeapGrowthAllowed && memoryFault_.empty()) {
      memoryFault_ = "the closed game holds " + std::to_string(heap / 1024) + " KB of heap, " +
                     std::to_string((heap - baselineHeap_) / 1024) + " KB more than at the third restart";
    }
  }

  // The invariants after a step; a broken one is a fault, and the recording ends with the line
  // that fails on it.
  bool Check() {
    if (!memoryFault_.empty()) {
      fault_ = memoryFault_;
      return false;
    }
    if (!logFault_.empty()) {
      fault_ = "the log says: " + logFault_;
      recorder_.Line("expect no log " + nlohmann::json(logFault_).dump());
      return false;
    }
    engine::World* w = world();
    if (!w) return true;
    coverage_.Look(*w);
    const std::vector<std::string> broken = BrokenInvariants(*w);
    if (broken.empty()) return true;
    fault_.clear();
    for (const std::string& b : broken)
      fault_ += (fault_.empty() ? "" : "; ") + b;
    recorder_.Line("expect invariants all == []");
    return false;
  }

  int Fault() {
    err_ << "monkey " << seed_ << ": FAULT at step " << steps_ << " (line " << recorder_.lines()
         << " of the recording)";
    if (!fault_.empty()) err_ << ": " << fault_;
    err_ << "\n  replay: seabed --headless --scenario " << recording_.string() << " --data-dir DIR --fresh"
         << (host_.skipTutorial ? " --skip-tutorial" : "") << "\n";
    return 1;
  }

  // What a player could do next, as a line of the language.
  std::string NextLine() {
    engine::World* w = world();
    // Closed by a kill the player opens it again; closed by a restart it opens at once.
    if (!w) {
      planned_.clear();
      return lastLine_ == "restart" ? "start" : "restart";
    }
    // The rest of a gesture begun in an earlier line.
    if (!planned_.empty()) {
      std::string line = std::move(planned_.front());
      planned_.pop_front();
      return line;
    }
    // In the background time passes, and then the player comes back.
    if (paused_) return random_.Range(0, 2) ? (paused_ = false, "resume") : "clock " + ClockMove();
    const int purpose = Held(*w) ? kHoldingPercent : Tutorial(*w) ? kTutorialPercent : kPurposefulPercent;
    if (random_.Range(0, 100) < purpose) {
      if (std::string line = Purposeful(*w); !line.empty()) return line;
    }
    const int roll = random_.Range(0, 1000);
    if (roll < 330) {
      if (std::string line = TapWidget(*w); !line.empty()) return line;
    } else if (roll < 480) {
      if (std::string line = TouchObject(*w); !line.empty()) return line;
    } else if (roll < 540) {
      if (std::string line = DragScroll(*w); !line.empty()) return line;
    } else if (roll < 600) {
      return "drag " + Point(*w) + " to " + Point(*w) + " over " + Seconds(0.1, 0.6);
    } else if (roll < 620) {
      return "tap " + Point(*w);
    } else if (roll < 650) {
      static const char* const kKeys[] = {"Space", "R",  "Escape", "Return", "Tab",   "Backspace", "Left",
                                          "Right", "Up", "Down",   "Plus",   "Minus", "M",         "F1"};
      return std::string("key ") + kKeys[random_.Range(0, static_cast<int>(std::size(kKeys)))];
    } else if (roll < 670) {
      return "wheel " + std::to_string(random_.Range(-3, 4)) + " at " + Point(*w);
    } else if (roll < 790) {
      return "wait " + Seconds(0.2, 6);
    } else if (roll < 910) {
      return "clock " + ClockMove();
    } else if (roll < 950) {
      paused_ = true;
      return "pause";
    }
    if (roll < 950) return "wait " + Seconds(0.2, 2);  // nothing of that kind in reach
    if (!KillPending()) {
      if (roll < 970) return "restart";
      if (roll < 980) return (++kills_, "kill");
      ++kills_;
      ++cutKills_;
      return "kill after " + std::to_string(random_.Range(1, 9)) + " writes";
    }
    return "wait " + Seconds(0.2, 2);
  }

  std::string Seconds(double from, double to) {
    const double s = from + (to - from) * random_.Value();
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
  }

  // Minutes mostly, hours often, a day or two now and then.
  std::string ClockMove() {
    const int roll = random_.Range(0, 100);
    if (roll < 70) return "+" + std::to_string(random_.Range(1, 60)) + "m";
    if (roll < 97) return "+" + std::to_string(random_.Range(1, 7)) + "h";
    return "+" + std::to_string(random_.Range(1, 3)) + "d";
  }

  std::string Point(engine::World& w) {
    const auto& screen = w.Get<engine::Screen>();
    return std::to_string(random_.Range(0, screen.width)) + " " +
           std::to_string(random_.Range(0, screen.height));
  }

  static bool OnScreen(engine::World& w, engine::Vector2 p) {
    const auto& screen = w.Get<engine::Screen>();
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(screen.width) &&
           p.y < static_cast<float>(screen.height);
  }

  template <class T>
  T* Pick(const std::vector<T*>& from) {
    return from.empty() ? nullptr
                        : from[static_cast<size_t>(random_.Range(0, static_cast<int>(from.size())))];
  }

  // Whether a line can name the object: its path leads to it and not to a namesake before it.
  static bool Named(engine::World& w, const engine::GameObject& object) {
    return w.FindObject(object.Path()) == &object;
  }

  static bool Reachable(engine::World& w, const engine::GameObject& object) {
    if (!Named(w, object)) return false;
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::Rect r = rect->GetScreenRect();
    return r.width > 0 && r.height > 0 && OnScreen(w, r.center());
  }

  // Whether a tap at the middle of the widget reaches it, rather than a panel above it.
  static bool OnTop(engine::World& w, const engine::GameObject& widget) {
    const engine::Rect r = widget.GetComponent<engine::RectTransform>()->GetScreenRect();
    for (const engine::GameObject* hit = w.Get<engine::EventSystem>().Raycast(r.center()); hit;
         hit = hit->parent()) {
      if (hit == &widget) return true;
    }
    return false;
  }

  // The buttons that are active, can be pressed and have their middle on the screen, and of
  // those the ones no panel covers, as a player sees them.
  void ScanButtons(engine::World& w, std::vector<engine::GameObject*>& buttons,
                   std::vector<engine::GameObject*>& seen) {
    for (engine::Button* b : w.FindObjectsOfType<engine::Button>()) {
      if (!b->IsInteractable() || !Reachable(w, *b->gameObject)) continue;
      buttons.push_back(b->gameObject);
      if (OnTop(w, *b->gameObject)) seen.push_back(b->gameObject);
    }
  }

  // A button, mostly one that no panel covers, and often one that has just come up (the panel
  // a tap opened, the tick under a building being placed), as a player follows what happens.
  std::string TapWidget(engine::World& w) {
    std::vector<engine::GameObject*> buttons, seen, fresh;
    ScanButtons(w, buttons, seen);
    std::set<std::string> shown;
    for (engine::GameObject* b : seen) {
      std::string path = b->Path();
      if (!shownBefore_.count(path)) fresh.push_back(b);
      shown.insert(std::move(path));
    }
    shownBefore_ = std::move(shown);
    const int roll = random_.Range(0, 10);
    engine::GameObject* button = Pick(!fresh.empty() && roll < 6  ? fresh
                                      : !seen.empty() && roll < 9 ? seen
                                                                  : buttons);
    if (!button) return {};
    return "tap @" + Word(button->Path());
  }

  // What a player who wants to get on does next, when there is such a thing in reach: follows
  // the tutorial (reads on through its dialogue, touches what it points at), puts the building
  // it holds down on free ground, collects what a building has ready (the signs over the town's
  // buildings are their buttons), drags a seed or a tool of the farming panel onto a farm, or
  // buys a building in the shop. Nothing: the monkey plays at random.
  std::string Purposeful(engine::World& w) {
    if (PlaceableObject* held = Held(w)) {
      // The shop that made the ghost may still be closing over it.
      std::string line = PutDown(w, *held);
      return line.empty() ? "wait " + Seconds(0.3, 1) : line;
    }
    std::vector<engine::GameObject*> buttons, seen;
    ScanButtons(w, buttons, seen);
    if (std::string line = FollowTutorial(w, seen); !line.empty()) return line;
    const UIController* ui = UIController::Of(w);
    const engine::GameObject* screens = ui ? ui->gameObject : nullptr;
    std::vector<engine::GameObject*> signs, buy, shop;
    const StoreUI* store = ui ? ui->Screen<StoreUI>() : nullptr;
    for (engine::GameObject* b : seen) {
      if (!screens || !Under(*b, *screens))
        signs.push_back(b);
      else if (store && store->isShow() && b->name == "BuyBtn" && Under(*b, *store->gameObject))
        buy.push_back(b);
      else if (b->name == "StoreBtn")
        shop.push_back(b);
    }
    const int roll = random_.Range(0, 10);
    if (roll < 3) {
      if (std::string line = DragSeed(w); !line.empty()) return line;
    }
    engine::GameObject* pick = Pick(roll < 7 && !signs.empty() ? signs : !buy.empty() ? buy : shop);
    return pick ? "tap @" + Word(pick->Path()) : std::string();
  }

  // While the tutorial runs: a tap reads on through its dialogue; otherwise a button (or a
  // world object) its step names is touched, as the tutorial's hand asks. The steps are read
  // from the running tutorial, so a longer tutorial is followed just the same.
  std::string FollowTutorial(engine::World& w, const std::vector<engine::GameObject*>& seen) {
    const TutorialManager* tutorial = Tutorial(w);
    if (!tutorial || random_.Range(0, 10) >= 9) return {};
    const DialogueManager* dialogues = tutorial->dialogueManager.get();
    if (const Dialogue* dialogue = dialogues ? dialogues->GetDialogue() : nullptr;
        dialogue && dialogue->Showing) {
      // A tap while the text types shows it whole, and the tap right after is not yet "next".
      if (dialogue->Writing && random_.Range(0, 2)) return "wait " + Seconds(0.3, 1.5);
      const auto& screen = w.Get<engine::Screen>();
      return "tap " + std::to_string(screen.width / 2) + " " + std::to_string(screen.height / 2);
    }
    const std::string& focus = tutorial->FocusObjectName;
    // Between its steps (the opening view, a step moving on) the player waits for the next.
    if (focus.empty()) return "wait " + Seconds(0.3, 1.5);
    // A farming step: the seed or the tool goes onto the farms once their panel is up.
    if (random_.Range(0, 10) < 7) {
      if (std::string line = DragSeed(w); !line.empty()) return line;
    }
    std::vector<engine::GameObject*> named;
    for (engine::GameObject* b : seen) {
      // The button, or the entry or building it belongs to, bears the name (the shop entry's
      // buy button, the sign over a site).
      const engine::GameObject* at = b;
      for (int up = 0; at && up < 3; ++up, at = at->parent()) {
        if (TutorialGate::Names(at->name, focus)) {
          named.push_back(b);
          break;
        }
      }
    }
    if (engine::GameObject* pick = Pick(named)) return "tap @" + Word(pick->Path());
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    std::vector<engine::GameObject*> objects;
    for (engine::BoxCollider* c : w.FindObjectsOfType<engine::BoxCollider>()) {
      const engine::Vector3 p = camera->WorldToScreenPoint(c->gameObject->transform.position());
      if (TutorialGate::Names(c->gameObject->name, focus) && OnScreen(w, {p.x, p.y}) &&
          Named(w, *c->gameObject))
        objects.push_back(c->gameObject);
    }
    if (engine::GameObject* pick = Pick(objects)) return "tap object " + Word(pick->Path());
    return {};
  }

  static const TutorialManager* Tutorial(engine::World& w) {
    const TutorialManager* tutorial = w.FindObjectOfType<TutorialManager>();
    return tutorial && tutorial->data && !tutorial->Finished() ? tutorial : nullptr;
  }

  // A seed or a tool of the farming panel, dragged over one to three farms in view (every farm
  // it passes over is planted or harvested): a touch down on the icon, a move over each farm, a
  // touch up, played as the next lines.
  std::string DragSeed(engine::World& w) {
    const UIController* ui = UIController::Of(w);
    const FarmingUI* farming = ui ? ui->Screen<FarmingUI>() : nullptr;
    if (!farming || !farming->isShowingPanel()) return {};
    std::vector<engine::GameObject*> icons;
    for (const auto& refs : {farming->plants, farming->tools}) {
      for (const engine::Ref<DropUI>& icon : refs) {
        if (icon && icon->gameObject->activeInHierarchy() && Reachable(w, *icon->gameObject) &&
            OnTop(w, *icon->gameObject))
          icons.push_back(icon->gameObject);
      }
    }
    engine::Camera* camera = engine::Camera::main();
    std::vector<engine::Vector2> farms;
    for (Farmland* farm : camera ? w.FindObjectsOfType<Farmland>() : std::vector<Farmland*>()) {
      const engine::Vector3 p = camera->WorldToScreenPoint(farm->gameObject->transform.position());
      if (OnScreen(w, {p.x, p.y})) farms.push_back({std::round(p.x), std::round(p.y)});
    }
    engine::GameObject* icon = Pick(icons);
    if (!icon || farms.empty()) return {};
    for (int n = random_.Range(1, 4); n > 0; --n) {
      const engine::Vector2 farm =
          farms[static_cast<size_t>(random_.Range(0, static_cast<int>(farms.size())))];
      planned_.push_back("touch move " + std::to_string(static_cast<int>(farm.x)) + " " +
                         std::to_string(static_cast<int>(farm.y)) + " over " + Seconds(0.3, 0.6));
    }
    planned_.push_back("touch up");
    return "touch down @" + Word(icon->Path());
  }

  static bool Under(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* at = &object; at; at = at->parent()) {
      if (at == &root) return true;
    }
    return false;
  }

  // The building the player holds in edit mode (a ghost from the shop or one being moved).
  static PlaceableObject* Held(engine::World& w) {
    const DragController* drag = w.Service<DragController>();
    PlaceableObject* held = drag ? drag->selectedObj.get() : nullptr;
    return held && held->Editing && Named(w, *held->gameObject) ? held : nullptr;
  }

  // The tick that puts the held building down, when it shows and may be pressed.
  static engine::GameObject* PutDownButton(engine::World& w) {
    const UIController* ui = UIController::Of(w);
    if (!ui) return nullptr;
    engine::Button* button = nullptr;
    if (const auto* placing = ui->Screen<ConstructionUI>(); placing && placing->isShow())
      button = placing->placeBtn.get();
    else if (const auto* moving = ui->Screen<BuildingUI>(); moving && moving->isShow())
      button = moving->releaseBtn.get();
    if (!button || !button->gameObject->activeInHierarchy() || !button->IsInteractable() ||
        !Reachable(w, *button->gameObject) || !OnTop(w, *button->gameObject))
      return nullptr;
    return button->gameObject;
  }

  // On free ground the tick is pressed; elsewhere the building is dragged to free ground in view.
  std::string PutDown(engine::World& w, PlaceableObject& held) {
    if (!held.notRelease && random_.Range(0, 10) < 8) {
      if (engine::GameObject* tick = PutDownButton(w)) return "tap @" + Word(tick->Path());
    }
    return DragToFreeGround(w, held);
  }

  // A drag that starts on the held building and ends where it would stand on free cells, found
  // as the placement controller will see the drag: the offset of the first touch to the
  // building, the ground under the last one, snapped to the grid. The drag stays clear of the
  // screen's edges, where the camera follows the finger.
  std::string DragToFreeGround(engine::World& w, PlaceableObject& held) {
    engine::Camera* camera = engine::Camera::main();
    const auto* placement = w.FindObjectOfType<PlacementController>();
    const BuildingSystem* grid = w.Service<BuildingSystem>();
    const CameraController* rig = w.Service<CameraController>();
    if (!camera || !placement || !grid) return {};
    const auto& screen = w.Get<engine::Screen>();
    const float margin = std::max(rig ? rig->boundary + 20 : 70.0f, 0.12f * static_cast<float>(screen.width));
    const auto inside = [&](engine::Vector2 p) {
      return p.x >= margin && p.y >= margin && p.x < static_cast<float>(screen.width) - margin &&
             p.y < static_cast<float>(screen.height) - margin;
    };
    const engine::Vector3 origin = held.transform().position();
    const engine::Vector3 middle = camera->WorldToScreenPoint(origin);
    const auto& physics = w.Get<engine::Physics>();
    const auto& events = w.Get<engine::EventSystem>();
    // The finger goes down on the building where nothing stands in front of it (it often comes
    // up on another building) and no widget covers it.
    engine::Vector2 from{};
    std::optional<engine::Vector3> ground;
    for (int attempt = 0; attempt < 20 && !ground; ++attempt) {
      from = {std::round(middle.x) + static_cast<float>(random_.Range(-120, 121)),
              std::round(middle.y) + static_cast<float>(random_.Range(-120, 121))};
      if (!inside(from) || events.Raycast(from)) continue;
      const engine::Ray ray = camera->ScreenPointToRay(from);
      const auto grip = physics.Raycast(ray, engine::Physics::kInfinity, placement->objectMask);
      const auto under = physics.Raycast(ray);
      if (grip && grip->gameObject == held.gameObject && under) ground = under->point;
    }
    if (!ground) return {};
    const engine::Vector3 offset = origin - *ground;
    const engine::Vector3 corner = held.GetStartPosition();
    for (int attempt = 0; attempt < 40; ++attempt) {
      const engine::Vector2 to{static_cast<float>(random_.Range(0, screen.width)),
                               static_cast<float>(random_.Range(0, screen.height))};
      if (!inside(to) || events.Raycast(to)) continue;
      const engine::Ray ray = camera->ScreenPointToRay(to);
      const auto under = physics.Raycast(ray);
      if (!under || !physics.Raycast(ray, engine::Physics::kInfinity, placement->mask)) continue;
      const engine::Vector3 at = grid->SnapCoordinateToGrid(under->point + offset);
      if (!grid->CanBePlaced(corner + (at - origin), held.Size)) continue;
      return "drag " + std::to_string(static_cast<int>(from.x)) + " " +
             std::to_string(static_cast<int>(from.y)) + " to " + std::to_string(static_cast<int>(to.x)) +
             " " + std::to_string(static_cast<int>(to.y)) + " over " + Seconds(0.3, 0.8);
    }
    return {};
  }

  // A scroll list on the screen, dragged a little up, down or sideways.
  std::string DragScroll(engine::World& w) {
    std::vector<engine::GameObject*> lists;
    for (engine::ScrollRect* s : w.FindObjectsOfType<engine::ScrollRect>()) {
      if (Reachable(w, *s->gameObject)) lists.push_back(s->gameObject);
    }
    engine::GameObject* list = Pick(lists);
    if (!list) return {};
    return "drag @" + Word(list->Path()) + " to " + Point(w) + " over " + Seconds(0.1, 0.5);
  }

  // Something of the world in view (a building, a field, a creature): tapped, held or dragged.
  std::string TouchObject(engine::World& w) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    // A building being placed or moved is what a player drags about until its tick lights up.
    std::vector<engine::GameObject*> held;
    for (PlaceableObject* p : w.FindObjectsOfType<PlaceableObject>()) {
      const engine::Vector3 at = camera->WorldToScreenPoint(p->transform().position());
      if (p->Editing && OnScreen(w, {at.x, at.y}) && Named(w, *p->gameObject)) held.push_back(p->gameObject);
    }
    if (engine::GameObject* object = Pick(held); object && random_.Range(0, 10) < 7)
      return "drag object " + Word(object->Path()) + " to " + Point(w) + " over " + Seconds(0.2, 1);
    std::vector<engine::GameObject*> objects;
    for (engine::BoxCollider* c : w.FindObjectsOfType<engine::BoxCollider>()) {
      const engine::Vector3 p = camera->WorldToScreenPoint(c->gameObject->transform.position());
      if (OnScreen(w, {p.x, p.y}) && Named(w, *c->gameObject)) objects.push_back(c->gameObject);
    }
    engine::GameObject* object = Pick(objects);
    if (!object) return {};
    const std::string target = "object " + Word(object->Path());
    const int roll = random_.Range(0, 10);
    if (roll < 6) return "tap " + target;
    if (roll < 8) return "press " + target + " for " + Seconds(0.3, 2);
    return "drag " + target + " to " + Point(w) + " over " + Seconds(0.2, 1);
  }

  uint64_t seed_;
  double days_;
  std::ostream& out_;
  std::ostream& err_;
  engine::Random random_;
  std::filesystem::path recording_;
  SessionRecorder recorder_;
  HostOptions host_;
  std::unique_ptr<ScenarioRunner> runner_;
  std::deque<Step> steps;
  std::unique_ptr<Step> kill_;  // the last `kill after N writes`, which the runner may wait on
  engine::DateTime utcNow_ = host_.utcStart;
  int steps_ = 0;
  int restarts_ = 0;
  int kills_ = 0;
  int cutKills_ = 0;
  bool paused_ = false;
  std::string lastLine_;
  std::deque<std::string> planned_;    // the next lines of a gesture of several (a seed's drag)
  std::set<std::string> shownBefore_;  // the buttons on top when the monkey last looked
  size_t firstClosedHeap_ = 0;
  size_t lastClosedHeap_ = 0;
  size_t baselineHeap_ = 0;
  std::string logFault_;
  std::string memoryFault_;
  std::string fault_;
  MonkeyCoverage coverage_;
};

}  // namespace

int RunMonkey(const AppOptions& options, std::ostream& out, std::ostream& err) {
  RegisterScenarioExtensions();
  return Monkey(options, out, err).Run();
}
