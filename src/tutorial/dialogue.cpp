/*
 * Types out tutorial dialogue in a bubble and holds the camera while it is up. DialogueManager
 * pauses the camera, fades in the background and calls Dialogue::Show, which grows the avatar,
 * then the bubble, and then starts typing. From there Update derives the visible text from the
 * clock each frame until the text is complete or FinishWriting cuts it short. Dismissing runs the
 * growth backwards, and the camera is released at the end of Dialogue::Hide, not by the manager.
 * Show and Hide each kill the other's tagged tweens first.
 */
#include "tutorial/dialogue.h"

#include <algorithm>
#include <cmath>

#include "core/hooks.h"
#include "platform/anim/animator.h"
#include "platform/anim/transform_tweens.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"
#include "world/world_timer.h"

namespace {

// Bytes of the first `count` characters of a UTF-8 text.
size_t BytesOf(const std::string& text, size_t count) {
  // Steps over one lead byte and then its continuation bytes (binary 10xxxxxx), so a character is
  // not cut in half. For "aéb" and count 2, i goes to 1, then past both bytes of é to 3. A count
  // beyond the end gives the whole size.
  size_t i = 0;
  while (i < text.size() && count > 0) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      ++i;
    --count;
  }
  return i;
}

// Counts the bytes that are not continuation bytes: "aéb" has 4 bytes and gives 3.
size_t CharactersOf(const std::string& text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool AtFullSize(const engine::GameObject* o) {
  if (!o) return true;
  const engine::Vector3 s = o->transform.localScale - engine::Vector3{1, 1, 1};
  return s.x * s.x + s.y * s.y + s.z * s.z < 1e-10f;
}

}  // namespace

bool PointerPressed(const engine::World& world) {
  const engine::Input& input = const_cast<engine::World&>(world).Get<engine::Input>();
  const auto& touches = input.touches();
  return std::any_of(touches.begin(), touches.end(),
                     [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; });
}

// Dialogue -----------------------------------------------------------------------------------

void Dialogue::Describe(engine::Fields<Dialogue>& f) {
  f.part("titleText", &Dialogue::titleText, "Content/Title");
  f.part("descriptionText", &Dialogue::descriptionText, "Content/Description");
  f.part("avatar", &Dialogue::avatar, "Avatar");
  f.part("content", &Dialogue::content, "Content");
  f.part("animator", &Dialogue::animator, "Avatar", engine::Part::Optional);
  f.property("description", [](const Dialogue& d) { return d.description; });
  f.property("Showing", [](const Dialogue& d) { return d.Showing; });
  f.property("Writing", [](const Dialogue& d) { return d.Writing; });
  f.property("talking", [](const Dialogue& d) { return d.talking; });
  f.method("Hide", &Dialogue::Hide);
  f.method("FinishWriting", &Dialogue::FinishWriting);
}

// Starting from zero makes the first Show take the growing path instead of the refill.
void Dialogue::Awake() {
  if (avatar) avatar->transform.localScale = {0, 0, 0};
  if (content) content->transform.localScale = {0, 0, 0};
}

void Dialogue::SetTalk(bool on) {
  talking = on;
  if (engine::Animator* a = animator.get()) a->SetBool("Talk", on);
}

void Dialogue::Show(const std::string& title, const std::string& newDescription) {
  description = newDescription;
  if (titleText) titleText->text = title;
  // A hide still shrinking would work against the growth and empty the labels at its end.
  world().tweens.Kill(HideTag());
  engine::Ref<Dialogue> self(this);
  const auto startTyping = [self] {
    if (!self) return;
    // Set only here, so a tap while the box first grows does not reach FinishWriting.
    self->Showing = true;
    self->SetContent(self->titleText ? self->titleText->text : std::string(), self->description);
  };
  // The bubble is already open from the previous text, so only the text changes, after 0.1 s.
  if (AtFullSize(content.get())) {
    world().tweens.Delay(this, kRefillSeconds, startTyping)->SetId(ShowTag());
    return;
  }
  engine::GameObject* bubble = content.get();
  if (!avatar || !bubble) {
    startTyping();
    return;
  }
  // Avatar and bubble grow one after the other, so typing starts about 0.6 s after the call.
  engine::ScaleTo(avatar->transform, 1, kGrowSeconds)
      ->SetEase(engine::Ease::OutBack)
      .SetId(ShowTag())
      .OnComplete([self, startTyping] {
        if (!self || !self->content) return;
        engine::ScaleTo(self->content->transform, 1, kGrowSeconds)
            ->SetEase(engine::Ease::OutBack)
            .SetId(self->ShowTag())
            .OnComplete(startTyping);
      });
}

void Dialogue::SetContent(const std::string& title, const std::string& newDescription) {
  if (titleText) titleText->text = title;
  description = newDescription;
  if (descriptionText) SetDescriptionDisplay(*descriptionText);
}

void Dialogue::SetDescriptionDisplay(engine::Text& /*text*/) {
  characters_ = CharactersOf(description);
  SetTalk(true);
  Writing = true;
  typing_ = true;
  typingStart_ = world().clock.time;
  // No real count equals this value, so ShowCharacters(0) is not skipped as unchanged and the
  // previous text leaves the label.
  shown_ = static_cast<size_t>(-1);
  ShowCharacters(0);
}

void Dialogue::ShowCharacters(size_t count) {
  if (count == shown_ || !descriptionText) return;
  shown_ = count;
  descriptionText->text.assign(description, 0, BytesOf(description, count));
}

// The typing routine: character v shows at v x 0.02 s; one step past the last, it ends.
void Dialogue::Update() {
  if (!typing_) return;
  const double elapsed = world().clock.time - typingStart_;
  // At 0.05 s this gives 2.5, so 2 characters show. The small addition keeps a quotient such as
  // 2.9999999, which should be 3, from being floored to 2.
  const auto v = static_cast<size_t>(std::floor(elapsed / kCharacterSeconds + 1e-6));
  // Five characters are all visible at 0.10 s and the typing ends at 0.12 s; an empty description
  // ends at 0.02 s.
  if (v > characters_) {
    ShowCharacters(characters_);
    typing_ = false;
    SetTalk(false);
    Writing = false;
    return;
  }
  ShowCharacters(v);
}

void Dialogue::FinishWriting() {
  // The flag stays up during the hold, so further taps do not restart the timer.
  if (finishWriting) return;
  finishWriting = true;
  engine::Ref<Dialogue> self(this);
  WorldTimer::Dismiss(*this, "FinishedWriting", "Writing");
  WorldTimer::After(
      *this, "FinishedWriting", kFinishHoldSeconds,
      [self] {
        if (!self) return;
        self->SetTalk(false);
        self->Writing = false;
        self->finishWriting = false;
      },
      "Writing");
  // Otherwise Update would put the partial text back and could clear `Writing` before the hold is
  // over.
  typing_ = false;
  ShowCharacters(characters_);
}

void Dialogue::Hide() {
  // Also drops a start of typing that is still pending, which would set `Showing` again.
  world().tweens.Kill(ShowTag());
  Showing = false;
  typing_ = false;
  engine::Ref<Dialogue> self(this);
  const auto emptied = [self] {
    if (!self) return;
    if (self->titleText) self->titleText->text.clear();
    if (self->descriptionText) self->descriptionText->text.clear();
    self->shown_ = 0;
    // With two shrinks of 0.15 s before it, this frees the camera about 0.6 s after Hide.
    self->world().tweens.Delay(self.get(), kCameraFreeSeconds, [self] {
      if (!self) return;
      GameHooks& hooks = GameHooks::Of(self->world());
      hooks.setCameraMove(true);
      hooks.setCameraPause(false);
    });
  };
  if (!content || !avatar) {
    emptied();
    return;
  }
  engine::ScaleTo(content->transform, 0, kShrinkSeconds)
      ->SetEase(engine::Ease::InBack)
      .SetId(HideTag())
      .OnComplete([self, emptied] {
        if (!self || !self->avatar) return;
        engine::ScaleTo(self->avatar->transform, 0, kShrinkSeconds)
            ->SetEase(engine::Ease::InBack)
            .SetId(self->HideTag())
            .OnComplete(emptied);
      });
}

// DialogueManager ----------------------------------------------------------------------------

void DialogueManager::Describe(engine::Fields<DialogueManager>& f) {
  f.part("background", &DialogueManager::background, "Background");
  f.part("dialogue", &DialogueManager::dialogue, "DialogueLayout");
  f.property("GeneratedDialogue", [](const DialogueManager& d) { return d.GeneratedDialogue; });
  f.method("DismissDialogue", &DialogueManager::DismissDialogue);
}

void DialogueManager::GenerateDialogue(const std::string& title, const std::string& description) {
  // Later texts of the same conversation skip this block and go straight to Show, so the camera
  // and background are set up once.
  if (!GeneratedDialogue) {
    GeneratedDialogue = true;
    GameHooks& hooks = GameHooks::Of(world());
    hooks.setCameraMove(false);
    hooks.setCameraPause(true);
    if (engine::CanvasGroup* g = background.get()) {
      // Both fades share this id; a fade-out left running would deactivate the background just
      // shown.
      world().tweens.Kill("DialogueBackground");
      g->gameObject->SetActive(true);
      engine::TweenAlpha(*g, 1, kFadeSeconds)->SetId("DialogueBackground");
    }
  }
  if (Dialogue* d = dialogue.get()) d->Show(title, description);
}

void DialogueManager::DismissDialogue() {
  if (!GeneratedDialogue) return;
  GeneratedDialogue = false;
  if (engine::CanvasGroup* g = background.get()) {
    world().tweens.Kill("DialogueBackground");
    // The object is switched off only after the fade, by which time it may be gone, hence the Ref.
    engine::Ref<engine::GameObject> shade(g->gameObject);
    engine::TweenAlpha(*g, 0, kFadeSeconds)->SetId("DialogueBackground").OnComplete([shade] {
      if (shade) shade->SetActive(false);
    });
  }
  if (Dialogue* d = dialogue.get()) d->Hide();
}

// A tap while the text is being typed shows it whole.
void DialogueManager::Update() {
  Dialogue* d = dialogue.get();
  if (d && d->Showing && d->Writing && PointerPressed(world())) d->FinishWriting();
}
