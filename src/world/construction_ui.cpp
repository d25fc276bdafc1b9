/*
 * Slides the placement panel in and out and passes its buttons on to the drag controller. Show and
 * Hide announce themselves through ShowEvent; Place releases the held ghost, while Cancel destroys
 * it and then closes the panel. Both buttons ask the tutorial hooks first and do nothing when
 * refused.
 */
#include "world/construction_ui.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "world/drag_controller.h"
#include "world/placeable_object.h"

void ConstructionUI::Describe(engine::Fields<ConstructionUI>& f) {
  ContentUI::DescribeBase(f);
  f.part("bottomPanel", &ConstructionUI::bottomPanel, "BottomPanel");
  f.part("placeBtn", &ConstructionUI::placeBtn, "BottomPanel/PlaceBtn");
  f.part("noteText", &ConstructionUI::noteText, "BottomPanel/Note/Text");
  f.add("roadNote", &ConstructionUI::roadNote);
  f.add("takenNote", &ConstructionUI::takenNote);
  f.add("m_PressDelay", &ConstructionUI::m_PressDelay);
  f.method("Show", &ConstructionUI::Show);
  f.method("Hide", &ConstructionUI::Hide);
  f.method("PlaceEnabled", &ConstructionUI::PlaceEnabled);
  f.method("Place", &ConstructionUI::Place);
  f.method("Cancel", &ConstructionUI::Cancel);
}

void ConstructionUI::Show() {
  // When the slide does not begin, the event is not raised either.
  if (!BeginSlideIn()) return;
  SlideBar(bottomPanel.get(), {0, 30}, kSlideSeconds, ShowTag());
  ShowEvent.Invoke("Construction", true);
}

void ConstructionUI::Hide() {
  GameHooks& hooks = GameHooks::Of(world());
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  if (DragController* drag = world().Service<DragController>()) drag->PutBackSelectedObject();
  ShowBlock(PlaceBlock::None);
  ShowEvent.Invoke("Construction", false);
  // A slide in that is still running would pull the bar against the slide out.
  world().tweens.Kill(ShowTag());
  SlideOutThenHide(bottomPanel.get(), {0, -240}, kSlideSeconds);
}

void ConstructionUI::PlaceEnabled(bool value) {
  if (placeBtn) placeBtn->interactable = value;
}

void ShowBlockNote(engine::Text* note, PlaceBlock block, const std::string& roadNote,
                   const std::string& takenNote) {
  if (!note) return;
  // Without a parent box the label itself is switched on or off.
  engine::Transform* box = note->transform().parent();
  (box ? box->gameObject : note->gameObject)->SetActive(block != PlaceBlock::None);
  note->text = block == PlaceBlock::Road ? roadNote : block == PlaceBlock::Taken ? takenNote : std::string();
}

void ConstructionUI::ShowBlock(PlaceBlock block) {
  ShowBlockNote(noteText.get(), block, roadNote, takenNote);
}

void ConstructionUI::Place() {
  const float now = static_cast<float>(world().clock.time);
  // The last press starts far in the past, so the first one passes. After a press at 1.0 s one at
  // 1.15 is ignored and one at 1.25 counts, because an ignored press does not move the time.
  if (now - m_LastPressTime < m_PressDelay) return;
  m_LastPressTime = now;
  GameHooks& hooks = GameHooks::Of(world());
  DragController* drag = world().Service<DragController>();
  // The name is read before Release and is empty when nothing is held.
  const std::string ghost = drag && drag->selectedObj ? drag->selectedObj->gameObject->name : std::string();
  if (!hooks.tutorialAllows(TutorialAct::Place, ghost)) return;
  hooks.tutorialDid(TutorialAct::Place, ghost);
  if (drag) drag->Release(false);
}

void ConstructionUI::Cancel() {
  GameHooks& hooks = GameHooks::Of(world());
  if (!hooks.tutorialAllows(TutorialAct::CancelPlacement, std::string())) return;
  if (hooks.tutorialRunning()) hooks.tutorialClearTools();
  // The ghost is destroyed before Hide runs, because Hide asks the drag controller to put the
  // selected object back.
  if (DragController* drag = world().Service<DragController>()) drag->DestroySelectedObject();
  Hide();
}
