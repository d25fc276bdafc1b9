#pragma once
// The record files: one MS-NRBF file per record key, at data directory / key + ".data".
// No state of its own besides the directory every path is built from.
//
// Where a file cannot serve, the sound course is taken and logged, never a crash: a file that
// cannot be read or holds another class is moved aside (renamed with ".bad" at the end) and
// treated as missing; a key that could leave the data directory is refused; every save is
// atomic, so a crash or a kill mid-save leaves the old record or the new one.
#include <memory>
#include <string>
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

  // Writes the whole record under `key`, creating the folders on the way; returns `data`.
  template <class T>
  T* SaveData(T* data, const std::string& key) const {
    if (data) Save(records::ClassOf<T>(), data, key);
    return data;
  }

  // Deletes the record's file if there is one; folders stay.
  void RemoveData(const std::string& key) const;
  // Deletes the whole data directory with everything in it.
  void RemoveAllData() const;

  // The untyped forms the templates use.
  engine::nrbf::AnyObject Load(const std::string& key, const engine::nrbf::ClassInfo& type) const;
  bool Save(const engine::nrbf::ClassInfo& type, const void* data, const std::string& key) const;
  // The keys of the record files in a folder, in name order (the folder is created if missing).
  std::vector<std::string> FolderKeys(const std::string& key) const;

  engine::DataDirectory& directory() const { return directory_; }

 private:
  bool CheckKey(const std::string& key, const char* action) const;

  engine::DataDirectory& directory_;
};
