#pragma once
// The record files: one MS-NRBF file per record key, at data directory / key + ".data".
// No state of its own besides the directory every path is built from, and what a start has read
// and not yet settled.
//
// Where a file cannot serve, the sound course is taken and logged, never a crash: a file that
// was read and is no record of its class (torn, garbage, another class) is moved aside (renamed
// with ".bad" at the end) and treated as missing; a key that could leave the data directory is
// refused; every save is atomic, so a crash or a kill mid-save leaves the old record or the new
// one. A file that cannot be read at all (no permission, too many open files, an I/O error, a
// folder or a FIFO where the file belongs) is no bad record: the start stops on it and changes
// nothing, so the player's progress is never replaced by defaults.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/records/record_keys.h"
#include "core/records/record_schema.h"
#include "platform/data_dir.h"
#include "platform/nrbf/schema.h"

class SaveManagerLocal {
 public:
  explicit SaveManagerLocal(engine::DataDirectory& directory) : directory_(directory) {}

  // The record stored under `key`, or null when there is none (or none that can be used).
  template <class T>
  std::unique_ptr<T> LoadData(const std::string& key) const {
    engine::nrbf::AnyObject record = Load(key, records::ClassOf<T>());
    return record ? record.Release<T>() : nullptr;
  }
  template <class T>
  std::unique_ptr<T> LoadData(const RecordKey<T>& key) const {
    return LoadData<T>(key.name);
  }

  // Every record in the folder `key` ("*.data" directly in it), in file-name order. A missing
  // folder is created and gives an empty list.
  template <class T>
  std::vector<std::unique_ptr<T>> LoadAllData(const std::string& key) const {
    std::vector<std::unique_ptr<T>> out;
    for (const std::string& recordKey : FolderKeys(key)) {
      if (auto record = LoadData<T>(recordKey)) out.push_back(std::move(record));
    }
    return out;
  }
  template <class T>
  std::vector<std::unique_ptr<T>> LoadAllData(const RecordFolder<T>& folder) const {
    return LoadAllData<T>(folder.name);
  }

  // Writes the whole record under `key`, creating the folders on the way; returns `data`. A save
  // whose bytes are those of the file (as a start read it or the last save wrote it) writes
  // nothing.
  template <class T>
  T* SaveData(T* data, const std::string& key) {
    if (data) Save(records::ClassOf<T>(), data, key);
    return data;
  }

  // Deletes the record's file if there is one; folders stay.
  void RemoveData(const std::string& key);
  // Deletes the whole data directory with everything in it.
  void RemoveAllData();

  // One player action that changes several records (a purchase: the gold, the building, its
  // site, the registry) is kept whole. While an action is open the saves and removals are held;
  // when the last open one ends they are written together (DataDirectory::WriteTogether), so a
  // crash or a kill on the way leaves all of them or none. Actions may nest.
  void BeginAction();
  void EndAction();

  // A start: every record is read first and nothing on disk changes while it is (ReadAtStart,
  // ReadFolderAtStart). They see the records as an action cut short by a crash left them in its
  // journal: whole. When one could not be read, startFailure() says which and why, and the start
  // stops there with the disk as it was. Otherwise FinishStart settles what the reads found: the
  // journal is written out, temporary files a crash left are removed, missing folders are made,
  // unusable files moved aside.
  template <class T>
  std::unique_ptr<T> ReadAtStart(const std::string& key) {
    engine::nrbf::AnyObject record = StartRead(key, records::ClassOf<T>());
    return record ? record.Release<T>() : nullptr;
  }
  template <class T>
  std::unique_ptr<T> ReadAtStart(const RecordKey<T>& key) {
    return ReadAtStart<T>(std::string(key.name));
  }
  template <class T>
  std::vector<std::unique_ptr<T>> ReadFolderAtStart(const RecordFolder<T>& folder) {
    std::vector<std::unique_ptr<T>> out;
    for (const std::string& recordKey : StartFolderKeys(folder.name)) {
      if (auto record = ReadAtStart<T>(recordKey)) out.push_back(std::move(record));
    }
    return out;
  }
  const std::string& startFailure() const { return startFailure_; }
  void FinishStart();

  // What reading one record file found: nothing there; a record; a file that was read and is no
  // record of the class (unusable); a file that could not be read at all (unreadable).
  enum class Found { Nothing, Record, Unusable, Unreadable };
  // Reads the record under `key` and changes nothing; `problem` says what is wrong.
  Found Read(const std::string& key, const engine::nrbf::ClassInfo& type, engine::nrbf::AnyObject& out,
             std::string& problem, std::vector<uint8_t>* bytes = nullptr) const;

  // The untyped forms the templates use.
  engine::nrbf::AnyObject Load(const std::string& key, const engine::nrbf::ClassInfo& type) const;
  bool Save(const engine::nrbf::ClassInfo& type, const void* data, const std::string& key);
  // The keys of the record files in a folder, in name order (the folder is created if missing).
  std::vector<std::string> FolderKeys(const std::string& key) const;

  engine::DataDirectory& directory() const { return directory_; }

 private:
  bool CheckKey(const std::string& key, const char* action) const;
  // The keys in a folder, changing nothing. False with the problem when something is there that
  // cannot be listed (or is no folder); `missing` when nothing is.
  bool ListKeys(const std::string& folder, std::vector<std::string>& keys, bool& missing,
                std::string& problem) const;
  void MoveAside(const std::string& key, const std::string& problem) const;
  engine::nrbf::AnyObject StartRead(const std::string& key, const engine::nrbf::ClassInfo& type);
  std::vector<std::string> StartFolderKeys(const std::string& folder);
  void FailStart(const std::string& problem);
  // Clamps the amounts of a record read at start that no save of the game can hold (logged).
  void ClampAmounts(const std::string& key, engine::nrbf::AnyObject& record) const;
  // Reads the journal a stopped game left, once, before the first record of a start.
  void StartJournal();
  // Writes or holds (in an open action) one change: the record's bytes, or (none) its removal.
  bool Change(const std::string& key, std::optional<std::vector<uint8_t>> bytes);

  engine::DataDirectory& directory_;
  // True when `bytes` are what the file of that name holds (as far as this store has seen).
  bool Unchanged(const std::string& file, const std::optional<std::vector<uint8_t>>& bytes) const;
  void Written(const engine::FileChange& change);

  // The changes of the open actions, and how many are open.
  std::vector<engine::FileChange> held_;
  int actions_ = 0;
  // The bytes of the record files as this store last read or wrote them, by file name.
  std::unordered_map<std::string, std::vector<uint8_t>> onDisk_;
  // What a start found, until FinishStart settles it.
  bool journalRead_ = false;
  std::string startFailure_;
  std::vector<std::string> missingFolders_;
  std::vector<std::pair<std::string, std::string>> unusable_;  // key, what is wrong with it
};
