/*
 * Makes the creature components known to the engine and connects them to the rest of the game. The
 * type registrations come first, then the creature panel's entry in the screen registry, then the
 * hooks through which other code asks about the Hopling or commands it without including its
 * header.
 */
#include "creatures/creatures_types.h"

#include "core/hooks.h"
#include "creatures/creature_ai.h"
#include "creatures/creature_center.h"
#include "creatures/creature_controller.h"
#include "creatures/creature_ui.h"
#include "creatures/creatures_manager.h"
#include "creatures/hopling_ai.h"
#include "creatures/nft.h"
#include "land/obstacle.h"
#include "platform/fields.h"
#include "ui/screen_registry.h"

void RegisterCreaturesTypes(engine::TypeRegistry& registry) {
  registry.Register<CreatureCenter>();
  registry.Register<CreatureAI>();
  registry.Register<CreatureHUD>();
  registry.Register<CreatureUI>();
  registry.Register<CreatureDetailUI>();
  registry.Register<CustomizeItemUI>();
  registry.Register<CreatureController>();
  registry.Register<CreaturesManager>();
  registry.Register<CreaturePlacement>();
  registry.Register<PointController>();
  registry.Register<HoplingAI>();
  registry.Register<CharacterAI>();
  registry.Register<NFTObject>();
  registry.Register<NFTLoader>();
  registry.Register<NFTCloth>();
  registry.Register<PropertyMaterialReplacer>();
  registry.Register<PropertyMultiMaterialReplacer>();
  registry.Register<PropertyTemplateReplacer>();
  registry.Register<PropertyMultiTemplateReplacer>();

  // When the Buildings group closes the panel it passes false to Hide, whereas the panel's own
  // Close passes true for the `tutorial` argument.
  ScreenRegistry::Global()
      .Add<CreatureUI>(CreatureUI::kEventName, ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](CreatureUI& panel) { panel.Hide(false); });

  // The obstacles reach the Hopling (the world's first) through their slots.
  GameHooks::Answer<HoplingAI>(&GameHooks::hoplingPresent, [](HoplingAI&) { return true; });
  GameHooks::Answer<HoplingAI>(&GameHooks::hoplingBusy, [](HoplingAI& h) { return h.isBusy; });
  GameHooks::Answer<HoplingAI>(&GameHooks::hoplingGoTarget, [](HoplingAI& h, engine::Component& target) {
    // The hook hands over a plain component. One that is not an Obstacle is ignored, and the
    // Hopling carries on with what it was doing.
    if (auto* obstacle = dynamic_cast<Obstacle*>(&target)) h.GoTarget(*obstacle);
  });
  GameHooks::Answer<HoplingAI>(&GameHooks::hoplingDoneWork, [](HoplingAI& h) { h.DoneWork(); });
}
