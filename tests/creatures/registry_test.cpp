// The registry of free-roaming creatures: names and numbers, the next number after a start, and
// entries of an edited save that are skipped.
#include <gtest/gtest.h>

#include <string>

#include "core/records/data_manager.h"
#include "creatures/creatures_manager.h"
#include "creatures/creatures_world.h"
#include "creatures/hopling_ai.h"

namespace {

using creaturetest::CreaturesWorld;
using DS = DataStructures;

// Checks how creatures are named, numbered and made again, first through two static name functions
// and then through whole starts of the game scene. The registry tests either write a Creatures
// record with Save before Start, which reads it, or give creatures afterwards. Results are read
// from the registry's next number, the placed creatures and the record on disk.
TEST(CreatureNamesTest, TemplateNamesAndNumbers) {
  EXPECT_EQ(CreaturesManager::TemplateNameOf("Hop_3"), "Hop");
  EXPECT_EQ(CreaturesManager::TemplateNameOf("A_B_4"), "A_B");
  EXPECT_EQ(CreaturesManager::TemplateNameOf("Hop"), "Hop");
  // The part after the last underscore must be all digits and not too large: Hop_2000000 is
  // refused although it fits an int. For refused names the number column is not compared.
  struct Case {
    const char* name;
    bool ok;
    int number;
  } cases[] = {{"Hop_7", true, 7},       {"Hop_0", true, 0},   {"A_B_12", true, 12},
               {"Hop_", false, 0},       {"Hop", false, 0},    {"Hop_x", false, 0},
               {"Hop_-1", false, 0},     {"Hop_3a", false, 0}, {"Hop_99999999999", false, 0},
               {"Hop_2000000", false, 0}};
  for (const Case& c : cases) {
    int n = 0;
    EXPECT_EQ(CreaturesManager::NumberOf(c.name, n), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(n, c.number) << c.name;
    }
  }
}

class RegistryTest : public CreaturesWorld {
 protected:
  void Save(std::initializer_list<std::pair<const char*, const char*>> entries) {
    DS::CreaturesData data;
    for (const auto& [kind, id] : entries)
      data.AddCreature(std::make_unique<DS::CreaturesData::Creature>(
          kind, std::make_unique<DS::PlacementData>(id, engine::Vector3{1, 0, 2}, false)));
    // Writes the record straight to the save directory, without a registry, so a test can store
    // entries that the game would not write itself.
    SaveManagerLocal(*directory).SaveData(&data, "Creatures");
  }
  CreaturesManager* Registry() const { return world->Service<CreaturesManager>(); }
};

TEST_F(RegistryTest, AGivenCreatureIsRegisteredAndTheNextNumberFollowsTheStoredOnes) {
  Start();
  EXPECT_EQ(Registry()->index, 0);
  EXPECT_FALSE(FileExists("Creatures")) << "a first start writes nothing";
  Registry()->Give("Creatures/Hopling");
  // An unknown path gives nothing: the number stays at 1 and the record keeps one creature.
  Registry()->Give("Creatures/NoSuchThing");
  EXPECT_EQ(Registry()->index, 1);
  auto onDisk = OnDisk<DS::CreaturesData>("Creatures");
  ASSERT_NE(onDisk, nullptr);
  ASSERT_EQ(onDisk->Creatures.size(), 1u);
  EXPECT_EQ(*onDisk->Creatures[0]->Name, "Hopling");
  EXPECT_EQ(*onDisk->Creatures[0]->Data->Id, "Hopling_0");

  NewWorld();
  Save({{"Hopling", "Hopling_0"}, {"Hopling", "Hopling_7"}});
  Start();
  // The next number is the highest stored one plus one, 7 + 1 = 8, and not the count of two
  // entries.
  EXPECT_EQ(Registry()->index, 8);
  // Two creatures given one after the other get different numbers.
  CreaturePlacement* first = Registry()->GiveCreature(Registry()->creatureTemplates[0]);
  CreaturePlacement* second = Registry()->GiveCreature(Registry()->creatureTemplates[0]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->name, "Hopling_8");
  EXPECT_EQ(second->name, "Hopling_9");
}

TEST_F(RegistryTest, UnknownOrMalformedEntriesAreSkippedAndTheOthersMadeAgain) {
  // In order: an unknown kind, an id without a number, an id that does not belong to its kind, and
  // one good entry.
  Save({{"Dragon", "Dragon_1"}, {"Hopling", "Hopling_"}, {"Hopling", "Dragon_5"}, {"Hopling", "Hopling_2"}});
  Start();
  int made = 0;
  for (CreaturePlacement* c : world->FindObjectsOfType<CreaturePlacement>()) {
    ++made;
    EXPECT_EQ(c->name, "Hopling_2");
  }
  EXPECT_EQ(made, 1);
  // The highest number alone would give 5 + 1 = 6. Adding one for each entry, then raising the
  // result to the entry's number plus one where that is higher, gives 2, 3, 6 and 7.
  EXPECT_EQ(Registry()->index, 7) << "every stored entry and number counts, so none is reused";
}

TEST_F(RegistryTest, ACreatureSavesWhereItIsAndIsMadeAgainThere) {
  Start();
  Registry()->Give("Creatures/Hopling");
  HoplingAI* hopling = world->FindObjectOfType<HoplingAI>();
  ASSERT_NE(hopling, nullptr);
  hopling->transform().SetPosition({12, 0, -3});
  // Moving the creature is not enough for this test: the new position has to reach the record
  // before Restart replaces the world.
  hopling->SaveData();
  Restart();
  HoplingAI* again = world->FindObjectOfType<HoplingAI>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name, "Hopling_0");
  // The tolerance leaves room for steps taken during the frames that Start runs.
  EXPECT_NEAR(again->transform().position().x, 12, 1.0);
  EXPECT_NEAR(again->transform().position().z, -3, 1.0);
}

}  // namespace
