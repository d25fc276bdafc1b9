#include "world/building_ui.h"

#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "ui/parts.h"
#include "world/drag_controller.h"

void BuildingUI::Describe(engine::Fields<BuildingUI>& f) {
  ContentUI::DescribeBase(f);
  f.add("topPanel", &BuildingUI::topPanel);
  f.add("bottomPanel", &BuildingUI::bottomPanel);
  f.add("releaseBtn", &BuildingUI::releaseBtn);
  f.add("intentoryBtn", &BuildingUI::intentoryBtn);
  f.method("Show", &BuildingUI::Show);
  f.method("Hide", &BuildingUI::Hide);
  f.method("ReleaseEnabled", &BuildingUI::ReleaseEnabled);
}

void BuildingUI::Awake() {
  ContentUI::Awake();
  FillPart(*gameObject, topPanel, "TopPanel");
  FillPart(*gameObject, bottomPanel, "BottomPanel");
  FillPart(*gameObject, releaseBtn, "BottomPanel/ReleaseBtn");
  FillPart(*gameObject, intentoryBtn, "BottomPanel/InventoryBtn");
}

void BuildingUI::Show(bool isInventory) {
  if (!BeginSlideIn()) return;
  if (intentoryBtn) intentoryBtn->gameObject->SetActive(isInventory);
  SlideBar(topPanel.get(), {0, -30}, kSlideSeconds, ShowTag());
  SlideBar(bottomPanel.get(), {0, 50}, kSlideSeconds, ShowTag());
  Invoke(
      "AnnounceShown", [this] { ShowEvent.Invoke("Building", true); }, 0.1f);
}

void BuildingUI::Hide() {
  if (DragController* drag = world().Service<DragController>()) drag->PutBackSelectedObject();
  CancelInvoke("AnnounceShown");
  ShowEvent.Invoke("Building", false);
  world().tweens.Kill(ShowTag());
  SlideBar(topPanel.get(), {0, 150}, kSlideSeconds, HideTag());
  SlideOutThenHide(bottomPanel.get(), {0, -240}, kSlideSeconds);
}

void BuildingUI::ReleaseEnabled(bool value) {
  if (releaseBtn) releaseBtn->interactable = value;
}
