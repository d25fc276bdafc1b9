#pragma once
// The game's hub: hands out the one MainTimer and the one UIController (both children of its
// object) from the first frame on, and takes the analytics texts (which go nowhere). The UI shell
// sits above the core, so the controller is kept as a component here and cast by the shell
// (UIController::Of).
#include <string>

#include "platform/component.h"

class MainTimer;

class GameManager : public engine::Component {
 public:
  SEABED_COMPONENT(GameManager)
  static void Describe(engine::Fields<GameManager>& f);

  engine::Ref<MainTimer> timer;
  // The UI root's controller. The core cannot name the type, so it keeps the component and
  // finds it by its registered type name.
  engine::Ref<engine::Component> uiController;

  // The developer's tools, off in the shipped game: the HUD's plus buttons hand out resources
  // for free instead of opening the currency packs, the Space key opens the reward panel without
  // a chest, and the R key spends elixir.
  bool developerTools = false;

  MainTimer* Timer() const { return timer.get(); }
  // Whether the world's game has the developer's tools on (off without a GameManager).
  static bool DeveloperTools(const engine::World& world);

  // Analytics hooks: they accept a text and do nothing with it.
  void SendLevelEvent(const std::string& message);
  void SendTutorialEvent(const std::string& message);
  void SendShopEvent(const std::string& message);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static constexpr const char* kUIControllerType = "UIController";
};
