/*
 * Registers the tutorial's types and binds the tutorial entries of GameHooks to TutorialManager,
 * so that callers such as the HUD and the drop buttons can question the tutorial or report to it
 * through the hooks alone, without including its header. Each binding is a captureless lambda that
 * is handed the manager and forwards to one field or method.
 */
#include "tutorial/tutorial_types.h"

#include "core/hooks.h"
#include "platform/fields.h"
#include "tutorial/dialogue.h"
#include "tutorial/tutorial_manager.h"

void RegisterTutorialTypes(engine::TypeRegistry& registry) {
  registry.Register<TutorialManager>();
  registry.Register<DialogueManager>();
  registry.Register<Dialogue>();

  using T = TutorialManager;
  GameHooks::Answer<T>(&GameHooks::tutorialRunning, [](T& t) { return t.Continue; });
  GameHooks::Answer<T>(&GameHooks::tutorialFocusName, [](T& t) { return t.FocusObjectName; });
  GameHooks::Answer<T>(&GameHooks::tutorialAction, [](T& t) { return t.Action; });
  GameHooks::Answer<T>(&GameHooks::tutorialSetAction, [](T& t, bool wait) { t.SetAction(wait); });
  GameHooks::Answer<T>(&GameHooks::tutorialFocusObject, [](T& t) { t.FocusObject(); });
  GameHooks::Answer<T>(&GameHooks::tutorialClearTools, [](T& t) { t.ClearTools(); });
  // This count is the Action held in what GetData() returns, not the manager's own Action that
  // tutorialAction answers with.
  GameHooks::Answer<T>(&GameHooks::tutorialActionCount, [](T& t) { return t.GetData().Action; });
  GameHooks::Answer<T>(&GameHooks::tutorialLoadState, [](T& t) { t.LoadState(); });
  GameHooks::Answer<T>(&GameHooks::tutorialAllows, [](T& t, TutorialAct act, const std::string& object) {
    return t.Allows(act, object);
  });
  GameHooks::Answer<T>(&GameHooks::tutorialDid,
                       [](T& t, TutorialAct act, const std::string& object) { t.Did(act, object); });
  GameHooks::Answer<T>(&GameHooks::tutorialNextState, [](T& t) { t.PanelClosed(); });
}
