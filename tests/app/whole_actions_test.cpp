// A player action that saves several records happens whole or not at all, wherever a crash cuts
// it: the game is killed at every single write of a purchase, a sale and a harvest (each kill in
// a child process forked from the game just before the action), and the next start finds the
// records either as they were before the action or as the whole action left them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/game_content.h"
#include "core/inventory.h"
#include "core/records/record_schema.h"
#include "core/records/save_manager_local.h"
#include "platform/content/content.h"
#include "platform/content/scene_manager.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "production/farmland.h"
#include "tutorial/tutorial_manager.h"
#include "ui/storage_ui.h"
#include "ui/ui_controller.h"
#include "world/camera_controller.h"
#include "world/debug_store_entry.h"
#include "world/storage.h"

namespace {

namespace fs = std::filesystem;
using DS = DataStructures;

// Every record file as the next start reads it (the start settles a journal first), by key, and
// every other file left in the folders.
using DiskState = std::map<std::string, std::string>;

class WholeActions : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([](const std::string&) {});
    base = fs::temp_directory_path() / ("seabed-whole-" + std::to_string(::getpid()));
    fs::remove_all(base);
    root = base / "data";
    snapshot = base / "snapshot";
    // A town with something in storage and a ripe algae plot, saved before the game starts.
    engine::DataDirectory plain(root);
    SaveManagerLocal save(plain);
    DS::InventoryData inventory;
    inventory.FindItem("Kelp", 6);
    save.SaveData(&inventory, "Inventory");
    DS::StorageData storage(50);
    storage.Count = 6;
    save.SaveData(&storage, "Storage");
    DS::BuildData builds;
    builds.AddBuild(std::make_unique<DS::BuildData::Build>(
        std::string("AlgaeFarm"), std::make_unique<DS::PlacementData>(
                                      std::string("AlgaeFarm_0"), engine::Vector3{-2.9f, 0, 14.5f}, false)));
    save.SaveData(&builds, "Builds");
    DS::ProcessData plot("AlgaeFarm_0", false);
    plot.ProductName = "Algae";
    plot.Time = Start() - engine::TimeSpan::FromMinutes(5);
    save.SaveData(&plot, "Processes/AlgaeFarm_0");

    writes = std::make_shared<engine::DiskWriteCounter>();
    counted = std::make_shared<engine::DataDirectory>(root, writes);
    world = std::make_unique<engine::World>();
    world->MakeCurrent();
    world->Set(counted);
    world->clock.UseSimulatedTime(Start());
    world->Get<TutorialLaunch>().skip = true;
    engine::InstallContent(*world, coretest::GameContent());
    ASSERT_NE(world->Get<engine::SceneManager>().LoadScene(1, /*additive=*/true), nullptr);
    Seconds(1);
    // The view over the open ground between the houses, where the bought house comes up.
    world->Service<CameraController>()->transform().SetPosition({0, 10, 0});
  }
  void TearDown() override {
    world.reset();
    engine::Log::SetSink(nullptr);
    fs::remove_all(base);
  }

  static engine::DateTime Start() {
    engine::DateTime start;
    engine::DateTime::Parse("2026-03-02T09:00:00Z", start);
    return engine::DateTime(start.Ticks(), engine::DateTimeKind::Utc);
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
      world->RunFrame(1.0 / 60.0);
  }
  void Press(const std::string& path) {
    engine::GameObject* object = world->FindObject(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<engine::Button>()->Press();
  }

  // What the next start finds: what a start does to the folder first (a journal finished, what a
  // cut write left removed), then every file.
  DiskState NextStart() {
    engine::DataDirectory next(root);
    std::string error;
    EXPECT_TRUE(next.ReadJournal(error)) << error;
    EXPECT_TRUE(next.SettleJournal(error)) << error;
    DiskState state;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().lexically_relative(root).string();
      std::vector<uint8_t> bytes;
      EXPECT_TRUE(engine::ReadFileBytes(entry.path(), size_t{1} << 24, bytes, error)) << error;
      engine::nrbf::AnyObject record;
      engine::nrbf::Error problem;
      if (name.ends_with(".data") && records::Deserialize(bytes, nullptr, record, problem)) {
        state[name] = engine::nrbf::ToCanonicalJson(*record.type(), record.get());
      } else {
        state[name] = "(" + std::to_string(bytes.size()) + " bytes that are no record)";
      }
    }
    return state;
  }
  void Restore() {
    fs::remove_all(root);
    fs::copy(snapshot, root, fs::copy_options::recursive);
  }

  // Plays `action` (and the frames until it is over) in a child of the game cut at its `cutAt`th
  // write (0: never); the child's exit code is the number of writes the action made.
  int PlayInChild(int cutAt, const std::function<void()>& action, double seconds) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int64_t before = writes->count();
      if (cutAt > 0) writes->CutAt(cutAt);
      action();
      Seconds(seconds);
      ::_exit(static_cast<int>(writes->count() - before));  // a kill: no teardown, no quit
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Kills the action at each of its writes and checks the next start against the states before
  // and after the whole action; returns the whole action's state.
  DiskState KillAtEveryWrite(const std::function<void()>& action, double seconds) {
    fs::remove_all(snapshot);
    fs::copy(root, snapshot, fs::copy_options::recursive);
    const DiskState before = NextStart();
    Restore();
    const int total = PlayInChild(0, action, seconds);
    const DiskState after = NextStart();
    EXPECT_NE(after, before) << "the action changes something";
    EXPECT_GE(total, 5) << "several records: the journal, their files, the journal's removal";
    for (int cut = 1; cut <= total; ++cut) {
      Restore();
      EXPECT_EQ(PlayInChild(cut, action, seconds), cut - 1) << "killed at write " << cut;
      const DiskState found = NextStart();
      EXPECT_TRUE(found == before || found == after) << "killed at write " << cut << " of " << total;
    }
    Restore();
    return after;
  }

  static std::string Record(const DiskState& state, const std::string& key) {
    const auto it = state.find(key + ".data");
    return it == state.end() ? std::string() : it->second;
  }

  fs::path base, root, snapshot;
  std::shared_ptr<engine::DiskWriteCounter> writes;
  std::shared_ptr<engine::DataDirectory> counted;
  std::unique_ptr<engine::World> world;
};

TEST_F(WholeActions, APurchaseASaleAndAHarvestHappenWholeOrNotAtAll) {
  // The purchase: the price, the new construction site's placement and record, its registry entry.
  const DiskState bought = KillAtEveryWrite(
      [&] {
        world->FindObject("Debug Shop/House")->GetComponent<DebugStoreEntry>()->Purchase();
        Seconds(0.5);
        Press("GameManager/UI/ConstructionUI/BottomPanel/PlaceBtn");
      },
      1.0);
  EXPECT_NE(Record(bought, "Player").find("\"Gold\": 2600"), std::string::npos) << Record(bought, "Player");
  EXPECT_NE(Record(bought, "Constructions/ConstructionMedium_0"), "");
  EXPECT_NE(Record(bought, "Builds").find("ConstructionMedium_0"), std::string::npos);

  // The sale: the products out of storage and the inventory, their price in gold.
  UIController::Of(*world)->StorageUI->ShowContent(true);
  Seconds(0.4);
  StorageContent* list = UIController::Of(*world)->StorageUI->content.get();
  ASSERT_EQ(list->currentItems.size(), 1u);
  list->currentItems[0]->Click();
  Seconds(0.4);
  const DiskState sold = KillAtEveryWrite([&] { list->SellProduct(); }, 0.1);
  EXPECT_NE(Record(sold, "Player").find("\"Gold\": 3054"), std::string::npos) << Record(sold, "Player");
  EXPECT_NE(Record(sold, "Storage").find("\"Count\": 3"), std::string::npos) << Record(sold, "Storage");
  UIController::Of(*world)->StorageUI->HideContent(false);
  Seconds(0.4);

  // The harvest: the crop into storage and the inventory, the plot's process record gone.
  Farmland* plot = world->FindObjectOfType<Farmland>();
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(plot->done);
  Storage* storage = world->FindObjectOfType<Storage>(true);
  const DiskState harvested = KillAtEveryWrite([&] { plot->Collecting(storage); }, 0.1);
  EXPECT_EQ(Record(harvested, "Processes/AlgaeFarm_0"), "");
  EXPECT_NE(Record(harvested, "Storage").find("\"Count\": 7"), std::string::npos)
      << Record(harvested, "Storage");
}

}  // namespace
