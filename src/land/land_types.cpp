/*
 * Registers the land's component types with the given type registry, and the field and obstacle
 * panels with the global screen registry. Each panel is entered under a name, with an opening mode
 * and a callback that hides it for the Buildings screen group.
 */
#include "land/land_types.h"

#include "land/field.h"
#include "land/field_ui.h"
#include "land/fields.h"
#include "land/land_piece.h"
#include "land/obstacle.h"
#include "land/obstacle_spawner.h"
#include "land/obstacle_ui.h"
#include "platform/fields.h"
#include "ui/screen_registry.h"

void RegisterLandTypes(engine::TypeRegistry& registry) {
  registry.Register<LandPiece>();
  registry.Register<Fields>();
  registry.Register<Field>();
  registry.Register<FieldUI>();
  registry.Register<Obstacle>();
  registry.Register<ObstacleSpawner>();
  registry.Register<ObstacleUI>();

  ScreenRegistry& screens = ScreenRegistry::Global();
  screens.Add<FieldUI>("Field", ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](FieldUI& panel) { panel.Hide(); });
  screens.Add<ObstacleUI>("Obstacle", ScreenOpening::ClosesInteractions)
      .ClosesWith(ScreenGroup::Buildings, [](ObstacleUI& panel) { panel.Hide(true); });
}
