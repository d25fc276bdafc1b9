#include "core/game_manager.h"

#include "core/extensions.h"
#include "core/main_timer.h"
#include "core/singleton.h"
#include "platform/fields.h"
#include "platform/world.h"

void GameManager::Describe(engine::Fields<GameManager>& f) {
  f.add("developerTools", &GameManager::developerTools);
  f.property("timer", [](const GameManager& g) { return g.timer; });
  f.property("uiController", [](const GameManager& g) { return g.uiController; });
  f.method("SendLevelEvent", &GameManager::SendLevelEvent);
  f.method("SendTutorialEvent", &GameManager::SendTutorialEvent);
  f.method("SendShopEvent", &GameManager::SendShopEvent);
}

bool GameManager::DeveloperTools(const engine::World& world) {
  const GameManager* game = world.Service<GameManager>();
  return game && game->developerTools;
}

void GameManager::Awake() {
  ClaimService(*this);
}

void GameManager::Start() {
  // Not on creation: the other managers wake alongside, and nothing may use the timer or the
  // UI registry from its own creation step.
  timer = gameObject->GetComponentInChildren<MainTimer>(true);
  uiController = Extensions::FindByTypeName(*gameObject, kUIControllerType);
  world().clock.targetFrameRate = 60;
}

void GameManager::OnDestroy() {
  // A duplicate going away must not stop the game's tweens.
  if (world().Service<GameManager>() != this) return;
  world().tweens.KillAll();
}

void GameManager::SendLevelEvent(const std::string& /*message*/) {}
void GameManager::SendTutorialEvent(const std::string& /*message*/) {}
void GameManager::SendShopEvent(const std::string& /*message*/) {}
