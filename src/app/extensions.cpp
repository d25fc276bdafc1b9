#include "app/extensions.h"

#include <cstdio>
#include "app/expectations.h"
#include "app/invariants.h"
#include "app/record_source.h"

#include "platform/camera.h"
#include "platform/data_dir.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/world.h"

namespace {
// The world's clocks, to the second: utc and local as ISO times, the local date, the game
// clock's seconds and the frame count.
std::optional<nlohmann::json> ClockValue(engine::World& world, const std::string& path) {
  const auto rounded = [](engine::DateTime t) {
    const int64_t half = engine::TimeSpan::TicksPerSecond / 2;
    return engine::DateTime(t.Ticks() + half - (t.Ticks() + half) % engine::TimeSpan::TicksPerSecond,
                            t.Kind());
  };
  if (path == "utc") return rounded(world.clock.UtcNow()).ToString();
  if (path == "local") return rounded(world.clock.LocalNow()).ToString();
  if (path == "date") return world.clock.Today().ToString();
  if (path == "time") return world.clock.time;
  if (path == "frame") return world.clock.frameCount;
  return std::nullopt;
}

// What a tap at a screen point would hit in the world: the path of the nearest collider under
// it through the main camera, or null. "pointer" is where the pointer is now; "X,Y" a point.
std::optional<nlohmann::json> HitValue(engine::World& world, const std::string& path) {
  engine::Vector2 screen;
  if (path == "pointer") {
    screen = world.Get<engine::Input>().pointerPosition();
  } else {
    float x = 0, y = 0;
    char tail = 0;
    if (std::sscanf(path.c_str(), "%f,%f%c", &x, &y, &tail) != 2) return std::nullopt;
    screen = {x, y};
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  auto hit = world.Get<engine::Physics>().Raycast(camera->ScreenPointToRay(screen));
  if (!hit) return nlohmann::json(nullptr);
  return hit->gameObject->Path();
}
}  // namespace

void RegisterScenarioExtensions() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterExpectationSource("clock", ClockValue);
  RegisterExpectationSource("hit", HitValue);
  RegisterDataExpectationSource("record", [](const engine::DataDirectory& data, const std::string& path) {
    return RecordValue(data, path);
  });
  RegisterInvariantsSource();
  // Sources of values beyond the scene's objects register here.
}
