// Save records: serialize and deserialize, whole saves with their file operations against the
// bare cost of writing the same bytes, and the store's start-up over 2,000 record files.
// With SEABED_BENCH_FILES=DIR the benchmarked records are also written to DIR, so that
// scripts/bench-records can time BinaryFormatter on the very same files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/data_manager.h"
#include "core/records/record_schema.h"
#include "core/records/save_manager_local.h"
#include "platform/data_dir.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using DS = DataStructures;

// What a farm's running process holds (the peer's ProcessData-typical).
DS::ProcessData TypicalProcess() {
  DS::ProcessData p("field_03", false);
  p.ProductName = "Wheat";
  p.Time = engine::DateTime(638461028961234567, engine::DateTimeKind::Utc);
  return p;
}

// 200 items added one by one (the peer's InventoryData-many).
DS::InventoryData Inventory200() {
  DS::InventoryData inventory;
  for (int i = 0; i < 200; ++i)
    inventory.FindItem("item_" + std::to_string(i), i * 3 + 1);
  return inventory;
}

template <class T>
std::vector<uint8_t> Bytes(const T& record) {
  std::vector<uint8_t> out;
  engine::nrbf::Error error;
  if (!records::Serialize(record, out, error)) std::abort();
  return out;
}

fs::path ScratchDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("seabed-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

template <class T>
void Serialize(benchmark::State& state, const T& record) {
  std::vector<uint8_t> out;
  engine::nrbf::Error error;
  for (auto _ : state) {
    records::Serialize(record, out, error);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

template <class T>
void Deserialize(benchmark::State& state, const T& record) {
  const std::vector<uint8_t> bytes = Bytes(record);
  engine::nrbf::Error error;
  for (auto _ : state) {
    auto back = records::Deserialize<T>(bytes, error);
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The same reads with the records kept, as the store keeps them for the whole run: freeing
// them afterwards is left out of the time (the .NET figure leaves it to its collector too).
// One iteration is a batch of 64 reads.
template <class T>
void DeserializeKept(benchmark::State& state, const T& record) {
  const std::vector<uint8_t> bytes = Bytes(record);
  engine::nrbf::Error error;
  constexpr int kBatch = 64;
  std::vector<std::unique_ptr<T>> kept;
  kept.reserve(kBatch);
  for (auto _ : state) {
    kept.clear();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i)
      kept.push_back(records::Deserialize<T>(bytes, error));
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// A save whose bytes are the file's writes nothing, so each save changes one flag or amount
// first (the same number of bytes either way).
void Touch(DS::ProcessData& record, int64_t turn) {
  record.Skipped = turn % 2 != 0;
}
void Touch(DS::InventoryData& record, int64_t turn) {
  record.Items[0]->Amount = static_cast<int32_t>(turn % 2);
}

// A whole save: serialize, check the key, write the temporary file, flush, rename, flush the folder.
template <class T>
void Save(benchmark::State& state, T record) {
  const fs::path root = ScratchDir("save");
  engine::DataDirectory directory(root);
  SaveManagerLocal save(directory);
  int64_t turn = 0;
  for (auto _ : state) {
    Touch(record, ++turn);
    save.SaveData(&record, "Processes/field_03");
  }
  fs::remove_all(root);
}

// The same bytes written by hand: write, flush and rename; with `syncFolder` the folder is
// flushed as well, which a save needs for the rename itself to survive a power cut.
void RawWrite(benchmark::State& state, const std::vector<uint8_t>& bytes, bool syncFolder) {
  const fs::path root = ScratchDir("raw");
  fs::create_directories(root / "Processes");
  const std::string path = (root / "Processes/field_03.data").string();
  const std::string temp = path + ".tmp";
  const std::string folder = (root / "Processes").string();
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    if (syncFolder) {
      const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  fs::remove_all(root);
}

// A save and the same bytes by hand, taken in turns so that both see the same disk: the
// counters give each one's mean and their ratio.
template <class T>
void SaveAgainstRaw(benchmark::State& state, T record, bool syncFolder) {
  const fs::path root = ScratchDir("paired");
  engine::DataDirectory directory(root);
  SaveManagerLocal save(directory);
  const std::vector<uint8_t> bytes = Bytes(record);
  save.SaveData(&record, "Processes/field_03");
  const std::string path = (root / "Processes/raw.data").string();
  const std::string temp = path + ".tmp";
  const std::string folder = (root / "Processes").string();
  double saveSeconds = 0, rawSeconds = 0;
  int64_t turn = 0;
  for (auto _ : state) {
    Touch(record, ++turn);
    auto t0 = std::chrono::steady_clock::now();
    save.SaveData(&record, "Processes/field_03");
    auto t1 = std::chrono::steady_clock::now();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    if (syncFolder) {
      const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::fsync(dfd);
      ::close(dfd);
    }
    auto t2 = std::chrono::steady_clock::now();
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = saveSeconds / n * 1e6;
  state.counters["raw_us"] = rawSeconds / n * 1e6;
  state.counters["ratio"] = saveSeconds / rawSeconds;
  fs::remove_all(root);
}

// 2,000 record files across the nine folders, as a large base would have them.
void StartUp(benchmark::State& state) {
  const fs::path root = ScratchDir("startup");
  engine::DataDirectory directory(root);
  SaveManagerLocal save(directory);
  const char* folders[] = {"Placements", "Processes", "CreaturesInfo",   "Fields",        "Constructions",
                           "EnergyHubs", "Bakeries",  "CreatureCenters", "CreatureTokens"};
  for (int i = 0; i < 2000; ++i) {
    const std::string id = "object_" + std::to_string(i);
    const std::string key = std::string(folders[i % 9]) + "/" + id;
    switch (i % 9) {
      case 0: {
        DS::PlacementData r(id, {1.5f * static_cast<float>(i), 0, -2}, i % 2 == 0);
        save.SaveData(&r, key);
        break;
      }
      case 1: {
        DS::ProcessData r = TypicalProcess();
        r.Id = id;
        save.SaveData(&r, key);
        break;
      }
      case 2: {
        DS::CreatureInfoData r(id);
        save.SaveData(&r, key);
        break;
      }
      case 3: {
        DS::FieldData r(id);
        save.SaveData(&r, key);
        break;
      }
      case 4: {
        DS::ConstructionData r(id, false);
        r.BuildName = "Bakery";
        save.SaveData(&r, key);
        break;
      }
      case 5: {
        DS::EnergyHubData r(id);
        save.SaveData(&r, key);
        break;
      }
      case 6: {
        DS::BakeryData r(id);
        save.SaveData(&r, key);
        break;
      }
      case 7: {
        DS::CreatureCenterData r(id);
        save.SaveData(&r, key);
        break;
      }
      default: {
        DS::CreatureTokenData r(id);
        r.nickname = "Bubbles";
        save.SaveData(&r, key);
        break;
      }
    }
  }
  DS::InventoryData inventory = Inventory200();
  save.SaveData(&inventory, "Inventory");
  for (auto _ : state) {
    DataManager store;
    std::string error;
    if (!store.Load(directory, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(store.processes.size());
    if (store.processes.size() + store.placements.size() < 400) state.SkipWithError("records missing");
  }
  fs::remove_all(root);
}

// What any reader pays to own 200 items one by one (the store keeps each item at its own
// address): allocating them with their names, and freeing them again.
void AllocationFloor(benchmark::State& state) {
  for (auto _ : state) {
    DS::List<DS::InventoryData::Item> items = DS::List<DS::InventoryData::Item>::Empty();
    items.Restore(256, 200, 200);
    for (int i = 0; i < 200; ++i)
      items.AppendRestored(std::make_unique<DS::InventoryData::Item>("item_123", i));
    benchmark::DoNotOptimize(items[0]);
  }
}

void WriteBenchFiles() {
  const char* dir = std::getenv("SEABED_BENCH_FILES");
  if (!dir || !*dir) return;
  std::string error;
  engine::WriteFileAtomic(fs::path(dir) / "ProcessData.data", Bytes(TypicalProcess()), error);
  engine::WriteFileAtomic(fs::path(dir) / "InventoryData.data", Bytes(Inventory200()), error);
}

const DS::ProcessData kProcess = TypicalProcess();
const DS::InventoryData& Inventory() {
  static const DS::InventoryData inventory = Inventory200();
  return inventory;
}

void BM_Serialize_ProcessData(benchmark::State& s) {
  Serialize(s, kProcess);
}
void BM_Deserialize_ProcessData(benchmark::State& s) {
  Deserialize(s, kProcess);
}
void BM_Serialize_Inventory200(benchmark::State& s) {
  Serialize(s, Inventory());
}
void BM_Deserialize_Inventory200(benchmark::State& s) {
  Deserialize(s, Inventory());
}
void BM_DeserializeKept_ProcessData(benchmark::State& s) {
  DeserializeKept(s, kProcess);
}
void BM_DeserializeKept_Inventory200(benchmark::State& s) {
  DeserializeKept(s, Inventory());
}
void BM_Save_ProcessData(benchmark::State& s) {
  Save(s, TypicalProcess());
}
void BM_Save_Inventory200(benchmark::State& s) {
  Save(s, Inventory200());
}
void BM_RawWriteFlushRename_ProcessData(benchmark::State& s) {
  RawWrite(s, Bytes(kProcess), false);
}
void BM_RawWriteFlushRename_Inventory200(benchmark::State& s) {
  RawWrite(s, Bytes(Inventory()), false);
}
void BM_RawWriteFlushRenameSyncFolder_ProcessData(benchmark::State& s) {
  RawWrite(s, Bytes(kProcess), true);
}
void BM_RawWriteFlushRenameSyncFolder_Inventory200(benchmark::State& s) {
  RawWrite(s, Bytes(Inventory()), true);
}
void BM_SaveAgainstRaw_ProcessData(benchmark::State& s) {
  SaveAgainstRaw(s, TypicalProcess(), false);
}
void BM_SaveAgainstRawSyncFolder_ProcessData(benchmark::State& s) {
  SaveAgainstRaw(s, TypicalProcess(), true);
}
void BM_SaveAgainstRaw_Inventory200(benchmark::State& s) {
  SaveAgainstRaw(s, Inventory200(), false);
}
void BM_SaveAgainstRawSyncFolder_Inventory200(benchmark::State& s) {
  SaveAgainstRaw(s, Inventory200(), true);
}
void BM_DataManagerStartUp_2000Files(benchmark::State& s) {
  StartUp(s);
}
void BM_AllocationFloor_Inventory200(benchmark::State& s) {
  AllocationFloor(s);
}

}  // namespace

BENCHMARK(BM_Serialize_ProcessData);
BENCHMARK(BM_Deserialize_ProcessData);
BENCHMARK(BM_Serialize_Inventory200);
BENCHMARK(BM_Deserialize_Inventory200);
BENCHMARK(BM_DeserializeKept_ProcessData)->UseManualTime();
BENCHMARK(BM_DeserializeKept_Inventory200)->UseManualTime();
BENCHMARK(BM_AllocationFloor_Inventory200);
BENCHMARK(BM_Save_ProcessData)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawWriteFlushRename_ProcessData)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawWriteFlushRenameSyncFolder_ProcessData)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Save_Inventory200)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawWriteFlushRename_Inventory200)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawWriteFlushRenameSyncFolder_Inventory200)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SaveAgainstRaw_ProcessData)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SaveAgainstRawSyncFolder_ProcessData)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SaveAgainstRaw_Inventory200)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SaveAgainstRawSyncFolder_Inventory200)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DataManagerStartUp_2000Files)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  engine::Log::SetSink([](const std::string&) {});
  WriteBenchFiles();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
