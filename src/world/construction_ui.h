#pragma once
// The placement panel, shown while a new ghost from the shop is positioned: place and cancel.
// The place button accepts one press per m_PressDelay, so a double press puts down one ghost;
// the drag controller enables it only while the ghost stands on a legal cell.
#include <string>

#include "platform/component.h"
#include "ui/content_ui.h"
#include "world/building_system.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

// Shows why a footprint cannot be put down in the note over a panel's tick (the label's parent
// is the note's box), or hides the note. The placement and the edit panel share it.
void ShowBlockNote(engine::Text* note, PlaceBlock block, const std::string& roadNote,
                   const std::string& takenNote);

class ConstructionUI : public ContentUI {
 public:
  SEABED_COMPONENT(ConstructionUI)
  static void Describe(engine::Fields<ConstructionUI>& f);

  engine::Ref<engine::RectTransform> bottomPanel;  // "BottomPanel"
  engine::Ref<engine::Button> placeBtn;            // "BottomPanel/PlaceBtn"
  engine::Ref<engine::Text> noteText;              // "BottomPanel/Note/Text": why the tick is greyed
  std::string roadNote = "A road is in the way";
  std::string takenNote = "Something is already there";
  float m_LastPressTime = -1e9f;
  float m_PressDelay = 0.2f;

  static constexpr float kSlideSeconds = 0.25f;

  void Show();
  void Hide();
  void PlaceEnabled(bool value);
  // Shows why the footprint cannot be placed, or hides the note.
  void ShowBlock(PlaceBlock block);
  void Place();
  void Cancel();
};
