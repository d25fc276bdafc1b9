#pragma once
namespace engine {
class TypeRegistry;
}
// Orders and trading: the order board and its cards, the order center with its zeppelin and
// panel, the trade center with its rocket and panel, and their answers to the hook slots.
void RegisterTradingTypes(engine::TypeRegistry& registry);
