/*
 * Slides the edit panel's two bars in and out and displays what other code decides: whether the
 * object may be put down, what blocks it, and a passing notice. Hide also cancels whatever Show
 * left pending, so it can come while the panel is still sliding in.
 */
#include "world/building_ui.h"

#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "world/construction_ui.h"
#include "world/drag_controller.h"

void BuildingUI::Describe(engine::Fields<BuildingUI>& f) {
  ContentUI::DescribeBase(f);
  f.part("topPanel", &BuildingUI::topPanel, "TopPanel");
  f.part("bottomPanel", &BuildingUI::bottomPanel, "BottomPanel");
  f.part("releaseBtn", &BuildingUI::releaseBtn, "BottomPanel/ReleaseBtn");
  f.part("intentoryBtn", &BuildingUI::intentoryBtn, "BottomPanel/InventoryBtn");
  f.part("notice", &BuildingUI::notice, "Notice", engine::Part::Optional);
  f.part("noteText", &BuildingUI::noteText, "BottomPanel/Note/Text", engine::Part::Optional);
  f.add("roadNote", &BuildingUI::roadNote);
  f.add("takenNote", &BuildingUI::takenNote);
  f.property("noticeShown", [](const BuildingUI& b) { return b.NoticeShown(); });
  f.method("Show", &BuildingUI::Show);
  f.method("Hide", &BuildingUI::Hide);
  f.method("ReleaseEnabled", &BuildingUI::ReleaseEnabled);
}

void BuildingUI::Show(bool isInventory) {
  // When the slide does not begin, the inventory button and the pending announcement stay as they
  // were.
  if (!BeginSlideIn()) return;
  if (intentoryBtn) intentoryBtn->gameObject->SetActive(isInventory);
  SlideBar(topPanel.get(), {0, -30}, kSlideSeconds, ShowTag());
  SlideBar(bottomPanel.get(), {0, 50}, kSlideSeconds, ShowTag());
  Invoke(
      "AnnounceShown", [this] { ShowEvent.Invoke("Building", true); }, 0.1f);
}

void BuildingUI::Hide() {
  HideNotice();
  ShowBlock(PlaceBlock::None);
  if (DragController* drag = world().Service<DragController>()) drag->PutBackSelectedObject();
  // This goes before the false event: a Hide within 0.1 seconds of Show would otherwise be
  // followed by a late true.
  CancelInvoke("AnnounceShown");
  ShowEvent.Invoke("Building", false);
  // A slide-in still running would pull the bars against the slide-out.
  world().tweens.Kill(ShowTag());
  SlideBar(topPanel.get(), {0, 150}, kSlideSeconds, HideTag());
  SlideOutThenHide(bottomPanel.get(), {0, -240}, kSlideSeconds);
}

void BuildingUI::ReleaseEnabled(bool value) {
  if (releaseBtn) releaseBtn->interactable = value;
}

void BuildingUI::ShowBlock(PlaceBlock block) {
  ShowBlockNote(noteText.get(), block, roadNote, takenNote);
}

void BuildingUI::ShowNotice() {
  if (engine::GameObject* line = notice.get()) line->SetActive(true);
  // Restarts the countdown: a second call after 2 seconds keeps the line up until 4.5 seconds,
  // instead of losing it at 2.5.
  CancelInvoke("HideNotice");
  Invoke(
      "HideNotice", [this] { HideNotice(); }, kNoticeSeconds);
}

void BuildingUI::HideNotice() {
  CancelInvoke("HideNotice");
  if (engine::GameObject* line = notice.get()) line->SetActive(false);
}

bool BuildingUI::NoticeShown() const {
  return notice && notice->activeSelf();
}
