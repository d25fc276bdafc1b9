#pragma once
// The rules of the tutorial's steps: what the current step lets the game do, and which of the
// game's actions report it. TutorialManager answers the gate (GameHooks::tutorialAllows and
// tutorialDid) from these; nothing else in the game knows what a step allows.
#include <string>

#include "core/hooks.h"

namespace TutorialGate {

// The current step as the rules see it.
struct Step {
  std::string focus;   // focusObjectName; empty during a dialogue
  std::string action;  // action; empty during a dialogue
  int count = 0;       // reports counted so far (actionCount once the step is complete)
  int actionCount = 1;
  bool shopItem = false;  // the focus names a shop item ("Algae Farm", "Energy Hub", ...)
};

// Focus names match objects by containment ("Farm" matches "Algae Farm_2").
bool Names(const std::string& object, const std::string& focus);
// The step keeps that panel (by the event name it announces) open.
bool Holds(const Step& step, const std::string& panel);
// The step lets `act` on `object` happen now.
bool Allows(const Step& step, TutorialAct act, const std::string& object);
// `act` on `object` is what the step waits for (whether it was counted already aside).
bool Reports(const Step& step, TutorialAct act, const std::string& object);
// A report of `act` completes its step with `wait`: the tutorial holds at the step until the
// panel the action opens (the reward panel, the level-up screen) has closed.
bool Waits(TutorialAct act);

}  // namespace TutorialGate
