#pragma once
namespace engine {
class TypeRegistry;
}
// The daily activities: the daily tasks with their panel, the daily gold with its panel, the
// elixir, and the daily tasks' answer to the game's task counting.
void RegisterDailyTypes(engine::TypeRegistry& registry);
