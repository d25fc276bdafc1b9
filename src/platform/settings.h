#pragma once
// A small store of integer settings by key that outlives a run of the game, kept in a file of
// its own in the data directory (settings.json, or another name for a store of the front end's
// own). Changes are in memory until Save(), which writes the file atomically. A settings file
// that was read and is no JSON object is moved aside and the store starts empty; one that could
// not be read at all (no permission, an I/O error, a folder in its place) is left alone,
// readError() says why, and Save refuses to write over it. A value that is not an integer is
// dropped.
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
  // Why the file could not be read; empty when it was read or was not there.
  const std::string& readError() const { return readError_; }

 private:
  DataDirectory& directory_;
  std::string readError_;
  std::string fileName_;
  std::map<std::string, int32_t> values_;
};

}  // namespace engine
