#pragma once
// The edit panel, shown while an existing object is moved: put down (saved), into the
// inventory, rotate and cancel. It slides in from the screen's edges; the drag controller
// enables the put-down control only while the object stands on a legal cell.
#include <string>

#include "platform/component.h"
#include "ui/content_ui.h"
#include "world/building_system.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

class BuildingUI : public ContentUI {
 public:
  SEABED_COMPONENT(BuildingUI)
  static void Describe(engine::Fields<BuildingUI>& f);

  engine::Ref<engine::RectTransform> topPanel;     // "TopPanel"
  engine::Ref<engine::RectTransform> bottomPanel;  // "BottomPanel"
  engine::Ref<engine::Button> releaseBtn;          // "BottomPanel/ReleaseBtn"
  engine::Ref<engine::Button> intentoryBtn;        // "BottomPanel/InventoryBtn"
  engine::Ref<engine::GameObject> notice;          // "Notice": a short line above the bottom bar
  engine::Ref<engine::Text> noteText;              // "BottomPanel/Note/Text": why the tick is greyed
  std::string roadNote = "A road is in the way";
  std::string takenNote = "Something is already there";

  static constexpr float kSlideSeconds = 0.25f;
  static constexpr float kNoticeSeconds = 2.5f;

  void Show(bool isInventory);
  // Also what the UI controller calls when other panels clear the interaction panels: an
  // object still held goes back where it was (a ghost from the shop goes away).
  void Hide();
  void ReleaseEnabled(bool value);
  // Shows why the footprint cannot be put down, or hides the note.
  void ShowBlock(PlaceBlock block);
  // Shows the notice for a moment: the inventory button refusing a building that is working.
  void ShowNotice();
  bool NoticeShown() const;

 private:
  void HideNotice();
};
