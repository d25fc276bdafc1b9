#pragma once
// The one catalogue of everything the player grows, makes, stores, delivers and trades. The
// rest of the game names a product by its Name; the catalogue turns that into its picture,
// times, prices, XP, level and rarity. Both arrays are configured in content.
#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"

class Products : public engine::Component {
 public:
  SEABED_COMPONENT(Products)
  static void Describe(engine::Fields<Products>& f);

  // Which kind of producer offers it (stored as int).
  enum class ProductType { FARM = 0, ALGAE_FARM = 1, CREATURE = 2 };
  // Rarity; order generation scales amounts by it (stored as int).
  enum class Status { COMMON = 0, UNCOMMON = 1, RARE = 2, EPIC = 3, LEGENDARY = 4 };

  struct Product {
    std::string Name;
    engine::SpriteRef Icon;
    ProductType Type = ProductType::FARM;
    ::Products::Status Status = ::Products::Status::COMMON;
    int RequiredLevel = 1;  // the player level from which it is offered
    int TotalSeconds = 0;   // growing or making time
    int SalePrice = 0;      // gold per unit sold from storage
    int PurchasePrice = 0;  // gold to plant one
    int PlantID = 0;        // the plant a farm shows while it grows
    int XP = 0;             // granted when the harvest is collected

    virtual ~Product() = default;
    static void Describe(engine::StructFields<Product>& f);
  };

  struct ProcessedProduct : Product {
    struct ProcessRequirement {
      std::string Name;
      int Amount = 0;
      static void Describe(engine::StructFields<ProcessRequirement>& f);
    };

    engine::SpriteRef disabledIcon;                // shown while it cannot be made
    std::vector<ProcessRequirement> requirements;  // raw products used up to make one

    static void Describe(engine::StructFields<ProcessedProduct>& f);
  };

  std::vector<Product> products;
  std::vector<ProcessedProduct> processedProducts;

  // The first raw product of that exact name, else the first processed one, else null: a raw
  // product shadows a processed one of the same name.
  const Product* FindProduct(const std::string& name) const;
  const ProcessedProduct* FindProcessed(const std::string& name) const;
  const std::vector<Product>& GetAllProducts() const { return products; }
  std::vector<const Product*> GetAllProcessedProducts() const;

  void Awake() override;
};

// The one product name the game itself relies on: the creatures' food.
inline constexpr const char* kAlgaeProduct = "Algae";

template <>
struct engine::EnumNames<Products::ProductType> {
  static constexpr std::array<const char*, 3> names{"FARM", "ALGAE_FARM", "CREATURE"};
};
template <>
struct engine::EnumNames<Products::Status> {
  static constexpr std::array<const char*, 5> names{"COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY"};
};
