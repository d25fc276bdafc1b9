#pragma once
// What the creature customiser sells: the creature kinds (ScriptableFishCreature), each sold as a
// skin, and the cloths and items configured on the preview model. All are content.
#include <array>
#include <string>
#include <vector>

#include "platform/asset_refs.h"
#include "platform/fields.h"

enum class AssetCategory { SKIN = 0, CLOTH = 1, ITEM = 2 };

template <>
struct engine::EnumNames<AssetCategory> {
  static constexpr std::array<const char*, 3> names{"SKIN", "CLOTH", "ITEM"};
};

// One unit of sale: its icon, its prices and the look (attribute string) it gives.
struct CreatureAsset {
  std::string Name;
  engine::SpriteRef Render;
  int Cash = 0;  // HC
  int Gold = 0;
  AssetCategory Category = AssetCategory::SKIN;
  std::string data;
  static void Describe(engine::StructFields<CreatureAsset>& f);
};

// A creature kind: its name, icon, prices, what its egg yields and its look.
struct ScriptableFishCreature {
  struct Attribute {
    std::string Key;
    std::string Value;
    static void Describe(engine::StructFields<Attribute>& f);
  };

  std::string CreatureName = "Fish";
  engine::SpriteRef Render;
  int Cash = 50;
  int Gold = 110;
  std::string ProductName = "Fruit";
  std::string AttributeString;
  std::vector<Attribute> attributes;  // for editing

  static void Describe(engine::StructFields<ScriptableFishCreature>& f);
  CreatureAsset GetAsset() const;
  // Authoring: the string into `attributes` (when it parses), and back.
  void ConvertStringToAttributes();
  void ConvertAttributesToString();
};
