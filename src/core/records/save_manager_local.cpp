/*
 * Keeps each record as one file in the data directory, named by its key, and converts it through
 * the record schema. At start-up, StartRead and StartFolderKeys only read and take notes;
 * FinishStart then makes the repairs they noted, unless a failure was recorded. Saves and removals
 * pass through Change, which acts at once or, between BeginAction and EndAction, holds them to be
 * written together. onDisk_ remembers the bytes known to be in a file, so a save that changes
 * nothing costs no write.
 */
#include "core/records/save_manager_local.h"

#include <cstdint>
#include <vector>

#include "platform/log.h"
#include "platform/nrbf/reader.h"

namespace {

constexpr const char* kSuffix = ".data";
// A record file is at most a few kilobytes; anything near this is not one of ours.
constexpr size_t kMaxRecordBytes = engine::nrbf::ReadLimits{}.maxInputBytes;

}  // namespace

bool SaveManagerLocal::CheckKey(const std::string& key, const char* action) const {
  std::string why;
  if (engine::DataDirectory::IsSafeName(key, &why)) return true;
  engine::Log::Line(std::string("SaveManagerLocal: refused to ") + action + " record key \"" +
                    engine::Printable(key) + "\": " + why);
  return false;
}

// Sorts the outcome by what may be done with the file. Missing is no error; a file too big or not
// decodable is Unusable and may be moved aside; after any other read fault it is Unreadable and
// stays in place, since its content may be good. `read` lets the caller keep the raw bytes.
SaveManagerLocal::Found SaveManagerLocal::Read(const std::string& key, const engine::nrbf::ClassInfo& type,
                                               engine::nrbf::AnyObject& out, std::string& problem,
                                               std::vector<uint8_t>* read) const {
  out = {};
  std::vector<uint8_t> own;
  std::vector<uint8_t>& bytes = read ? *read : own;
  engine::ReadFault fault = engine::ReadFault::None;
  if (!directory_.Read(key + kSuffix, kMaxRecordBytes, bytes, problem, &fault)) {
    switch (fault) {
      case engine::ReadFault::Missing:
        return Found::Nothing;
      case engine::ReadFault::TooBig:
        // Read as far as its size: no record of ours is anywhere near it.
        problem = "cannot be read: " + problem;
        return Found::Unusable;
      default:
        return Found::Unreadable;
    }
  }
  engine::nrbf::Error error;
  if (records::Deserialize(bytes, &type, out, error)) return Found::Record;
  problem = (error.wrongClass ? "holds the wrong class: " : "cannot be read: ") + error.ToString();
  return Found::Unusable;
}

void SaveManagerLocal::MoveAside(const std::string& key, const std::string& problem) const {
  std::string moveError;
  const std::string aside = directory_.MoveAside(key + kSuffix, moveError);
  engine::Log::Line("SaveManagerLocal: record \"" + engine::Printable(key) + "\" " + problem + "; " +
                    (aside.empty() ? "could not move it aside: " + moveError : "moved aside to " + aside));
}

// Unlike StartRead, this moves an unusable file aside at once, and it neither clamps ints nor
// fills onDisk_.
engine::nrbf::AnyObject SaveManagerLocal::Load(const std::string& key,
                                               const engine::nrbf::ClassInfo& type) const {
  if (!CheckKey(key, "load")) return {};
  engine::nrbf::AnyObject record;
  std::string problem;
  switch (Read(key, type, record, problem)) {
    case Found::Unusable:
      MoveAside(key, problem);
      break;
    case Found::Unreadable:
      engine::Log::Line("SaveManagerLocal: record \"" + engine::Printable(key) +
                        "\" cannot be read: " + problem);
      break;
    default:
      break;
  }
  return record;
}

// `problem` must come in empty, because an empty one at the end is what counts as success.
bool SaveManagerLocal::ListKeys(const std::string& folder, std::vector<std::string>& keys, bool& missing,
                                std::string& problem) const {
  keys.clear();
  missing = false;
  const std::filesystem::path path = directory_.PathOf(folder);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing folder lists nothing, unless the journal of an action cut short adds its first files.
  missing = status.type() == std::filesystem::file_type::not_found;
  // Looking at a missing path can set ec too, so `missing` is tested first to keep that case from
  // being an error.
  if (!missing && (ec || status.type() != std::filesystem::file_type::directory)) {
    problem =
        ec ? "cannot look at " + path.string() + ": " + ec.message() : path.string() + " is not a folder";
    return false;
  }
  const std::string suffix = kSuffix;
  // Cuts the five characters of ".data" off each name: "b.data" in folder "a" gives the key "a/b".
  for (const std::string& name : directory_.List(folder, suffix, &problem)) {
    keys.push_back(folder + "/" + name.substr(0, name.size() - suffix.size()));
  }
  return problem.empty();
}

std::vector<std::string> SaveManagerLocal::FolderKeys(const std::string& key) const {
  std::vector<std::string> keys;
  if (!CheckKey(key, "list")) return keys;
  bool missing = false;
  std::string problem;
  if (!ListKeys(key, keys, missing, problem)) engine::Log::Line("SaveManagerLocal: " + problem);
  if (missing && !directory_.CreateFolder(key, problem)) engine::Log::Line("SaveManagerLocal: " + problem);
  return keys;
}

// Needs a record that holds an object. In PlayerData a Level of -3 or 0 becomes 1; any other int
// of -5 becomes 0. The class is recognised by the address of its table.
void SaveManagerLocal::ClampAmounts(const std::string& key, engine::nrbf::AnyObject& record) const {
  // Every int a record holds is an amount, a count or an index: never below zero, and a level
  // starts at 1.
  const bool player = record.type() == &records::ClassOf<DataStructures::PlayerData>();
  records::ForEachInt(*record.type(), record.get(), [&](const std::string& path, int32_t& value) {
    const int32_t least = player && path == "Level" ? 1 : 0;
    if (value >= least) return;
    engine::Log::Line("SaveManagerLocal: record \"" + engine::Printable(key) + "\", " + path + ": " +
                      std::to_string(value) + " is out of range, taken as " + std::to_string(least));
    value = least;
  });
}

// Keeps the first failure only. Once one is set, later start reads return empty and FinishStart
// leaves the disk alone.
void SaveManagerLocal::FailStart(const std::string& problem) {
  if (startFailure_.empty()) startFailure_ = problem;
}

void SaveManagerLocal::StartJournal() {
  if (journalRead_) return;
  // Set before the attempt, so a journal that fails to read is not tried again.
  journalRead_ = true;
  std::string problem;
  if (!directory_.ReadJournal(problem)) FailStart(problem);
}

engine::nrbf::AnyObject SaveManagerLocal::StartRead(const std::string& key,
                                                    const engine::nrbf::ClassInfo& type) {
  engine::nrbf::AnyObject record;
  StartJournal();
  if (!startFailure_.empty()) return record;  // the start stops anyway
  std::string problem;
  std::vector<uint8_t> bytes;
  switch (Read(key, type, record, problem, &bytes)) {
    case Found::Record:
      // These are the bytes as the file has them, taken before clamping. A clamped record
      // therefore differs from them, and its next save is written.
      onDisk_[key + kSuffix] = std::move(bytes);
      ClampAmounts(key, record);
      break;
    case Found::Unusable:
      unusable_.emplace_back(key, problem);
      break;
    case Found::Unreadable:
      FailStart("record \"" + engine::Printable(key) + "\" cannot be read: " + problem);
      break;
    default:
      break;
  }
  return record;
}

std::vector<std::string> SaveManagerLocal::StartFolderKeys(const std::string& folder) {
  std::vector<std::string> keys;
  StartJournal();
  if (!startFailure_.empty()) return keys;
  bool missing = false;
  std::string problem;
  if (!ListKeys(folder, keys, missing, problem))
    FailStart("record folder \"" + engine::Printable(folder) + "\": " + problem);
  if (missing) missingFolders_.push_back(folder);
  // A name no save of ours could have made (a control character in it) is left where it is.
  std::erase_if(keys, [](const std::string& key) {
    std::string why;
    if (engine::DataDirectory::IsSafeName(key, &why)) return false;
    engine::Log::Line("SaveManagerLocal: skipped the file of record key \"" + engine::Printable(key) +
                      "\": " + why);
    return true;
  });
  return keys;
}

// Order matters: the journal is settled before folders are made and unusable files are moved
// aside. A step that fails is logged, and the rest still run.
void SaveManagerLocal::FinishStart() {
  if (!startFailure_.empty()) return;
  std::string problem;
  if (!directory_.SettleJournal(problem)) engine::Log::Line("SaveManagerLocal: " + problem);
  for (const std::string& folder : missingFolders_) {
    if (!directory_.CreateFolder(folder, problem)) engine::Log::Line("SaveManagerLocal: " + problem);
  }
  for (const auto& [key, why] : unusable_)
    MoveAside(key, why);
  missingFolders_.clear();
  unusable_.clear();
}

bool SaveManagerLocal::Save(const engine::nrbf::ClassInfo& type, const void* data, const std::string& key) {
  if (!CheckKey(key, "save")) return false;
  // The game saves on the main thread only; the buffer is kept between saves.
  thread_local std::vector<uint8_t> bytes;
  engine::nrbf::Error error;
  if (!records::Serialize(type, data, bytes, error)) {
    engine::Log::Line("SaveManagerLocal: record \"" + engine::Printable(key) +
                      "\" cannot be written: " + error.message);
    return false;
  }
  // Change gets a copy, so the kept buffer holds on to its memory for the next save.
  return Change(key, bytes);
}

void SaveManagerLocal::RemoveData(const std::string& key) {
  if (!CheckKey(key, "remove")) return;
  Change(key, std::nullopt);
}

// A removal, or a file whose content isn't known, never counts as unchanged.
bool SaveManagerLocal::Unchanged(const std::string& file,
                                 const std::optional<std::vector<uint8_t>>& bytes) const {
  const auto known = onDisk_.find(file);
  return bytes && known != onDisk_.end() && known->second == *bytes;
}

void SaveManagerLocal::Written(const engine::FileChange& change) {
  if (change.bytes) {
    onDisk_[change.name] = *change.bytes;
  } else {
    onDisk_.erase(change.name);
  }
}

// Inside an action, true means only that the change is held; nothing has reached the disk yet. A
// null `bytes` stands for removal.
bool SaveManagerLocal::Change(const std::string& key, std::optional<std::vector<uint8_t>> bytes) {
  const std::string file = key + kSuffix;
  if (actions_ > 0) {
    for (engine::FileChange& held : held_) {
      if (held.name == file) {
        held.bytes = std::move(bytes);  // the last save of a record in the action counts
        return true;
      }
    }
    held_.push_back({file, std::move(bytes)});
    return true;
  }
  if (Unchanged(file, bytes)) return true;
  std::string problem;
  if (bytes ? directory_.Write(file, *bytes, problem) : directory_.Remove(file, problem)) {
    Written({file, std::move(bytes)});
    return true;
  }
  engine::Log::Line("SaveManagerLocal: record \"" + engine::Printable(key) +
                    (bytes ? "\" cannot be saved: " : "\" cannot be removed: ") + problem);
  return false;
}

void SaveManagerLocal::BeginAction() {
  ++actions_;
}

// Only the outermost end writes: after two begins, the first end takes the count from 2 to 1 and
// returns, and the second reaches 0. An end without a begin does nothing.
void SaveManagerLocal::EndAction() {
  if (actions_ == 0 || --actions_ > 0) return;
  std::vector<engine::FileChange> changes = std::move(held_);
  // A moved-from vector may still hold elements by the rules of the language, so it is emptied
  // explicitly.
  held_.clear();
  std::erase_if(changes, [this](const engine::FileChange& c) { return Unchanged(c.name, c.bytes); });
  std::string problem;
  if (!directory_.WriteTogether(changes, problem)) {
    engine::Log::Line("SaveManagerLocal: an action of " + std::to_string(changes.size()) +
                      " changes cannot be saved: " + problem);
    return;
  }
  // Reached only when the whole group was written, so onDisk_ doesn't take in bytes from a failed
  // action.
  for (const engine::FileChange& c : changes)
    Written(c);
}

// Forgetting the known bytes makes the next save of a record go to disk even if its content is the
// same as before. An open action stays open, but what it held is dropped.
void SaveManagerLocal::RemoveAllData() {
  held_.clear();
  onDisk_.clear();
  std::string error;
  if (!directory_.RemoveAll(error)) engine::Log::Line("SaveManagerLocal: " + error);
}
