#pragma once
// The per-user persistent data directory and the few file operations the game needs on it.
// Names below are relative to the root: segments joined by "/", checked by IsSafeName so that
// nothing outside the root can be named (names come partly from save files, which a player
// can edit). Writes are atomic: a crash or a kill mid-write leaves the old file or the new one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Counts the changes a data directory makes on disk (a file's bytes written, a file renamed, a
// file removed) and can cut them off from a chosen one on, the way a crash or a power cut
// would: that change and every one after it fail without touching the disk. Whoever makes the
// directory may give it one (the front end, to play a kill at an exact write; a test); the game
// never sees it.
class DiskWriteCounter {
 public:
  // Before a change: counts it and says whether it may go ahead.
  bool Allow();
  // The `n`th change from now (1: the very next one) and every one after it are refused.
  void CutAt(int64_t n);
  // Refuses every change from now on.
  void CutNow() { cut_ = true; }
  // A change has been refused, or CutNow was called: nothing more reaches the disk.
  bool cut() const { return cut_; }
  // A cut is waiting for its change.
  bool armed() const { return cutAt_ > 0 && !cut_; }
  // The changes made so far.
  int64_t count() const { return count_; }

 private:
  int64_t count_ = 0;
  int64_t cutAt_ = 0;  // the change that is refused; 0 for none
  bool cut_ = false;
};

// What a file's mode says it is, for messages: "a directory", "a FIFO", "a regular file" ...
const char* FileKind(unsigned mode);

// Writes `bytes` to `path` atomically: a temporary file in the same folder, flushed to disk,
// renamed over the old file (which must be a regular file when there is one), and the folder flushed. False
// with `error` set on failure, and the old file is left as it was. With `writes`, the temporary file's bytes
// and the rename are two changes it counts; one it refuses ends the write there, leaving what a crash would.
// Replacing a file swaps it with the temporary one in one step (where the file system can), so the
// temporary file then holds the old bytes and the next write of `path` writes into it: saving the
// same record again and again creates and deletes no file (on a file system that hesitates to give
// out a recently freed file number, such as ext4 without a journal, making a file costs more than
// the rest of the save).
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error,
                     DiskWriteCounter* writes = nullptr);

// Why a read failed. Missing: nothing is there. TooBig: a regular file over the limit. NotRegular:
// a folder, a FIFO, a device where the file belongs. Failed: the file could not be read (no
// permission, too many open files, an I/O error).
enum class ReadFault { None, Missing, TooBig, NotRegular, Failed };

// Reads a whole regular file of at most `maxBytes`. Anything else (a folder, a FIFO, a device)
// is refused without blocking on it, and an I/O error mid-read is an error, not the end.
bool ReadFileBytes(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out,
                   std::string& error, ReadFault* fault = nullptr);

// One change of a group written together: the file's new bytes, or (none) its removal.
struct FileChange {
  std::string name;
  std::optional<std::vector<uint8_t>> bytes;
};

class DataDirectory {
 public:
  // Where a group of changes is kept until every one of them is on disk.
  static constexpr const char* kJournalName = "Changes.journal";

  // The platform's default: $XDG_DATA_HOME/seabed, or ~/.local/share/seabed.
  DataDirectory();
  // Every change it makes on disk goes past `writes` first, when given.
  explicit DataDirectory(std::filesystem::path root, std::shared_ptr<DiskWriteCounter> writes = nullptr);

  static std::filesystem::path DefaultRoot();
  const std::filesystem::path& root() const { return root_; }

  // A name is safe when it is not empty, not absolute, has no empty, "." or ".." segment, no
  // backslash and no control character. `why` says what is wrong with it.
  static bool IsSafeName(std::string_view name, std::string* why = nullptr);
  // root / name; the name must be safe.
  std::filesystem::path PathOf(std::string_view name) const;

  bool Exists(std::string_view name) const;
  bool IsFolder(std::string_view name) const;
  bool Read(std::string_view name, size_t maxBytes, std::vector<uint8_t>& out, std::string& error,
            ReadFault* fault = nullptr) const;
  // Creates the folders on the way to the file, then writes it atomically.
  bool Write(std::string_view name, std::span<const uint8_t> bytes, std::string& error);
  // Creates the folder and its parents (the root itself for an empty name).
  bool CreateFolder(std::string_view folder, std::string& error);
  // The names (not paths) of the entries directly in `folder` that end in `suffix`, whatever they
  // are (a reader finds out), sorted by their bytes, so every machine lists them alike. With
  // `error`, a folder that is there but cannot be listed sets it (a missing one lists nothing).
  std::vector<std::string> List(std::string_view folder, std::string_view suffix,
                                std::string* error = nullptr) const;
  // Deletes a file; a missing file is not an error.
  bool Remove(std::string_view name, std::string& error);
  // Writes and removes several files as one: all of them happen or none, whatever stops the
  // game on the way. The group goes to the journal first (one atomic write); once that is on
  // disk the group has happened, and the files follow. A start that finds a journal (the game
  // stopped before the files were done) reads the files as the group left them (see
  // ReadJournal) and finishes the group (SettleJournal). A group of one change is written as it
  // stands. False (with `error`) when the group did not reach the journal: then nothing changed.
  bool WriteTogether(const std::vector<FileChange>& changes, std::string& error);
  // Before the first read of a start: takes in the journal a stopped game left, if any, so
  // that Read, Exists and List see its group as done. False when it is there and cannot be
  // read (the start must stop then); one that was read and is no journal of ours is set to be
  // moved aside, and its group is dropped (it never happened).
  bool ReadJournal(std::string& error);
  // Writes what the journal still holds, removes it, and removes the temporary files a write
  // cut short left behind (beside the files at the top and one folder down).
  bool SettleJournal(std::string& error);
  // Deletes the whole directory with everything in it.
  bool RemoveAll(std::string& error);
  // Renames a file that cannot be used to name + ".bad" (or name + ".N.bad" when that is
  // taken), keeping it for a person to look at. Returns the new name, empty on failure.
  std::string MoveAside(std::string_view name, std::string& error);

  // What the writes and removals of files did so far: made, failed, and the last failure's error.
  int64_t changesMade() const { return changesMade_; }
  int64_t changesFailed() const { return changesFailed_; }
  const std::string& lastChangeError() const { return lastChangeError_; }

  // From now on every change is refused with `reason`: a start that found saves it cannot read
  // leaves them as they are.
  void Freeze(std::string reason) { frozen_ = std::move(reason); }
  const std::string& frozen() const { return frozen_; }

 private:
  // Counts a change about to be made to `path`; false (with `error`) when it is refused.
  bool AllowChange(const std::filesystem::path& path, std::string& error);

  std::filesystem::path root_;
  // The group of a journal read at start and not yet settled; null for none.
  const FileChange* Journaled(std::string_view name) const;
  bool ApplyChange(const FileChange& change, std::string& error);
  // Notes how a change went; returns `done`.
  bool Counted(bool done, const std::string& error);

  std::shared_ptr<DiskWriteCounter> writes_;
  std::string frozen_;
  std::vector<FileChange> journal_;
  int64_t changesMade_ = 0;
  int64_t changesFailed_ = 0;
  std::string lastChangeError_;
  bool badJournal_ = false;  // read, and no journal of ours
};

}  // namespace engine
