// The seed card: the product's name in capitals, its price or "free", what storage holds, and
// the growing time.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/graphic.h"
#include "platform/world.h"
#include "production/plant_info_ui.h"
#include "production/production_world.h"

namespace {

using prodtest::ProductionWorld;

// Builds the seed card by hand under a bare world object and checks what SetContent writes into
// it. SetUp first makes the managers, since the tests need the inventory and the small catalogue,
// then the card's object tree, and only then the component under test. Each test calls SetContent
// with a product name and reads the result back through Text and Shown, which look objects up by
// path below the card.
class PlantInfoUITest : public ProductionWorld {
 protected:
  void SetUp() override {
    Managers();
    engine::GameObject* card = world->CreateObject("InfoPanel");
    // The walk reuses a child that exists, so the five paths share one Panel and one Top. The last
    // part has no slash, which empties rest and ends the loop.
    for (const char* path :
         {"Panel/Top/PlantName", "Panel/Top/PricePanel/Amount", "Panel/Middle/StoragePanel/Amount",
          "Panel/Middle/TimePanel/TimeText", "Panel/Top/FreeText"}) {
      engine::GameObject* at = card;
      std::string rest = path;
      while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        engine::GameObject* child = at->Find(part);
        at = child ? child : world->CreateObject(part, at);
      }
      at->AddComponent<engine::Text>();
    }
    info = card->AddComponent<PlantInfoUI>();
  }
  std::string Text(const char* path) const {
    return info->gameObject->Find(path)->GetComponent<engine::Text>()->text;
  }
  bool Shown(const char* path) const { return info->gameObject->Find(path)->activeSelf(); }

  PlantInfoUI* info = nullptr;
};

TEST_F(PlantInfoUITest, ShowsNamePriceStorageAndTime) {
  inventory->AddItem("Algae", 4);
  info->SetContent("Algae");
  EXPECT_EQ(Text("Panel/Top/PlantName"), "ALGAE");
  // Algae costs 10 and grows for 60 seconds, hence the price panel and "1M 0S".
  EXPECT_TRUE(Shown("Panel/Top/PricePanel"));
  EXPECT_FALSE(Shown("Panel/Top/FreeText"));
  EXPECT_EQ(Text("Panel/Top/PricePanel/Amount"), "10");
  EXPECT_EQ(Text("Panel/Middle/StoragePanel/Amount"), "4");
  EXPECT_EQ(Text("Panel/Middle/TimePanel/TimeText"), "1M 0S");
}

TEST_F(PlantInfoUITest, AFreeSeedShowsTheFreeTextAndAProductNeverHeldReadsZero) {
  // Counted before the card looks up a product that was never added.
  const size_t held = inventory->Items().size();
  info->SetContent("Red Algae");
  EXPECT_EQ(Text("Panel/Top/PlantName"), "RED ALGAE");
  EXPECT_FALSE(Shown("Panel/Top/PricePanel"));
  EXPECT_TRUE(Shown("Panel/Top/FreeText"));
  EXPECT_EQ(Text("Panel/Middle/StoragePanel/Amount"), "0");
  EXPECT_EQ(Text("Panel/Middle/TimePanel/TimeText"), "10M 0S");
  EXPECT_EQ(inventory->Items().size(), held) << "looking does not add an empty entry to the inventory";
}

}  // namespace
