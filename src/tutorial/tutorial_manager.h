#pragma once
// The tutorial: a list of steps (content) played in order. A dialogue step shows its title and
// text in the dialogue box until the player taps it away; a pointing step points at a building,
// a world button or a panel's button and waits for the game to report its action
// `actionCount` times. While it runs, the game asks it whether an action may happen
// (GameHooks::tutorialAllows) and tells it what happened (tutorialDid); the answers come from the
// current step through TutorialGate. Progress is kept in the "Tutorial" record (State: the
// step, Action: its reports, Finished); steps marked SaveState save it as they start and at
// every report, so a restart resumes there.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/hooks.h"
#include "core/records/data_structures.h"
#include "platform/component.h"
#include "tutorial/state_event.h"
#include "tutorial/tutorial_gate.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
class DialogueManager;

// How the front end starts the game: `skip` starts past the tutorial when the saves hold no
// progress of it (the tests of the game's later parts play a returning player). Nothing is
// saved for it: the saves stay as a returning player's without a tutorial record would be.
struct TutorialLaunch {
  bool skip = false;
};

class TutorialManager : public engine::Component {
 public:
  SEABED_COMPONENT(TutorialManager)
  static void Describe(engine::Fields<TutorialManager>& f);

  std::vector<StateEvent> events;
  std::vector<TutorialPointer> pointers;
  DataStructures::TutorialData* data = nullptr;
  engine::Ref<DialogueManager> dialogueManager;  // "Dialogue"
  engine::Ref<engine::GameObject> arrow;         // "Arrow"
  engine::Ref<engine::GameObject> hand;          // "Hand"
  engine::Ref<engine::RectTransform> HandUI;     // "Dialogue/HandUI"
  engine::Ref<engine::Canvas> screenCanvas;      // "Dialogue": the screen hand's canvas
  engine::Ref<engine::GameObject> focusObject;   // what the camera last looked at for this step
  bool focused = false;
  int currentAction = 0;
  bool Continue = false;
  std::string FocusObjectName;
  std::string Action;

  // A completed step moves on this long after its last report; reports meanwhile are ignored.
  static constexpr float kAdvanceSeconds = 0.5f;
  static constexpr float kBobSeconds = 0.3f;
  static constexpr float kCameraSeconds = 0.5f;
  static constexpr float kRefocusSeconds = 0.3f;
  static constexpr float kCameraDistance = 5;
  static constexpr float kCreatureFocusSeconds = 0.75f;
  // A step completed with `wait` moves on by itself when no screen has opened this long after.
  static constexpr float kWaitForScreenSeconds = 2;

  DataStructures::TutorialData& GetData();
  const StateEvent* GetStateEvent() const;
  bool Finished() const { return data && data->Finished; }
  // The step is complete and the next one starts shortly (or once a panel closes).
  bool Advancing() const { return advancing_ || waiting_; }

  void LoadState();
  void SetAction(bool wait);
  void NextState(bool wait);
  // A panel that a step waits for (the level-up, the reward) has closed. Only a waiting step
  // moves on: a dialogue or a pointing step that came up meanwhile stays.
  void PanelClosed() { MoveOn(); }
  void FocusObject();
  void ReleaseFocus();
  void ClearTools();
  void ShowDialog(const std::string& title, const std::string& description);
  void LoadData();
  void SaveData();

  // The gate.
  bool Allows(TutorialAct act, const std::string& object);
  void Did(TutorialAct act, const std::string& object);
  TutorialGate::Step CurrentStep() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void StartStep(bool announce);
  void Finish();
  void Complete(bool wait);
  void SaveStepDone();
  void MoveOn();
  void GiveCreature(const StateEvent& step);
  void Give(const StateEvent& step);
  bool IsShopItem(const std::string& name) const;
  bool IsShopStep() const;
  bool IsShopStep(const std::string& focus, const std::string& action) const;
  // The step before `state` that opens the shop, with only steps of shop entries between; -1
  // when there is none.
  int ShopStepBefore(int state) const;
  // For a step started again after a restart: how many of its reports the town shows done
  // already (sites opened, farms planted, farms harvested).
  int DoneAlready(const StateEvent& step) const;
  const TutorialPointer* PointerFor(const std::string& focus, const std::string& action, int count) const;
  // Places the pointers for the step's focus name; false when the name is not one the tutorial
  // points at.
  bool PlacePointers(const TutorialPointer* pointer);
  void LookAt(engine::GameObject* target, float seconds);
  void ShowArrow(engine::Vector3 at, engine::Vector2 heights);
  void ShowHand(engine::Vector3 at, engine::Vector2 from, engine::Vector2 to);
  void ShowScreenHand(const TutorialPointer& pointer);
  void SetCamera(bool free);
  void ReportSoon(const char* tag);
  bool WaitsAfterOpening(const std::string& site) const;

  std::unique_ptr<DataStructures::TutorialData> made_;
  bool advancing_ = false;
  bool waiting_ = false;
  std::string waitingFor_;  // the screen a waiting step's action opened
  double waitingSince_ = 0;
  // (act, object) pairs reported in this step; a "Select" stays until its object is let go.
  std::set<std::pair<TutorialAct, std::string>> reported_;
  std::set<std::string> selected_;
};
