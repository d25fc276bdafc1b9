#pragma once
// The dialogue box: a speaking avatar and a speech bubble whose text is typed out one
// character every 0.02 s. A tap while it types shows the whole text at once; `Writing` stays
// true 0.3 s longer so that the same tap does not also count as the tutorial's "next" tap.
// DialogueManager owns the box and the dimming background behind it, and pauses the camera
// while the box is up.
#include <string>

#include "platform/component.h"

namespace engine {
class Animator;
class CanvasGroup;
class Text;
}  // namespace engine

class Dialogue : public engine::Component {
 public:
  SEABED_COMPONENT(Dialogue)
  static void Describe(engine::Fields<Dialogue>& f);

  engine::Ref<engine::Text> titleText;        // "Content/Title"
  engine::Ref<engine::Text> descriptionText;  // "Content/Description"
  engine::Ref<engine::GameObject> avatar;     // "Avatar"
  engine::Ref<engine::GameObject> content;    // "Content": the bubble
  engine::Ref<engine::Animator> animator;     // the avatar's, with the flag "Talk" (optional)
  std::string description;
  bool finishWriting = false;
  bool Showing = false;
  bool Writing = false;
  bool talking = false;  // the avatar's "Talk" flag

  static constexpr float kCharacterSeconds = 0.02f;
  static constexpr float kGrowSeconds = 0.3f;
  static constexpr float kShrinkSeconds = 0.15f;
  static constexpr float kRefillSeconds = 0.1f;
  static constexpr float kFinishHoldSeconds = 0.3f;
  static constexpr float kCameraFreeSeconds = 0.3f;

  void Show(const std::string& title, const std::string& newDescription);
  void Hide();
  void FinishWriting();
  void SetContent(const std::string& title, const std::string& newDescription);
  // The typing routine's start: the label gets the text and shows its first characters.
  void SetDescriptionDisplay(engine::Text& text);

  void Awake() override;
  void Update() override;

 private:
  void SetTalk(bool on);
  void ShowCharacters(size_t count);
  std::string ShowTag() const { return "DialogueShow"; }
  std::string HideTag() const { return "DialogueHide"; }
  bool typing_ = false;
  double typingStart_ = 0;
  size_t shown_ = 0;
  size_t characters_ = 0;  // characters (not bytes) of the description
};

class DialogueManager : public engine::Component {
 public:
  SEABED_COMPONENT(DialogueManager)
  static void Describe(engine::Fields<DialogueManager>& f);

  engine::Ref<engine::CanvasGroup> background;  // "Background"
  engine::Ref<Dialogue> dialogue;               // "DialogueLayout"
  bool GeneratedDialogue = false;

  static constexpr float kFadeSeconds = 0.3f;

  Dialogue* GetDialogue() const { return dialogue.get(); }
  void GenerateDialogue(const std::string& title, const std::string& description);
  void DismissDialogue();

  void Update() override;
};

// The pointer went down in this frame (a touch began, or the mouse button).
bool PointerPressed(const engine::World& world);
