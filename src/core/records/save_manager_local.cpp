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
  engine::Log::Line(std::string("SaveManagerLocal: refused to ") + action + " record key \"" + key +
                    "\": " + why);
  return false;
}

SaveManagerLocal::Found SaveManagerLocal::Read(const std::string& key, const engine::nrbf::ClassInfo& type,
                                               engine::nrbf::AnyObject& out, std::string& problem) const {
  out = {};
  std::vector<uint8_t> bytes;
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
  engine::Log::Line("SaveManagerLocal: record \"" + key + "\" " + problem + "; " +
                    (aside.empty() ? "could not move it aside: " + moveError : "moved aside to " + aside));
}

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
      engine::Log::Line("SaveManagerLocal: record \"" + key + "\" cannot be read: " + problem);
      break;
    default:
      break;
  }
  return record;
}

bool SaveManagerLocal::ListKeys(const std::string& folder, std::vector<std::string>& keys, bool& missing,
                                std::string& problem) const {
  keys.clear();
  missing = false;
  const std::filesystem::path path = directory_.PathOf(folder);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    missing = true;
    return true;
  }
  if (ec || status.type() != std::filesystem::file_type::directory) {
    problem = ec ? "cannot look at " + path.string() + ": " + ec.message()
                 : path.string() + " is not a folder";
    return false;
  }
  const std::string suffix = kSuffix;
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

void SaveManagerLocal::FailStart(const std::string& problem) {
  if (startFailure_.empty()) startFailure_ = problem;
}

engine::nrbf::AnyObject SaveManagerLocal::StartRead(const std::string& key,
                                                    const engine::nrbf::ClassInfo& type) {
  engine::nrbf::AnyObject record;
  if (!startFailure_.empty()) return record;  // the start stops anyway
  std::string problem;
  switch (Read(key, type, record, problem)) {
    case Found::Unusable:
      unusable_.emplace_back(key, problem);
      break;
    case Found::Unreadable:
      FailStart("record \"" + key + "\" cannot be read: " + problem);
      break;
    default:
      break;
  }
  return record;
}

std::vector<std::string> SaveManagerLocal::StartFolderKeys(const std::string& folder) {
  std::vector<std::string> keys;
  if (!startFailure_.empty()) return keys;
  bool missing = false;
  std::string problem;
  if (!ListKeys(folder, keys, missing, problem)) FailStart("record folder \"" + folder + "\": " + problem);
  if (missing) missingFolders_.push_back(folder);
  // A name no save of ours could have made (a control character in it) is left where it is.
  std::erase_if(keys, [](const std::string& key) {
    std::string why;
    if (engine::DataDirectory::IsSafeName(key, &why)) return false;
    engine::Log::Line("SaveManagerLocal: skipped the file of record key \"" + key + "\": " + why);
    return true;
  });
  return keys;
}

void SaveManagerLocal::FinishStart() {
  if (!startFailure_.empty()) return;
  std::string problem;
  for (const std::string& folder : missingFolders_) {
    if (!directory_.CreateFolder(folder, problem)) engine::Log::Line("SaveManagerLocal: " + problem);
  }
  for (const auto& [key, why] : unusable_)
    MoveAside(key, why);
  missingFolders_.clear();
  unusable_.clear();
}

bool SaveManagerLocal::Save(const engine::nrbf::ClassInfo& type, const void* data,
                            const std::string& key) const {
  if (!CheckKey(key, "save")) return false;
  // The game saves on the main thread only; the buffer is kept between saves.
  thread_local std::vector<uint8_t> bytes;
  engine::nrbf::Error error;
  if (!records::Serialize(type, data, bytes, error)) {
    engine::Log::Line("SaveManagerLocal: record \"" + key + "\" cannot be written: " + error.message);
    return false;
  }
  std::string problem;
  if (!directory_.Write(key + kSuffix, bytes, problem)) {
    engine::Log::Line("SaveManagerLocal: record \"" + key + "\" cannot be saved: " + problem);
    return false;
  }
  return true;
}

void SaveManagerLocal::RemoveData(const std::string& key) const {
  if (!CheckKey(key, "remove")) return;
  std::string error;
  if (!directory_.Remove(key + kSuffix, error)) engine::Log::Line("SaveManagerLocal: " + error);
}

void SaveManagerLocal::RemoveAllData() const {
  std::string error;
  if (!directory_.RemoveAll(error)) engine::Log::Line("SaveManagerLocal: " + error);
}
