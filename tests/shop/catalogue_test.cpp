// The shop's catalogue and the farming sheet as content gives them: every item can be bought,
// placed, built and put back from the inventory, the first algae farm is within a new player's
// means, and every product a farm can grow has its seed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_content.h"
#include "platform/content/content.h"
#include "platform/template.h"

namespace {

using coretest::Fields;
using coretest::SceneFields;
using nlohmann::json;

// Checks the shipped content as plain data, without building a world. Template looks a template up
// by name, Child steps down to a node inside it, and Str and Int read single JSON fields; the
// tests use them to follow names from one record to the next. A shop item leads to its ghost, the
// ghost to a building, and the building back to the item. An unknown template name gives null,
// which callers check before they use the node.
const engine::TemplateNode* Template(const std::string& name) {
  const auto& all = coretest::GameContent()->templates;
  auto it = all.find(name);
  return it == all.end() ? nullptr : it->second.get();
}

// Follows a path such as "HUD/InfoPanel" one name at a time: HUD among the node's children, then
// InfoPanel among HUD's. A part that isn't found ends the walk with null, and of siblings with the
// same name the last is taken.
const engine::TemplateNode* Child(const engine::TemplateNode& node, const std::string& path) {
  const engine::TemplateNode* at = &node;
  size_t start = 0;
  while (at && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const engine::TemplateNode* next = nullptr;
    for (const auto& c : at->children) {
      if (c.name == part) next = &c;
    }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// A missing key and a value of another type both read as an empty string, so bad content shows up
// as a failed comparison instead of an exception.
std::string Str(const json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}
// Only whole JSON numbers count: 4.0 is stored as a float and gives the fallback.
int Int(const json& j, const char* key, int fallback = 0) {
  return j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : fallback;
}

TEST(CatalogueTest, EveryItemCanBeBoughtPlacedBuiltAndPutBack) {
  const json* store = SceneFields("Store");
  ASSERT_NE(store, nullptr);
  const json* builds = SceneFields("Builds");
  ASSERT_NE(builds, nullptr);
  std::set<std::string> registry;
  for (const auto& t : (*builds)["buildObjects"])
    registry.insert(t.get<std::string>());

  std::set<std::string> names;
  for (const json& item : (*store)["items"]) {
    const std::string name = Str(item, "Name");
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "names are unique: the record is matched by name";
    const std::string category = Str(item, "Category");
    EXPECT_NE(category, "ALL");
    // An item without a RequiredLevel counts as level 1; a written 0 fails.
    EXPECT_NE(category, "INVENTORY");
    EXPECT_GE(Int(item, "RequiredLevel", 1), 1);

    const engine::TemplateNode* ghost = Template(Str(item, "Template"));
    ASSERT_NE(ghost, nullptr);
    const json* build = Fields(*ghost, "Build");
    const json* placed = Fields(*ghost, "PlaceableObject");
    ASSERT_TRUE(build && placed) << "a ghost is a placeable object with a Build";
    const std::string made = Str(*build, "template");
    EXPECT_TRUE(registry.count(made)) << made << " is in the registry's catalogue";

    // The ghost's name is the building the purchase ends in: a catalogue building whose shop
    // name is this item, so taking it into the inventory lets the shop place it again.
    const std::string buildingName = Str(*placed, "name");
    const engine::TemplateNode* building = nullptr;
    // Entries with no template or no PlaceableObject are passed over. The search goes by the
    // ghost's name, not by the template in its Build, which only has to be listed in the registry.
    for (const std::string& t : registry) {
      const engine::TemplateNode* node = Template(t);
      const json* p = node ? Fields(*node, "PlaceableObject") : nullptr;
      if (p && Str(*p, "name") == buildingName) building = node;
    }
    ASSERT_NE(building, nullptr) << buildingName;
    // This closes the circle: the building's storeName has to be the item the walk began with.
    EXPECT_EQ(Str(*Fields(*building, "PlaceableObject"), "storeName"), name);
  }
}

TEST(CatalogueTest, ANewPlayerCanAffordTheFirstAlgaeFarmAndAFewMore) {
  const json* store = SceneFields("Store");
  const json* player = SceneFields("PlayerManager");
  ASSERT_TRUE(store && player);
  const int gold = Int(*player, "defaultGold");
  const int population = Int(*player, "defaultPopulation");
  const json* farm = nullptr;
  for (const json& item : (*store)["items"]) {
    if (Str(item, "Name") == "Algae Farm") farm = &item;
  }
  ASSERT_NE(farm, nullptr);
  EXPECT_EQ(Int(*farm, "RequiredLevel", 1), 1);
  EXPECT_LE(Int(*farm, "NeedPopulation"), population);
  // Integer division counts whole farms: 450 gold at a price of 100 gives 4 and passes, 390 gives
  // 3 and fails.
  EXPECT_GE(gold / Int(*farm, "Price"), 4);
}

TEST(CatalogueTest, EveryProductAFarmCanGrowHasItsSeedAndEveryPlotItsParts) {
  const json* products = SceneFields("Products");
  ASSERT_NE(products, nullptr);
  const engine::TemplateNode* sheet = Template("UI/FarmingUI");
  ASSERT_NE(sheet, nullptr);
  std::set<std::string> seeds;
  // The plants are paths relative to the sheet's root, and the name on a seed's DropUI is the
  // product it stands for.
  for (const auto& path : (*Fields(*sheet, "FarmingUI"))["plants"]) {
    const engine::TemplateNode* seed = Child(*sheet, path.get<std::string>());
    ASSERT_NE(seed, nullptr) << path;
    seeds.insert(Str(*Fields(*seed, "DropUI"), "name"));
  }
  std::set<std::string> growable;
  for (const json& p : (*products)["products"]) {
    const std::string type = Str(p, "Type");
    if (type == "FARM" || type == "ALGAE_FARM") growable.insert(Str(p, "Name"));
  }
  // Comparing whole sets catches both mistakes: a growable product without a seed, and a seed
  // whose product is missing or of another type.
  EXPECT_EQ(seeds, growable);

  for (const char* plot : {"Buildings/Algae Farm", "Buildings/Farm"}) {
    SCOPED_TRACE(plot);
    const engine::TemplateNode* farm = Template(plot);
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(Fields(*farm, "Farmland"), nullptr);
    EXPECT_NE(Fields(*farm, "Animator"), nullptr);
    const engine::TemplateNode* info = Child(*farm, "HUD/InfoPanel");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(Fields(*info, "InfoUI"), nullptr);
    EXPECT_NE(Child(*farm, "Plant"), nullptr);
  }
  // The loop's assertions have already ended the test if either template or its Farmland is
  // missing, so these lookups can be dereferenced. The two values are the same types that select
  // the growable products above, so each type has a plot.
  EXPECT_EQ(Str(*Fields(*Template("Buildings/Algae Farm"), "Farmland"), "productType"), "ALGAE_FARM");
  EXPECT_EQ(Str(*Fields(*Template("Buildings/Farm"), "Farmland"), "productType"), "FARM");
}

}  // namespace
