#include "app/extensions.h"

#include "app/expectations.h"

void RegisterScenarioExtensions() {
  static bool done = false;
  if (done) return;
  done = true;
  // Sources of values beyond the scene's objects register here, e.g.
  //   RegisterExpectationSource("record", RecordValue);   // expect record Player.Gold == 2990
}
