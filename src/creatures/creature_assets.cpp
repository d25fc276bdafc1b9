/*
 * Turns a creature kind into the unit of sale the customiser uses, and moves its look between the
 * string that is sold and the editable list of pairs. The two forms are not kept in step by
 * themselves: an edit of attributes reaches GetAsset only after ConvertAttributesToString.
 */
#include "creatures/creature_assets.h"

#include "platform/flat_json.h"

void CreatureAsset::Describe(engine::StructFields<CreatureAsset>& f) {
  f.add("Name", &CreatureAsset::Name);
  f.add("Render", &CreatureAsset::Render);
  f.add("Cash", &CreatureAsset::Cash);
  f.add("Gold", &CreatureAsset::Gold);
  f.add("Category", &CreatureAsset::Category);
  f.add("data", &CreatureAsset::data);
}

void ScriptableFishCreature::Attribute::Describe(engine::StructFields<Attribute>& f) {
  f.add("Key", &Attribute::Key);
  f.add("Value", &Attribute::Value);
}

void ScriptableFishCreature::Describe(engine::StructFields<ScriptableFishCreature>& f) {
  f.add("CreatureName", &ScriptableFishCreature::CreatureName);
  f.add("Render", &ScriptableFishCreature::Render);
  f.add("Cash", &ScriptableFishCreature::Cash);
  f.add("Gold", &ScriptableFishCreature::Gold);
  f.add("ProductName", &ScriptableFishCreature::ProductName);
  f.add("AttributeString", &ScriptableFishCreature::AttributeString);
  f.add("attributes", &ScriptableFishCreature::attributes);
}

CreatureAsset ScriptableFishCreature::GetAsset() const {
  CreatureAsset asset;
  asset.Name = CreatureName;
  asset.Render = Render;
  asset.Cash = Cash;
  asset.Gold = Gold;
  asset.Category = AssetCategory::SKIN;
  asset.data = AttributeString;
  return asset;
}

void ScriptableFishCreature::ConvertStringToAttributes() {
  if (AttributeString.empty()) return;
  engine::FlatJsonObject pairs;
  std::string error;
  // The old list is cleared only once the string has parsed to at least one pair, so bad input
  // loses nothing.
  if (!engine::ParseFlatJson(AttributeString, pairs, error) || pairs.empty()) return;
  attributes.clear();
  for (auto& [key, value] : pairs)
    attributes.push_back({key, value});
}

void ScriptableFishCreature::ConvertAttributesToString() {
  // An empty list leaves the string alone.
  if (attributes.empty()) return;
  engine::FlatJsonObject pairs;
  for (const Attribute& a : attributes) {
    bool replaced = false;
    for (auto& pair : pairs) {
      // A repeated key keeps its first place and takes its last value: a=1, b=2, a=3 is written as
      // a=3, b=2.
      if (pair.first == a.Key) {
        pair.second = a.Value;
        replaced = true;
      }
    }
    if (!replaced) pairs.emplace_back(a.Key, a.Value);
  }
  AttributeString = engine::WriteFlatJson(pairs);
}
