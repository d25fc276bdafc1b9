// The shop's catalogue and its record: population requirements saved and found again by name,
// whatever a later release does to the catalogue.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/core_world.h"
#include "game_registry.h"
#include "shop/store.h"

namespace {

using coretest::CoreWorld;
using DS = DataStructures;
using Saved = std::vector<std::pair<std::string, int>>;

Store::Item Entry(const std::string& name, int needPopulation) {
  Store::Item item;
  item.Name = name;
  item.NeedPopulation = needPopulation;
  return item;
}

// Puts name and requirement into pairs in record order, so one comparison checks both content and
// order. An entry without a name reads "<null>", but a null entry is dereferenced here and must
// not be passed in.
Saved Entries(const DS::StoreData& data) {
  Saved out;
  for (const auto& e : data.Items)
    out.emplace_back(e->Name.value_or("<null>"), e->NeedPopulation);
  return out;
}

class StoreTest : public CoreWorld {
 protected:
  StoreTest() { RegisterGameTypes(engine::TypeRegistry::Global()); }

  // Starts the game with this catalogue: the store, then the shop before its first frame.
  ::Store* Open(std::vector<Store::Item> catalogue) {
    // In this class the bare name Store finds the base's method, which is why the component is
    // written ::Store. Store::Item needs no prefix, because lookup before :: skips functions.
    CoreWorld::Store();
    auto* shop = world->CreateObject("Store")->AddComponent<::Store>();
    shop->items = std::move(catalogue);
    // The catalogue has to be in place before this frame; the tests read shop->data and the saved
    // requirements right after it.
    Frames(1);
    return shop;
  }
  void Restart() { NewWorld(); }
};

TEST_F(StoreTest, AFirstStartTakesTheCatalogueAndSavesNothingUntilAChange) {
  ::Store* shop = Open({Entry("House", 0), Entry("Algae Farm", 20)});
  EXPECT_EQ(Entries(*shop->data), (Saved{{"House", 0}, {"Algae Farm", 20}}));
  EXPECT_FALSE(FileExists("Store"));
  // 20 plus the step gives the 30 expected below, so this also pins the step at 10.
  shop->FindItem("Algae Farm")->NeedPopulation += ::Store::kNeedPopulationStep;
  shop->SaveData();
  EXPECT_EQ(Entries(*OnDisk<DS::StoreData>("Store")), (Saved{{"House", 0}, {"Algae Farm", 30}}));

  Restart();
  // The catalogue says 20 again, so the 30 can only come from the record.
  shop = Open({Entry("House", 0), Entry("Algae Farm", 20)});
  EXPECT_EQ(shop->FindItem("Algae Farm")->NeedPopulation, 30) << "the requirement survives a restart";
}

TEST_F(StoreTest, ARequirementFollowsItsItemThroughACatalogueThatChanged) {
  ::Store* shop = Open({Entry("House", 0), Entry("Algae Farm", 20), Entry("Statue", 5)});
  shop->FindItem("House")->NeedPopulation = 10;
  shop->FindItem("Algae Farm")->NeedPopulation = 40;
  shop->FindItem("Statue")->NeedPopulation = 15;
  shop->SaveData();

  // The next release drops the statue, puts a new farm first and swaps the other two.
  Restart();
  // All three positions now hold another item. Matching by position would give Plain Farm 10 and
  // House 15 instead of 0 and 10.
  shop = Open({Entry("Plain Farm", 0), Entry("Algae Farm", 20), Entry("House", 0)});
  EXPECT_EQ(shop->FindItem("Plain Farm")->NeedPopulation, 0);
  EXPECT_EQ(shop->FindItem("Algae Farm")->NeedPopulation, 40);
  EXPECT_EQ(shop->FindItem("House")->NeedPopulation, 10);
  shop->FindItem("Plain Farm")->NeedPopulation = 10;
  shop->SaveData();
  // The record keeps its own order: old entries stay where they were and the new one goes to the
  // end, although the catalogue lists Plain Farm first.
  EXPECT_EQ(Entries(*OnDisk<DS::StoreData>("Store")),
            (Saved{{"House", 10}, {"Algae Farm", 40}, {"Statue", 15}, {"Plain Farm", 10}}))
      << "the dropped statue keeps its entry; the new farm is added";

  // ... and a later one brings the statue back.
  Restart();
  shop = Open({Entry("Statue", 5), Entry("House", 0)});
  EXPECT_EQ(shop->FindItem("Statue")->NeedPopulation, 15);
}

TEST_F(StoreTest, EntriesWithoutANameAreLeftAlone) {
  auto odd = std::make_unique<DS::StoreData>();
  odd->Items.Add(nullptr);
  // The name is reset after the entry is made, which leaves it absent rather than empty.
  odd->Items.Emplace(std::string(), 7)->Name.reset();
  odd->Items.Emplace("House", 30);
  SaveManagerLocal(*directory).SaveData(odd.get(), "Store");
  Restart();
  ::Store* shop = Open({Entry("House", 0)});
  EXPECT_EQ(shop->FindItem("House")->NeedPopulation, 30);
  shop->SaveData();
  const auto saved = OnDisk<DS::StoreData>("Store");
  // Still three: House found its own entry behind the two odd ones, so no second one was added.
  ASSERT_EQ(saved->Items.size(), 3u);
  EXPECT_EQ(saved->Items[0], nullptr);
  EXPECT_FALSE(saved->Items[1]->Name.has_value());
  EXPECT_EQ(saved->Items[2]->NeedPopulation, 30);
}

TEST_F(StoreTest, FindItemTakesTheFirstOfAName) {
  Store::Item second = Entry("House", 0);
  second.Price = 99;
  ::Store* shop = Open({Entry("House", 0), second});
  // The result points into shop->items itself, so changes made through it reach the catalogue, and
  // resizing that vector would invalidate it.
  EXPECT_EQ(shop->FindItem("House"), &shop->items[0]);
  EXPECT_EQ(shop->FindItem("Castle"), nullptr);
}

}  // namespace
