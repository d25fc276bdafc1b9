#pragma once
// A small store of integer settings by key that outlives a run of the game, kept in a file of
// its own in the data directory (settings.json, or another name for a store of the front end's
// own). Changes are in memory until Save(), which writes the file atomically. A file that cannot
// be read is moved aside and the store starts empty; a value that is not an integer is dropped.
#include <cstdint>
#include <map>
#include <string>

#include "platform/data_dir.h"

namespace engine {

class World;

class Settings {
 public:
  static constexpr const char* kFileName = "settings.json";

  // Loads the file, if there is one.
  explicit Settings(DataDirectory& directory, std::string fileName = kFileName);
  // The world's service: kept in the world's data directory.
  explicit Settings(World& world);

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  void SetInt(const std::string& key, int32_t value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Forgets every setting and writes the empty store out.
  void DeleteAll();
  // Writes every setting to the file; false (and logged) when it cannot be written.
  bool Save();

 private:
  DataDirectory& directory_;
  std::string fileName_;
  std::map<std::string, int32_t> values_;
};

}  // namespace engine
