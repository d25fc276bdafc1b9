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

engine::nrbf::AnyObject SaveManagerLocal::Load(const std::string& key,
                                               const engine::nrbf::ClassInfo& type) const {
  if (!CheckKey(key, "load")) return {};
  const std::string file = key + kSuffix;
  if (!directory_.Exists(file)) return {};
  std::vector<uint8_t> bytes;
  std::string problem;
  engine::nrbf::AnyObject record;
  if (!directory_.Read(file, kMaxRecordBytes, bytes, problem)) {
    problem = "cannot be read: " + problem;
  } else {
    engine::nrbf::Error error;
    if (!records::Deserialize(bytes, &type, record, error)) {
      problem = (error.wrongClass ? "holds the wrong class: " : "cannot be read: ") + error.ToString();
    }
  }
  if (problem.empty()) return record;
  std::string moveError;
  const std::string aside = directory_.MoveAside(file, moveError);
  engine::Log::Line("SaveManagerLocal: record \"" + key + "\" " + problem + "; " +
                    (aside.empty() ? "could not move it aside: " + moveError : "moved aside to " + aside));
  return {};
}

std::vector<std::string> SaveManagerLocal::FolderKeys(const std::string& key) const {
  std::vector<std::string> keys;
  if (!CheckKey(key, "list")) return keys;
  if (!directory_.IsFolder(key)) {
    std::string error;
    if (!directory_.CreateFolder(key, error)) engine::Log::Line("SaveManagerLocal: " + error);
    return keys;
  }
  const std::string suffix = kSuffix;
  for (const std::string& name : directory_.List(key, suffix)) {
    keys.push_back(key + "/" + name.substr(0, name.size() - suffix.size()));
  }
  return keys;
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
