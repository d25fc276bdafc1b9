#pragma once
// A creature of a creature center's slot. It wanders between its wander points, stops to crouch
// and look around, falls asleep when left crouching, and turns to the camera when tapped. It is
// fed by dragging the food over it: a feeding takes `algaeAmount` algae from the inventory and
// runs `totalSeconds` on real time; then the creature holds an egg, and the egg's button drops
// one unit of its product, after which it is hungry again.
//
// The feeding is the timed process of the creature's CreatureTokenData (its Process):
//   hungry   Process.Time absent           the hungry pop-up
//   eating   Process.Time set, running     the time panel on a tap
//   egg      Process.Time set, finished    the egg pop-up
// Its record is "CreatureTokens/Creature_" + the center's unique name + "-" + `name`.
#include <string>
#include <vector>

#include "core/records/data_structures.h"
#include "core/timed_process.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "ui/drop_ui.h"
#include "world/selectable_object.h"

namespace engine {
class Animator;
class CanvasGroup;
class CharacterController;
class NavMeshAgent;
class SpriteRenderer;
class Text;
}  // namespace engine
class AudioManager;
class CreatureCenter;
class InfoUI;
class NFTLoader;

// The pop-ups and panels over a creature.
class CreatureHUD : public engine::Component {
 public:
  SEABED_COMPONENT(CreatureHUD)
  static void Describe(engine::Fields<CreatureHUD>& f);

  engine::Ref<engine::Text> nameText;            // "FeedPanel/Content/NameText"
  engine::Ref<engine::Text> amountText;          // "FeedPanel/AlgaePanel/Amount"
  engine::Ref<engine::CanvasGroup> hungryPopup;  // "HungryPopup"
  engine::Ref<engine::CanvasGroup> eggPopup;     // "EggPopup"
  engine::Ref<engine::CanvasGroup> sleepPopup;   // "SleepPopup"
  engine::Ref<engine::CanvasGroup> feedPanel;    // "FeedPanel"
  engine::Ref<InfoUI> infoUI;                    // "InfoPanel"

  // The name, and the inventory's algae against `amount` ("12/5").
  void SetContent(const std::string& name, int amount);
  void ShowHungryPopup() { Show(hungryPopup.get()); }
  void HideHungryPopup() { Hide(hungryPopup.get()); }
  void ShowEggPopup() { Show(eggPopup.get()); }
  void HideEggPopup() { Hide(eggPopup.get()); }
  void ShowSleepPopup() { Show(sleepPopup.get()); }
  void HideSleepPopup() { Hide(sleepPopup.get()); }
  void ShowFeedPanel() { Show(feedPanel.get()); }
  void HideFeedPanel() { Hide(feedPanel.get()); }
  engine::GameObject* EggPopup() const;

  static constexpr float kFadeSeconds = 0.3f;

 private:
  void Show(engine::CanvasGroup* element);
  void Hide(engine::CanvasGroup* element);
};

class CreatureAI : public SelectableObject, public ICreatureDropTarget {
 public:
  SEABED_COMPONENT(CreatureAI)
  static void Describe(engine::Fields<CreatureAI>& f);

  enum class EStatus { IDLE = 0, WALK = 1, CROUCH = 2, SLEEP = 3 };

  std::vector<std::string> nickNames{"Nick", "Joe",   "Smith",  "Chandler", "Ross",  "Jake",   "Cloud",
                                     "Ken",  "Jenny", "Bernie", "Kim",      "Chloe", "Nicole", "Joan"};
  std::string name = "Creature";  // part of its record key; its nickname when none is drawn
  int totalSeconds = 600;
  int algaeAmount = 5;
  std::string defaultAttributes;  // the look shown when the stored one cannot be read
  EStatus status = EStatus::IDLE;
  std::vector<engine::Vector3> points;  // wander targets, from the home center's position
  DataStructures::CreatureTokenData* data = nullptr;
  engine::Ref<engine::CharacterController> character;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<CreatureHUD> hud;                       // "HUD"
  engine::Ref<engine::GameObject> round;              // "Round"
  engine::Ref<engine::SpriteRenderer> plantRenderer;  // "Plant"
  engine::Ref<AudioManager> sfx;
  engine::Ref<NFTLoader> tokenController;
  bool moving = false;
  bool eating = false;
  bool done = false;

  // The record's fields, for the panels.
  DataStructures::CreatureTokenData* GetData() const { return data; }
  bool IsEating() const { return eating; }
  std::string Attributes() const;
  std::string Nickname() const;
  // The product the egg yields: the record's, "Fruit" when it is empty or names no product.
  std::string ProductName() const;
  CreatureCenter* homeCenter() const;
  std::string RecordId() const;

  void Choose() override;
  void Leave(bool hideUI) override;
  void Eating() override;
  void Collecting();
  void Complete();
  void SkipEating();
  void CheckProcess();
  void Process();
  void LookAround();
  void Sleep();
  void WakeUp();
  void ShowHungryPopup();
  void Focus();
  void ReleaseFocus();
  void Trigger();
  void CustomizeCreatureToken(const std::string& newData, bool willGenerateNick,
                              const std::string& fruitProduct);
  void LoadAttributeToObject();
  void LoadData();
  void SaveData();

  static constexpr float kStepSeconds = 6;
  static constexpr float kLookAroundDelay = 3;
  static constexpr float kLookAroundEvery = 7;
  static constexpr float kSleepAfter = 15;
  static constexpr float kHungryPopupDelay = 2;
  static constexpr float kPickupSpeed = 180;
  static constexpr int kSoundEat = 1;
  static constexpr int kSoundCollect = 2;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void Move();
  void Eat();
  void FinishEating();
  void ShowPlantRenderer();
  void TurnToCamera(float seconds);
  void SetFlags();
  void StartSteps(float delay);
  void CancelSteps();
  void PlaySound(int index);
  bool started_ = false;
  TimedProcess process;
  std::unique_ptr<DataStructures::CreatureTokenData> made_;
};

template <>
struct engine::EnumNames<CreatureAI::EStatus> {
  static constexpr std::array<const char*, 4> names{"IDLE", "WALK", "CROUCH", "SLEEP"};
};
