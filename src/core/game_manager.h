#pragma once
// The game's hub: hands out the one MainTimer and the one UIController (both children of its
// object) from the first frame on, and takes the analytics texts (which go nowhere).
#include <string>

#include "platform/component.h"

class MainTimer;
class UIController;

class GameManager : public engine::Component {
 public:
  SEABED_COMPONENT(GameManager)
  static void Describe(engine::Fields<GameManager>& f);

  static GameManager* Instance;

  engine::Ref<MainTimer> timer;
  // The UI root's controller. The core cannot name the type's members, so it keeps the
  // component and finds it by its registered type name.
  engine::Ref<engine::Component> uiController;

  MainTimer* Timer() const { return timer.get(); }
  // Defined with the UI shell (src/ui/), which knows the type: it casts `uiController`.
  ::UIController* UIController() const;

  // Analytics hooks: they accept a text and do nothing with it.
  void SendLevelEvent(const std::string& message);
  void SendTutorialEvent(const std::string& message);
  void SendShopEvent(const std::string& message);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static constexpr const char* kUIControllerType = "UIController";
};
