#pragma once
// The per-user persistent data directory and the few file operations the game needs on it.
// Names below are relative to the root: segments joined by "/", checked by IsSafeName so that
// nothing outside the root can be named (names come partly from save files, which a player
// can edit). Writes are atomic: a crash or a kill mid-write leaves the old file or the new one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes `bytes` to `path` atomically: a temporary file in the same folder, flushed to disk,
// renamed over the old file, and the folder flushed. False with `error` set on failure, and
// the old file is left as it was.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error);

// Reads a whole file of at most `maxBytes`.
bool ReadFileBytes(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out,
                   std::string& error);

class DataDirectory {
 public:
  // The platform's default: $XDG_DATA_HOME/seabed, or ~/.local/share/seabed.
  DataDirectory();
  explicit DataDirectory(std::filesystem::path root);

  static std::filesystem::path DefaultRoot();
  const std::filesystem::path& root() const { return root_; }

  // A name is safe when it is not empty, not absolute, has no empty, "." or ".." segment, no
  // backslash and no control character. `why` says what is wrong with it.
  static bool IsSafeName(std::string_view name, std::string* why = nullptr);
  // root / name; the name must be safe.
  std::filesystem::path PathOf(std::string_view name) const;

  bool Exists(std::string_view name) const;
  bool IsFolder(std::string_view name) const;
  bool Read(std::string_view name, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) const;
  // Creates the folders on the way to the file, then writes it atomically.
  bool Write(std::string_view name, std::span<const uint8_t> bytes, std::string& error);
  // Creates the folder and its parents (the root itself for an empty name).
  bool CreateFolder(std::string_view folder, std::string& error);
  // The names (not paths) of the regular files directly in `folder` that end in `suffix`,
  // sorted by their bytes, so every machine lists them alike.
  std::vector<std::string> List(std::string_view folder, std::string_view suffix) const;
  // Deletes a file; a missing file is not an error.
  bool Remove(std::string_view name, std::string& error);
  // Deletes the whole directory with everything in it.
  bool RemoveAll(std::string& error);
  // Renames a file that cannot be used to name + ".bad" (or name + ".N.bad" when that is
  // taken), keeping it for a person to look at. Returns the new name, empty on failure.
  std::string MoveAside(std::string_view name, std::string& error);

 private:
  std::filesystem::path root_;
};

}  // namespace engine
