/*
 * Lists the members of a tutorial step, its gifts and its pointers by name for the engine's field
 * system, so a member added to one of these structs needs its own line here as well.
 */
#include "tutorial/state_event.h"

void StateEvent::Describe(engine::StructFields<StateEvent>& f) {
  // Only the members are passed, not the callbacks that keep the two kinds opposite; since
  // `ShowDialog` starts as true, a focus step has to set it to false itself.
  f.add("ShowDialog", &StateEvent::ShowDialog);
  f.add("index", &StateEvent::index);
  f.add("title", &StateEvent::title);
  f.add("description", &StateEvent::description);
  f.add("FocusObject", &StateEvent::FocusObject);
  f.add("focusObjectName", &StateEvent::focusObjectName);
  f.add("action", &StateEvent::action);
  f.add("actionCount", &StateEvent::actionCount);
  f.add("SaveState", &StateEvent::SaveState);
  f.add("giveCreature", &StateEvent::giveCreature);
  f.add("gifts", &StateEvent::gifts);
}

void StepGift::Describe(engine::StructFields<StepGift>& f) {
  f.add("Name", &StepGift::Name);
  f.add("Amount", &StepGift::Amount);
}

void TutorialPointer::Describe(engine::StructFields<TutorialPointer>& f) {
  f.add("focus", &TutorialPointer::focus);
  f.add("action", &TutorialPointer::action);
  f.add("count", &TutorialPointer::count);
  f.add("kind", &TutorialPointer::kind);
  f.add("arrow", &TutorialPointer::arrow);
  f.add("from", &TutorialPointer::from);
  f.add("to", &TutorialPointer::to);
  f.add("widget", &TutorialPointer::widget);
  f.add("rotation", &TutorialPointer::rotation);
  f.add("offset", &TutorialPointer::offset);
  f.add("sway", &TutorialPointer::sway);
}
