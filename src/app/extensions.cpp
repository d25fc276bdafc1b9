#include "app/extensions.h"

#include "app/expectations.h"
#include "platform/world.h"

namespace {
// The world's clocks, to the second: utc and local as ISO times, the local date, the game
// clock's seconds and the frame count.
std::optional<nlohmann::json> ClockValue(engine::World& world, const std::string& path) {
  const auto rounded = [](engine::DateTime t) {
    const int64_t half = engine::TimeSpan::TicksPerSecond / 2;
    return engine::DateTime(t.Ticks() + half - (t.Ticks() + half) % engine::TimeSpan::TicksPerSecond, t.Kind());
  };
  if (path == "utc") return rounded(world.clock.UtcNow()).ToString();
  if (path == "local") return rounded(world.clock.LocalNow()).ToString();
  if (path == "date") return world.clock.Today().ToString();
  if (path == "time") return world.clock.time;
  if (path == "frame") return world.clock.frameCount;
  return std::nullopt;
}
}  // namespace

void RegisterScenarioExtensions() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterExpectationSource("clock", ClockValue);
  // Sources of values beyond the scene's objects register here, e.g.
  //   RegisterExpectationSource("record", RecordValue);   // expect record Player.Gold == 2990
}
