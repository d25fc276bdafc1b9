#pragma once
// One step of the tutorial, as the content lists them: a dialogue the player taps away, or a
// pointer at something in the world or on a panel that waits for `actionCount` reports of the
// step's action (the step kinds are the rules of TutorialGate and the targets of
// TutorialManager::FocusObject).
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"

// A product or resource a step hands the player.
struct StepGift {
  std::string Name;
  int Amount = 0;

  static void Describe(engine::StructFields<StepGift>& f);
};

struct StateEvent {
  bool ShowDialog = true;
  int index = 0;
  std::string title;
  std::string description;
  bool FocusObject = false;
  std::string focusObjectName;
  std::string action;
  int actionCount = 1;
  bool SaveState = false;
  // A creature the step hands out when it starts, by template ("Creatures/Hopling"), unless the
  // registry holds one of that template already: the tutorial's way to a creature that the
  // game otherwise brings later.
  std::string giveCreature;
  // Products or resources the step hands the player when the tutorial reaches it (Marina's
  // gifts for what comes next). Given once: the gift and the step reached are saved together,
  // and a restart at the step does not give it again.
  std::vector<StepGift> gifts;

  int Index() const { return index; }
  const std::string& Title() const { return title; }
  const std::string& Description() const { return description; }
  const std::string& FocusObjectName() const { return focusObjectName; }
  const std::string& Action() const { return action; }
  int ActionCount() const { return actionCount; }

  // The two kinds exclude each other, as the editor keeps them.
  void OnValueChangedCallbackFocus() { ShowDialog = !FocusObject; }
  void OnValueChangedCallbackDialog() { FocusObject = !ShowDialog; }

  static void Describe(engine::StructFields<StateEvent>& f);
};

// Where the pointers of one step kind stand (scene content). Matched by focus name and action,
// and by the report count when `count` is not -1; the first match wins.
struct TutorialPointer {
  std::string focus;
  std::string action;
  int count = -1;
  // "arrow": the arrow above the target, bobbing between the heights arrow.x and arrow.y.
  // "hand": the tapping hand at the target's view, from hand + (from.x, 0) at height from.y to
  //   (to.x, to.y) and back.
  // "screen": the screen hand at the widget `widget` (a path from the scene root; for a shop
  //   entry the entry of the step's item), turned `rotation` degrees, swaying by `sway`.
  // "camera": only the camera's focus.
  std::string kind = "camera";
  engine::Vector2 arrow{10, 12};
  engine::Vector2 from{10, 14};
  engine::Vector2 to{12, 13};
  std::string widget;
  float rotation = 0;
  engine::Vector2 offset{};
  engine::Vector2 sway{0, -30};

  static void Describe(engine::StructFields<TutorialPointer>& f);
};
