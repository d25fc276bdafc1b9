// The record store on a throw-away data directory: start-up, look-ups, saves, and the files
// it must survive (torn, garbage, wrong class, hostile keys, a process killed mid-save).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/records/data_manager.h"
#include "core/records/record_schema.h"
#include "core/records/save_manager_local.h"
#include "platform/log.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
using DS = DataStructures;

// Each test works under its own root and may start several worlds on it in turn, which is how a
// restart of the game is played out: memory goes with the world, the files stay.
class RecordStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs out of each other's files; the removal
    // below clears what an aborted run with the same id may have left.
    root = fs::temp_directory_path() / ("seabed-store-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // Making the DataDirectory creates no folder on disk; that happens with the first write or
    // when a DataManager starts.
    directory = std::make_shared<engine::DataDirectory>(root / "data");
    engine::Log::SetSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it has to be taken away before the fixture is
    // destroyed.
    engine::Log::SetSink(nullptr);
    fs::remove_all(root);
  }

  // A world with a store on the test's directory, woken as the game scene wakes it.
  DataManager* StartStore() {
    // This destroys the world of an earlier start with its store, so pointers taken from that
    // store must not be used afterwards. The directory is set before the component is added,
    // because the store reads its files as it wakes.
    world = std::make_unique<engine::World>();
    world->Set(directory);
    return world->CreateObject("DataManager")->AddComponent<DataManager>();
  }

  // Writes past the store, so a test can plant any bytes under any name. The stream is a temporary
  // and closes at the end of its statement, so the bytes are in the file when this returns.
  void WriteRaw(const std::string& name, const std::string& bytes) {
    fs::create_directories((root / "data" / name).parent_path());
    std::ofstream(root / "data" / name, std::ios::binary) << bytes;
  }
  bool LogSays(const std::string& text) const {
    for (const auto& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  fs::path root;
  // Shared with each world started on it, so state kept in this object, such as a freeze after a
  // failed read, carries over from one start to the next.
  std::shared_ptr<engine::DataDirectory> directory;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> log;
};

const char* const kFolders[] = {"Placements", "Processes",       "CreaturesInfo",
                                "Fields",     "Constructions",   "EnergyHubs",
                                "Bakeries",   "CreatureCenters", "CreatureTokens"};

TEST_F(RecordStore, FirstStartCreatesTheNineFoldersAndFindsNothing) {
  DataManager* store = StartStore();
  EXPECT_EQ(world->Service<DataManager>(), store);
  for (const char* folder : kFolders)
    EXPECT_TRUE(fs::is_directory(root / "data" / folder)) << folder;
  EXPECT_TRUE(store->placements.empty() && store->processes.empty() && store->creatureTokens.empty());
  EXPECT_EQ(store->PlayerData, nullptr);
  EXPECT_EQ(store->DailyTasksData, nullptr);
  EXPECT_TRUE(log.empty());
  // The next world starts without a store.
  world = std::make_unique<engine::World>();
  // The service belongs to its world and is not a global, so a fresh world has none until a store
  // is added to it.
  EXPECT_EQ(world->Service<DataManager>(), nullptr);
}

TEST_F(RecordStore, SavedRecordsAreThereOnTheNextStart) {
  DataManager* store = StartStore();
  DS::PlayerData player(500, 10, 20, 3, 8);
  EXPECT_EQ(store->SaveData(&player, "Player"), &player);
  DS::CreatureTokenData token("Creature_c1-Bubbles");
  store->SaveData(&token, "CreatureTokens/Creature_c1-Bubbles");
  DS::InventoryData storeInventory;
  // FindItem adds the item when the inventory lacks it, which is how the one entry expected after
  // the restart gets there.
  storeInventory.FindItem("Bakery", 1);
  store->SaveData(&storeInventory, "StoreInventory");
  EXPECT_TRUE(fs::exists(root / "data/Player.data"));
  EXPECT_FALSE(fs::exists(root / "data/Player"));

  // The records now come from the files alone; store and its records went with the old world.
  DataManager* next = StartStore();
  ASSERT_NE(next->PlayerData, nullptr);
  EXPECT_EQ(next->PlayerData->Gold, 500);
  EXPECT_EQ(next->PlayerData->TempPopulation, 3);
  ASSERT_EQ(next->creatureTokens.size(), 1u);
  EXPECT_EQ(next->creatureTokens[0]->Level, 1);
  EXPECT_EQ(next->GetCreatureTokenData("Creature_c1-Bubbles"), next->creatureTokens[0].get());
  ASSERT_NE(next->StoreInventoryData, nullptr);
  EXPECT_EQ(next->StoreInventoryData->Items.size(), 1u);
  // "StoreInventory" and "Inventory" are separate keys, so saving the first leaves the second
  // without a record.
  EXPECT_EQ(next->InventoryData, nullptr);
}

TEST_F(RecordStore, AFolderKeyCreatesItsFolderWhenMissing) {
  // No DataManager runs here, so the nine folders are not made up front and the save has to create
  // the one it needs.
  SaveManagerLocal save(*directory);
  DS::CreatureTokenData token("Creature_a-b");
  save.SaveData(&token, "CreatureTokens/Creature_a-b");
  EXPECT_TRUE(fs::exists(root / "data/CreatureTokens/Creature_a-b.data"));
  DS::TutorialData tutorial;
  save.SaveData(&tutorial, "Tutorial");
  // The two entries are the CreatureTokens folder and Tutorial.data: a key without a folder makes
  // none, and a finished save leaves no temporary file beside its record.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "data"), fs::directory_iterator()), 2);
}

TEST_F(RecordStore, LookUpsCompareTheRecordsIdNotTheFileName) {
  SaveManagerLocal save(*directory);
  DS::ProcessData process("farm_07", false);
  process.ProductName = "Algae";
  save.SaveData(&process, "Processes/some_other_name");
  DataManager* store = StartStore();
  // The second argument matters only for a record that has to be made. The loaded one keeps its
  // IsFree of false although true is passed here.
  DS::ProcessData* found = store->GetProcessData("farm_07", true);
  ASSERT_EQ(found, store->processes[0].get());
  EXPECT_EQ(found->ProductName, "Algae");
  EXPECT_FALSE(found->IsFree);
  EXPECT_EQ(store->GetProcessData("farm_07", false), found);
  // The file name is not an id, so this look-up makes a new record instead of finding the loaded
  // one.
  EXPECT_NE(store->GetProcessData("some_other_name", false), found);
}

TEST_F(RecordStore, TwoLookUpsOfAnUnknownIdGiveTwoNewRecords) {
  DataManager* store = StartStore();
  // A record made for an unknown id is not added to the list, so the next look-up cannot find it
  // and makes another. A caller has to keep the pointer it got, or its changes are lost to later
  // look-ups.
  DS::ProcessData* a = store->GetProcessData("new", true);
  DS::ProcessData* b = store->GetProcessData("new", true);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Id, "new");
  EXPECT_TRUE(a->IsFree);
  EXPECT_TRUE(store->processes.empty());

  // A new bakery brings its processes along, with ids built from its own id and a suffix, so "B1"
  // gives "B1-production", "B1-one" and "B1-two".
  DS::BakeryData* bakery = store->GetBakeryData("B1");
  EXPECT_EQ(bakery->productionProcess->Id, "B1-production");
  EXPECT_EQ(bakery->qdOneProcess->Id, "B1-one");
  EXPECT_EQ(bakery->qdTwoProcess->Id, "B1-two");
  DS::PlacementData* placement = store->GetPlacementData("house_01", {1.5f, 0, -2}, true);
  EXPECT_EQ(placement->Position, (std::vector<float>{1.5f, 0, -2}));
  EXPECT_TRUE(placement->IsFlip);
  EXPECT_EQ(store->GetConstructionData("site", true)->Process->IsFree, true);
  EXPECT_EQ(store->GetCreatureCenterData("C")->cThreeProcess->Id, "C-three");
}

TEST_F(RecordStore, ARemovedFileStillLeavesTheLoadedRecord) {
  SaveManagerLocal save(*directory);
  DS::ProcessData process("field_03", false);
  save.SaveData(&process, "Processes/field_03");
  DataManager* store = StartStore();
  DS::ProcessData* loaded = store->GetProcessData("field_03", false);
  // Removal touches the file and not the list in memory, so the look-up further down still gives
  // the same pointer.
  store->RemoveData("Processes/field_03");
  store->RemoveData("Processes/field_03");  // a missing file is no error
  EXPECT_FALSE(fs::exists(root / "data/Processes/field_03.data"));
  EXPECT_TRUE(fs::is_directory(root / "data/Processes"));
  EXPECT_EQ(store->GetProcessData("field_03", false), loaded);
  EXPECT_TRUE(log.empty());
}

TEST_F(RecordStore, FoldersLoadInNameOrder) {
  SaveManagerLocal save(*directory);
  // Saved out of order on purpose. Names sort by byte value, so the capital "B" (66) comes before
  // "a" (97). The file system has to tell upper from lower case, or "B" and "b" would share one
  // file.
  for (const char* id : {"c", "a", "B", "b"}) {
    DS::FieldData field(id);
    save.SaveData(&field, std::string("Fields/") + id);
  }
  DataManager* store = StartStore();
  std::vector<std::string> ids;
  for (const auto& f : store->fields)
    ids.push_back(*f->Id);
  EXPECT_EQ(ids, (std::vector<std::string>{"B", "a", "b", "c"}));
}

TEST_F(RecordStore, UnusableFilesAreMovedAsideAndTheRestLoads) {
  SaveManagerLocal save(*directory);
  DS::ProcessData good("good", false);
  save.SaveData(&good, "Processes/good");
  DS::InventoryData inventory;
  inventory.FindItem("Algae", 3);
  save.SaveData(&inventory, "Inventory");
  std::vector<uint8_t> bytes;
  engine::nrbf::Error error;
  ASSERT_TRUE(records::Serialize(good, bytes, error));
  // The start of a valid record, cut after 40 bytes, so the reader gets going and then runs out of
  // data; the garbage file below fails as no record at all.
  WriteRaw("Processes/torn.data", std::string(bytes.begin(), bytes.begin() + 40));
  WriteRaw("Processes/garbage.data", "this is not a record");
  // These bytes are a whole, readable record, so only the check of its class can turn the file
  // away.
  WriteRaw("Player.data", std::string(bytes.begin(), bytes.end()));  // a ProcessData where PlayerData belongs
  WriteRaw("Storage.data", "");

  DataManager* store = StartStore();
  ASSERT_EQ(store->processes.size(), 1u);
  EXPECT_EQ(store->processes[0]->Id, "good");
  EXPECT_NE(store->InventoryData, nullptr);
  EXPECT_EQ(store->PlayerData, nullptr);
  EXPECT_EQ(store->StorageData, nullptr);
  // Each rejected file keeps its bytes under its old name with ".bad" added, and that name is not
  // loaded, so the second start below has nothing to report.
  for (const char* aside :
       {"Processes/torn.data.bad", "Processes/garbage.data.bad", "Player.data.bad", "Storage.data.bad"}) {
    EXPECT_TRUE(fs::exists(root / "data" / aside)) << aside;
  }
  EXPECT_FALSE(fs::exists(root / "data/Player.data"));
  EXPECT_TRUE(LogSays("record \"Processes/torn\" cannot be read: truncated"));
  EXPECT_TRUE(LogSays("record \"Processes/garbage\" cannot be read"));
  EXPECT_TRUE(LogSays("record \"Player\" holds the wrong class"));
  // The next start finds only the good files.
  log.clear();
  StartStore();
  EXPECT_TRUE(log.empty());
}

// Every file under the data directory with its bytes (folders and special files by their kind).
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  // The error_code overloads end the walk on an error instead of throwing out of the test.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().lexically_relative(dir).string();
    // symlink_status looks at the link itself; following the link that points to itself would give
    // an error instead of a type. Sorting by type first also keeps the FIFO from being opened,
    // which would block with no writer.
    const fs::file_type type = entry.symlink_status().type();
    if (type == fs::file_type::regular) {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      tree[name] = type == fs::file_type::directory ? "<folder>" : "<special>";
    }
  }
  return tree;
}

// A save that cannot be read at all is no bad record: nothing is moved aside, no folder made, no
// default written over it; the start stops with a message naming the file and the reason. (A
// torn file beside it waits to be moved aside by the start that goes through.)
TEST_F(RecordStore, ASaveThatCannotBeReadStopsTheStartAndChangesNothing) {
  // Each case gives the text for the trace, a function that spoils the data directory, and the
  // words that the message has to contain.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"a folder where Player.data belongs",
       [](const fs::path& d) { fs::create_directories(d / "Player.data"); }, "\"Player\" cannot be read: "},
      {"a FIFO in a record folder",
       [](const fs::path& d) {
         fs::create_directories(d / "Processes");
         // A failed ASSERT returns from this lambda only, not from the test, so the case would
         // still run on.
         ASSERT_EQ(::mkfifo((d / "Processes/farm_1.data").c_str(), 0600), 0);
       },
       "Processes/farm_1.data is a FIFO, not a regular file"},
      {"a file where a record folder belongs",
       [](const fs::path& d) { std::ofstream(d / "Bakeries") << "x"; }, "record folder \"Bakeries\": "},
      {"a file that cannot be opened (a link to itself)",
       [](const fs::path& d) { fs::create_symlink("Player.data", d / "Player.data"); },
       "Too many levels of symbolic links"},
      {"a settings file that is a folder",
       [](const fs::path& d) { fs::create_directories(d / engine::Settings::kFileName); },
       "settings.json cannot be read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty root with one good record and one bad file, so the
    // comparison also shows that neither is touched when another file stops the start.
    fs::remove_all(root);
    SaveManagerLocal save(*directory);
    DS::InventoryData inventory;
    inventory.FindItem("Kelp", 6);
    save.SaveData(&inventory, "Inventory");
    WriteRaw("Processes/torn.data", "\x00\x01");
    c.make(root / "data");
    // Taken after the damage is done, so it is the state that the preload and the store have to
    // leave unchanged down to the bytes.
    const auto before = Tree(root / "data");

    // A separate world takes the preload, as a start does before it has a store. The call reports
    // by its result and fills error instead of ending the process.
    engine::World preloading;
    preloading.Set(directory);
    std::string error;
    EXPECT_FALSE(DataManager::Preload(preloading, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("does not start"), std::string::npos) << error;
    EXPECT_EQ(Tree(root / "data"), before);

    // A store that reads for itself (no preload) keeps the disk as it is, saves included.
    log.clear();
    // This store uses the directory that just failed to read. It comes up without records, and the
    // saves, the removal and the settings write that follow are dropped, so no default can replace
    // a record that was merely unreadable.
    DataManager* store = StartStore();
    EXPECT_EQ(store->InventoryData, nullptr);
    DS::PlayerData player(3000, 100, 20, 0, 20);
    store->SaveData(&player, "Player");
    store->SaveData(&inventory, "Inventory");
    store->RemoveData("Inventory");
    world->Get<engine::Settings>().Save();
    EXPECT_EQ(Tree(root / "data"), before);
    EXPECT_TRUE(LogSays(c.says));
    // The store goes before the directory it works on is replaced. The freeze lives in the
    // DataDirectory object and not on disk, so the next case needs a new one.
    world.reset();
    directory = std::make_shared<engine::DataDirectory>(root / "data");  // no longer frozen
  }
}

TEST_F(RecordStore, NoPermissionToReadStopsTheStart) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file whatever its mode";
  SaveManagerLocal save(*directory);
  DS::PlayerData player(4321, 7, 20, 3, 8);
  save.SaveData(&player, "Player");
  // The file is whole but its mode denies reading, which says nothing about its contents; hence
  // the last check, that it was not moved aside as a bad record.
  fs::permissions(root / "data/Player.data", fs::perms::none);
  engine::World preloading;
  preloading.Set(directory);
  std::string error;
  EXPECT_FALSE(DataManager::Preload(preloading, error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  fs::permissions(root / "data/Player.data", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(root / "data/Player.data.bad"));
}

// What a game stopped mid-action left: a journal of changes not all on disk yet, and temporary
// files of writes cut short. The store reads the records as the journal has them, then writes
// them out and removes the rest.
TEST_F(RecordStore, AStartFinishesAnActionCutShortAndClearsWhatItLeft) {
  SaveManagerLocal save(*directory);
  // The same player before and after paying 40 Gold: 100 goes to disk as the old record, 60 only
  // into the journal.
  DS::PlayerData poor(100, 0, 0, 0, 0), paid(60, 0, 0, 0, 0);
  save.SaveData(&poor, "Player");
  std::vector<uint8_t> player, site;
  engine::nrbf::Error error;
  ASSERT_TRUE(records::Serialize(paid, player, error));
  DS::ConstructionData construction("ConstructionSmall_3", false);
  ASSERT_TRUE(records::Serialize(construction, site, error));
  std::string problem;
  // The counter is given to a second DataDirectory on the same folder, so the cut stops the writes
  // of that one and leaves the fixture's own directory working for the restart.
  auto writes = std::make_shared<engine::DiskWriteCounter>();
  engine::DataDirectory cut(root / "data", writes);
  writes->CutAt(3);  // the journal is on disk, neither record is
  // The payment and the site it paid for are one unit, so a start must find both or neither. The
  // call reports failure, yet the journal is already complete and the next start carries the
  // action out.
  EXPECT_FALSE(cut.WriteTogether({{"Player.data", player}, {"Constructions/ConstructionSmall_3.data", site}},
                                 problem));
  // This leftover has no entry in the journal, so there is nothing to finish and it is just
  // removed.
  WriteRaw("Processes/farm_2.data.tmp", "half a record");

  DataManager* store = StartStore();
  ASSERT_NE(store->PlayerData, nullptr);
  EXPECT_EQ(store->PlayerData->Gold, 60);
  ASSERT_EQ(store->constructions.size(), 1u);
  EXPECT_EQ(store->constructions[0]->Id, "ConstructionSmall_3");
  // A second manager reads the file itself, which shows that the journal's value was written out
  // and not only taken into memory.
  EXPECT_EQ(SaveManagerLocal(*directory).LoadData<DS::PlayerData>("Player")->Gold, 60);
  EXPECT_TRUE(fs::exists(root / "data/Constructions/ConstructionSmall_3.data"));
  // The journal goes once its records are in their own files; left behind, it would be applied
  // again over later saves.
  EXPECT_FALSE(fs::exists(root / "data" / engine::DataDirectory::kJournalName));
  EXPECT_FALSE(fs::exists(root / "data/Player.data.tmp"));
  EXPECT_FALSE(fs::exists(root / "data/Processes/farm_2.data.tmp"));
}

// Saves and removals inside an action wait for its end, and the last save of a record counts.
TEST_F(RecordStore, AnActionsSavesAreWrittenTogetherWhenItEnds) {
  DataManager* store = StartStore();
  DS::PlayerData player(100, 0, 0, 0, 0);
  DS::ProcessData farm("farm_1", false);
  store->SaveData(&farm, "Processes/farm_1");
  {
    // The action lasts as long as this object: its end writes out what was held. Player is saved
    // with 100 and then with 140, and the disk gets 140.
    RecordAction harvest(store);
    store->SaveData(&player, "Player");
    player.Gold = 140;
    store->SaveData(&player, "Player");
    store->RemoveData("Processes/farm_1");
    {
      // A nested action joins the outer one, so its end writes nothing; farm_2 reaches the disk
      // with the rest when harvest ends.
      RecordAction inner(store);
      store->SaveData(&farm, "Processes/farm_2");
    }
    EXPECT_FALSE(fs::exists(root / "data/Player.data")) << "held until the outer action ends";
    // The removal is held like the saves, so the file outlives the call to RemoveData until the
    // outer action is over.
    EXPECT_TRUE(fs::exists(root / "data/Processes/farm_1.data"));
  }
  EXPECT_EQ(SaveManagerLocal(*directory).LoadData<DS::PlayerData>("Player")->Gold, 140);
  EXPECT_FALSE(fs::exists(root / "data/Processes/farm_1.data"));
  EXPECT_TRUE(fs::exists(root / "data/Processes/farm_2.data"));
  EXPECT_FALSE(fs::exists(root / "data" / engine::DataDirectory::kJournalName));
}

// An edited or older save with amounts no game could save: each is taken at the nearest one that
// can be (never below zero, a level from 1) and logged with the record and where in it.
TEST_F(RecordStore, AmountsOutOfRangeAreClampedAndLogged) {
  SaveManagerLocal save(*directory);
  DS::PlayerData player(-5, 100, 20, 0, 20);
  player.Level = 0;
  player.XP = std::numeric_limits<int>::min();
  // Saving writes the amounts as they are; the clamping happens when a store loads them, so this
  // is enough to put a record out of range on disk.
  save.SaveData(&player, "Player");
  DS::OrderData orders(10);
  auto order = std::make_unique<DS::OrderData::Order>(200, 5);
  // Only the second product is out of range. The log names it by position, counted from zero:
  // Orders[0].Products[1].Amount.
  order->Products = std::vector<DS::OrderData::Order::Product>{{"Kelp", 3}, {"Algae", -2}};
  orders.Orders.Add(std::move(order));
  save.SaveData(&orders, "Orders");
  DS::ProcessData fine("farm_1", false);
  save.SaveData(&fine, "Processes/farm_1");

  DataManager* store = StartStore();
  EXPECT_EQ(store->PlayerData->Gold, 0);
  EXPECT_EQ(store->PlayerData->Level, 1);
  EXPECT_EQ(store->PlayerData->XP, 0);
  EXPECT_EQ(store->PlayerData->HC, 100) << "what is in range stays";
  EXPECT_EQ((*store->OrderData->Orders[0]->Products)[0].Amount, 3);
  EXPECT_EQ((*store->OrderData->Orders[0]->Products)[1].Amount, 0);
  EXPECT_TRUE(LogSays("record \"Player\", Gold: -5 is out of range, taken as 0"));
  EXPECT_TRUE(LogSays("record \"Player\", Level: 0 is out of range, taken as 1"));
  EXPECT_TRUE(LogSays("record \"Orders\", Orders[0].Products[1].Amount: -2 is out of range, taken as 0"));
  // One line each for Gold, Level, XP and the second product's Amount.
  EXPECT_EQ(log.size(), 4u) << "nothing else is reported";
}

// A file name may hold a newline; the store leaves such a file alone and says so on one line.
TEST_F(RecordStore, AFileNameWithANewlineCannotForgeALogLine) {
  WriteRaw("Processes/farm\nDataManager: all saves deleted.data", "x");
  StartStore();
  // The count matters as much as the text: an unescaped newline inside the one message could pass
  // for a second entry. The message carries a backslash and an n in its place.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "SaveManagerLocal: skipped the file of record key \"Processes/farm\\nDataManager: all saves "
            "deleted\": it holds a control character");
  // The file is skipped and not moved aside, so it keeps its name.
  EXPECT_TRUE(fs::exists(root / "data/Processes/farm\nDataManager: all saves deleted.data"));
}

TEST_F(RecordStore, HostileKeysAreRefusedAndLogged) {
  SaveManagerLocal save(*directory);
  DS::TutorialData tutorial;
  // The list covers an empty key, an absolute path, steps to the parent folder, an empty or dot
  // part, a backslash, a control character and a trailing slash.
  const std::string keys[] = {"",
                              "/tmp/seabed-escape",
                              "../escape",
                              "Processes/../../escape",
                              "Processes//x",
                              "Processes/.",
                              "a\\b",
                              std::string("Processes/x\ny"),
                              "Processes/"};
  for (const std::string& key : keys) {
    log.clear();
    // A refused save still returns the record it was given, so the result does not tell whether
    // anything was written; the log does.
    EXPECT_EQ(save.SaveData(&tutorial, key), &tutorial);
    EXPECT_EQ(save.LoadData<DS::TutorialData>(key), nullptr);
    save.RemoveData(key);
    // One line each for the save, the load and the removal.
    EXPECT_EQ(log.size(), 3u) << key;
    EXPECT_TRUE(LogSays("refused to save record key")) << key;
  }
  EXPECT_FALSE(fs::exists(root / "escape.data"));
  EXPECT_FALSE(fs::exists("/tmp/seabed-escape.data"));
  // The refusal comes before any folder is made, so even the data directory itself does not exist.
  EXPECT_FALSE(fs::exists(root / "data"));
}

TEST_F(RecordStore, ClearDataRemovesFilesAndSettingsButNotRecordsInMemory) {
  DataManager* store = StartStore();
  auto& settings = world->Get<engine::Settings>();
  settings.SetInt("TakeInventory_house_01", 1);
  // The settings have to be on disk first, or the check on a freshly read Settings below would
  // pass without ClearData doing anything.
  ASSERT_TRUE(settings.Save());
  // The id is unknown, so this is a new record. It stays usable after ClearData, and saving it
  // again brings back the folder that was removed.
  DS::ProcessData* process = store->GetProcessData("p", false);
  store->SaveData(process, "Processes/p");
  store->ClearData();
  EXPECT_FALSE(fs::exists(root / "data/Processes"));
  EXPECT_FALSE(settings.HasKey("TakeInventory_house_01"));
  EXPECT_FALSE(engine::Settings(*directory).HasKey("TakeInventory_house_01"));
  EXPECT_EQ(process->Id, "p");
  store->SaveData(process, "Processes/p");
  EXPECT_TRUE(fs::exists(root / "data/Processes/p.data"));
}

// A child process saves records in a loop, alternating between versions, and is killed at a
// random moment. Every file it leaves must hold one of the versions whole.
DS::InventoryData Version(int v) {
  // Even versions hold 50 items and odd ones 200, so successive saves differ in length, and the
  // version in each item name makes a mix of two versions show up in the comparison.
  DS::InventoryData inventory;
  for (int i = 0; i < 50 + 150 * (v % 2); ++i)
    inventory.FindItem("item_" + std::to_string(i) + "_v" + std::to_string(v), i);
  return inventory;
}

TEST_F(RecordStore, AKillMidSaveLeavesTheOldRecordOrTheNew) {
  constexpr int kVersions = 4;
  constexpr int kKeys = 3;
  std::vector<std::string> expected;
  // The whole versions are turned into canonical JSON once, so a record read back can be compared
  // by its contents as plain text.
  for (int v = 0; v < kVersions; ++v) {
    const DS::InventoryData inventory = Version(v);
    expected.push_back(engine::nrbf::ToCanonicalJson(records::ClassOf<DS::InventoryData>(), &inventory));
  }
  // A fixed seed gives the same series of delays on each run, though where the kill lands in the
  // child's work still varies.
  uint64_t seed = 0x5eab3d;
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child has its own copy of the fixture's memory, so its messages could not reach the
      // parent's log; this sink drops them instead of letting that copy grow.
      engine::Log::SetSink([](const std::string&) {});
      SaveManagerLocal save(*directory);
      std::vector<DS::InventoryData> versions;
      for (int v = 0; v < kVersions; ++v)
        versions.push_back(Version(v));
      // The loop has no end, so the child never falls through into the rest of the test and stops
      // only when it is killed.
      for (long n = 0;; ++n) {
        // Four versions over three keys share no factor, so each slot goes through all the
        // versions: slot_0 is saved at n = 0, 3, 6 and 9 with versions 0, 3, 2 and 1.
        save.SaveData(&versions[static_cast<size_t>(n % kVersions)],
                      "Saves/slot_" + std::to_string(n % kKeys));
      }
    }
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The wait is 2000 to 31999 microseconds. The shift uses the high bits of the seed, since the
    // low bits of such a generator repeat in short cycles.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + (seed >> 33) % 30000));
    ::kill(child, SIGKILL);
    // Waiting for the child both clears its process entry and makes sure it is gone before its
    // files are read.
    int status = 0;
    ::waitpid(child, &status, 0);
    SaveManagerLocal save(*directory);
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "Saves/slot_" + std::to_string(k);
      if (!fs::exists(root / "data" / (key + ".data"))) continue;  // killed before its first save
      auto record = save.LoadData<DS::InventoryData>(key);
      ASSERT_NE(record, nullptr) << "round " << round << ": " << key << " is torn";
      const std::string json =
          engine::nrbf::ToCanonicalJson(records::ClassOf<DS::InventoryData>(), record.get());
      // Being readable is not enough: the contents have to equal one of the versions in full.
      EXPECT_NE(std::find(expected.begin(), expected.end(), json), expected.end()) << key;
    }
  }
  // This is the parent's log, so it shows that none of the loads in the twelve rounds had anything
  // to report.
  EXPECT_TRUE(log.empty());
}

}  // namespace
