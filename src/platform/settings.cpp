/*
 * Keeps named 32-bit integers in memory, backed by a JSON file in the data directory. The
 * constructor reads the file once, and the getters and setters then work on the map alone. Changes
 * reach the disk only through Save, which DeleteAll calls itself.
 */
#include "platform/settings.h"

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {

namespace {
// 1 MiB, 1048576 bytes.
constexpr size_t kMaxSettingsBytes = size_t{1} << 20;
}

Settings::Settings(DataDirectory& directory, std::string fileName)
    : directory_(directory), fileName_(std::move(fileName)) {
  std::vector<uint8_t> bytes;
  std::string error;
  nlohmann::json j;
  ReadFault fault = ReadFault::None;
  if (directory_.Read(fileName_, kMaxSettingsBytes, bytes, error, &fault)) {
    // The final false turns parse exceptions off; broken text comes back as a discarded value,
    // tested next.
    j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) error = "not a JSON object";
  } else if (fault == ReadFault::Missing) {
    // No file yet is not a fault: the values start empty and a later Save can write one.
    return;
  } else if (fault != ReadFault::TooBig) {
    // Not read at all: the file may be fine, so it is neither moved nor written over.
    readError_ = fileName_ + " cannot be read: " + error;
    Log::Line("Settings: " + readError_);
    return;
  }
  // Two faults lead here: a file over the size limit, and content that is not a JSON object.
  if (!error.empty()) {
    std::string moveError;
    const std::string aside = directory_.MoveAside(fileName_, moveError);
    Log::Line("Settings: " + fileName_ + " cannot be read (" + error + "), moved aside to " +
              (aside.empty() ? "nowhere: " + moveError : aside));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    // Compared as 64 bits before narrowing: 2147483647 is kept, 2147483648 is logged and ignored.
    if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
        v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
      values_[it.key()] = static_cast<int32_t>(v.get<int64_t>());
    } else {
      Log::Line("Settings: " + fileName_ + ": ignored \"" + Printable(it.key()) + "\", not a 32-bit integer");
    }
  }
}

Settings::Settings(World& world) : Settings(world.Get<DataDirectory>()) {}

int32_t Settings::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
}

bool Settings::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void Settings::DeleteKey(const std::string& key) {
  values_.erase(key);
}

void Settings::DeleteAll() {
  values_.clear();
  Save();
}

bool Settings::Save() {
  // The values in memory lack what the unread file holds, so writing them would lose its contents.
  if (!readError_.empty()) {
    Log::Line("Settings: not saved: " + readError_);
    return false;
  }
  // Starting from an object makes an empty map save as {}; a default value would be written as
  // null, which the constructor rejects.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : values_)
    j[key] = value;
  // Keys are arbitrary text; replace anything that is not UTF-8 rather than fail the save.
  const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  if (!directory_.Write(fileName_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                        error)) {
    Log::Line("Settings: cannot save " + fileName_ + ": " + error);
    return false;
  }
  return true;
}

}  // namespace engine
