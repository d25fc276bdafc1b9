#pragma once
// A clickable widget. A click (press and release on it without a drag) calls the bindings set
// in content, then the onClick listeners, while the button is interactable, active and every
// canvas group above it allows interaction.
//
// A binding names a component method through the type registry:
//   "onClick": [{"target": "../..", "component": "Construction", "method": "FinishConstruction"},
//               {"target": "/UI/Store", "method": "SelectItems", "argument": "Farm"}]
// "target" is a path from the button's object ("." when left out), "component" the type to call
// (the first component with that method when left out), "argument" the value for a method that
// takes one. A binding that does not resolve is a content fault reported when the object is built.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/ui/event_system.h"

namespace engine {

struct ClickBinding {
  std::string target = ".";
  std::string component;
  std::string method;
  std::string argument;  // JSON text of the argument; empty for none
  Ref<Component> resolved;
  bool bound = false;  // resolved once; a null `resolved` after that means the target is gone
};

class Button;
template <>
inline constexpr uint16_t kComponentKind<Button> = ComponentKinds::kButton;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  SEABED_COMPONENT(Button)
  Button() { MarkKind(ComponentKinds::kButton); }
  static void Describe(Fields<Button>& f);

  bool interactable = true;
  std::vector<ClickBinding> clickBindings;  // "onClick" in content
  Event<> onClick;

  bool IsInteractable() const;
  // A click from code or the runner: the same as a tap, refused when not interactable.
  void Press();

  // A press is taken here so that a click handler above the button cannot steal it.
  void OnPointerDown(const PointerEventData&) override {}
  void OnPointerUp(const PointerEventData&) override {}
  void OnPointerClick(const PointerEventData&) override { Press(); }
};

}  // namespace engine
