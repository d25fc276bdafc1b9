#pragma once
namespace engine {
class TypeRegistry;
}
// The shop's component types: the building shop, its entries and screens, and advertising.
void RegisterShopTypes(engine::TypeRegistry& registry);
