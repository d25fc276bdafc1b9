/*
 * Turns a press on a farming button into a drag that acts on the world. OnPointerDown stops camera
 * movement, hides the button's picture and puts a copy into temp; OnDrag moves the copy and casts
 * a ray at every step, so one drag can reach many targets; OnPointerUp destroys the copy and
 * restores the button and the camera. The fields cam, temp and startPosition carry the state
 * between these handlers, so the press has to come first.
 */
#include "ui/drop_ui.h"

#include <array>

#include "core/hooks.h"
#include "core/inventory.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/physics/physics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "ui/screen_fit.h"
#include "ui/ui_controller.h"

template <>
struct engine::EnumNames<DropUI::FarmEvent> {
  // Listed in the order of the enumerator values, 0 then 1; a new enumerator needs its name here
  // and a larger array.
  static constexpr std::array<const char*, 2> names{"Harvesting", "Collecting"};
};

namespace {
// The first live component on the object or above it that implements I.
template <class I>
I* FindOn(engine::GameObject* object) {
  // A ray may hit a child of the object that carries the behaviour, so the search climbs to the
  // root and the nearest match wins. The dynamic_cast goes from the component to an interface that
  // need not derive from Component. A disabled match is passed over and the search goes on.
  for (engine::GameObject* o = object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (auto* found = dynamic_cast<I*>(c.get()); found && c->isActiveAndEnabled()) return found;
    }
  }
  return nullptr;
}
}  // namespace

void DropUI::Describe(engine::Fields<DropUI>& f) {
  f.add("name", &DropUI::name);
  f.add("mask", &DropUI::mask);
  f.add("farmEvent", &DropUI::farmEvent);
  f.add("cursor", &DropUI::cursor);
  f.add("showInfoPanel", &DropUI::showInfoPanel);
  f.add("infoPanel", &DropUI::infoPanel);
  f.property("temp", [](const DropUI& d) { return d.temp; });
}

void DropUI::Awake() {
  canvas = GetComponentInParent<engine::Canvas>();
  image = GetComponent<engine::Image>();
  rectTransform = GetComponent<engine::RectTransform>();
  parent = gameObject->parent();
  FindStorage(world(), storage);
}

void DropUI::OnPointerDown(const engine::PointerEventData& /*data*/) {
  GameHooks::Of(world()).setCameraMove(false);
  cam = engine::Camera::main();
  const engine::Vector2 at = rectTransform ? rectTransform->GetScreenPosition() : engine::Vector2{};
  if (rectTransform) startPosition = rectTransform->anchoredPosition;
  // The copy that follows the finger, on the cursor layer above the panels.
  engine::GameObject* layer = cursor ? cursor->gameObject : parent.get();
  engine::GameObject* copy = world().CreateObject(gameObject->name + " (dragged)", layer);
  auto* rect = copy->AddComponent<engine::RectTransform>();
  rect->sizeDelta = {kCopySize, kCopySize};
  if (engine::Image* own = image.get()) {
    auto* picture = copy->AddComponent<engine::Image>();
    picture->sprite = own->sprite;
    picture->color = own->color;
    picture->preserveAspect = own->preserveAspect;
    // The copy lies right under the finger and must not catch the pointer itself.
    picture->raycastTarget = false;
    // Only the picture is switched off; the object stays active, as this component still has the
    // drag to handle.
    own->SetEnabled(false);
  }
  rect->SetScreenPosition(at);
  temp = copy;
  UIController::Sound(world(), kSoundPickedUp);
  if (!showInfoPanel) return;
  if (engine::GameObject* info = infoPanel.get()) {
    // Has to come before the FindOn below, which passes over components that are not active.
    info->SetActive(true);
    if (auto* infoRect = info->GetComponent<engine::RectTransform>()) {
      // Takes the button's x and keeps the card's own height on the screen.
      infoRect->SetScreenPosition({at.x, infoRect->GetScreenPosition().y});
      // Over the button, but whole: a seed at either end of the panel must not push its card
      // off the side of the screen.
      KeepOnScreen(*infoRect);
    }
    if (auto* plant = FindOn<IPlantInfo>(info)) plant->SetContent(name);
  }
}

void DropUI::OnBeginDrag(const engine::PointerEventData& /*data*/) {
  if (showInfoPanel) HideInfoPanel();
}

void DropUI::OnDrag(const engine::PointerEventData& data) {
  if (engine::GameObject* copy = temp.get()) {
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) rect->SetScreenPosition(data.position);
  }
  // Casts from the finger's position, not the copy's. A press that never moves does not get here,
  // so it plants and gathers nothing.
  DropAt(data.position);
}

void DropUI::DropAt(engine::Vector2 screen) {
  engine::Camera* camera = cam.get();
  if (!camera) return;
  const auto hit = world().Get<engine::Physics>().Raycast(camera->ScreenPointToRay(screen),
                                                          engine::Physics::kInfinity, mask);
  if (!hit) return;
  // A farm takes precedence: once one is found, no creature is looked for, whichever action the
  // button has.
  if (auto* farm = FindOn<IFarmDropTarget>(hit->gameObject)) {
    if (farmEvent == FarmEvent::Harvesting) {
      farm->Harvesting(name);
    } else {
      farm->Collecting(FindStorage(world(), storage));
    }
    return;
  }
  // Only buttons set to Harvesting feed creatures; a Collecting button passes over them.
  if (farmEvent != FarmEvent::Harvesting) return;
  if (auto* creature = FindOn<ICreatureDropTarget>(hit->gameObject)) creature->Eating();
}

void DropUI::OnPointerUp(const engine::PointerEventData& /*data*/) {
  if (engine::GameObject* copy = temp.get()) world().Destroy(copy);
  temp = nullptr;
  if (image) image->SetEnabled(true);
  if (rectTransform) rectTransform->anchoredPosition = startPosition;
  GameHooks& hooks = GameHooks::Of(world());
  hooks.setCameraMove(true);
  if (hooks.tutorialRunning() && !hooks.tutorialFocusName().empty()) hooks.tutorialFocusObject();
  // Needed even though OnBeginDrag hides the card, because a press released without a drag never
  // reaches that handler.
  HideInfoPanel();
}

void DropUI::HideInfoPanel() {
  if (engine::GameObject* info = infoPanel.get()) info->SetActive(false);
}
