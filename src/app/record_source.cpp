/*
 * Answers questions about saved records by going back to the data directory on each call, so
 * nothing is cached between two queries. A path is split into a record key and a field path; the
 * key's file is deserialized, turned into canonical JSON and parsed, its floats become plain
 * numbers, and the field path is walked through the result. A missing file, an unreadable record
 * and an unknown field all come back as no value. Writing and deleting use the same file suffix as
 * reading and check the key first.
 */
#include "app/record_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/records/record_schema.h"
#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/nrbf/canonical_json.h"
#include "platform/nrbf/reader.h"
#include "platform/world.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kSuffix = ".data";

// The canonical form spells floats as their bits; a person checking a record means the number.
void Plain(json& value) {
  if (value.is_object()) {
    // A float is an object whose sole member is a string f32, and the whole wrapper is replaced:
    // {"f32": "3f800000"} is read in base 16 and its bits are copied into a float, giving 1.0. An
    // object with further members is walked like any other.
    if (value.size() == 1 && value.contains("f32") && value["f32"].is_string()) {
      const uint32_t bits = static_cast<uint32_t>(std::stoul(value["f32"].get<std::string>(), nullptr, 16));
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      value = f;
      return;
    }
    for (auto& [key, member] : value.items())
      Plain(member);
  } else if (value.is_array()) {
    for (auto& element : value)
      Plain(element);
  }
}

std::vector<std::string> Keys(const fs::path& root) {
  std::vector<std::string> keys;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return keys;
  // A failure to open or advance sets ec and ends the walk, keeping the keys found so far.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // generic_string separates folders with '/' on each platform, so Processes/farm_1.data gives
    // the key Processes/farm_1. A file named just ".data" would leave an empty key and is passed
    // over.
    const std::string relative = fs::relative(it->path(), root).generic_string();
    if (relative.size() > std::strlen(kSuffix) && relative.ends_with(kSuffix))
      keys.push_back(relative.substr(0, relative.size() - std::strlen(kSuffix)));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::optional<std::string> Canonical(const engine::DataDirectory& directory, const std::string& key) {
  if (!engine::DataDirectory::IsSafeName(key + kSuffix)) return std::nullopt;
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!directory.Read(key + kSuffix, engine::nrbf::ReadLimits{}.maxInputBytes, bytes, problem))
    return std::nullopt;
  engine::nrbf::AnyObject record;
  engine::nrbf::Error error;
  if (!records::Deserialize(bytes, nullptr, record, error)) return std::nullopt;
  return engine::nrbf::ToCanonicalJson(*record.type(), record.get());
}

std::optional<json> Load(const engine::DataDirectory& directory, const std::string& key) {
  std::optional<std::string> canonical = Canonical(directory, key);
  if (!canonical) return std::nullopt;
  json value = json::parse(*canonical, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  Plain(value);
  return value;
}

// Walks "Items[0].Name", "Items.count".
std::optional<json> Walk(json value, const std::string& path) {
  // For "Items[0].Name" the name stops at '[', the index takes element 0, the dot is skipped and
  // Name is looked up in that element. An empty path gives back the whole value.
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string::npos || !value.is_array()) return std::nullopt;
      const std::string digits = path.substr(i + 1, close - i - 1);
      if (digits.empty() ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
      const size_t index = std::stoul(digits);
      if (index >= value.size()) return std::nullopt;
      json next = value[index];
      value = std::move(next);
      i = close + 1;
      continue;
    }
    const size_t end = path.find_first_of(".[", i);
    const std::string name = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (value.is_array() && name == "count") {
      value = value.size();
    } else if (value.is_object() && value.contains(name)) {
      json next = value[name];
      value = std::move(next);
    } else {
      return std::nullopt;
    }
    i = end == std::string::npos ? path.size() : end;
  }
  return value;
}

}  // namespace

std::optional<std::string> RecordCanonicalJson(const engine::DataDirectory& directory,
                                               const std::string& key) {
  std::optional<std::string> canonical = Canonical(directory, key);
  if (!canonical) return std::nullopt;
  // ordered_json keeps the members in the order of the canonical text, where plain json would sort
  // them by name. The floats stay in their bit form here, so the line can be given to `record
  // write` again.
  const nlohmann::ordered_json value = nlohmann::ordered_json::parse(*canonical, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value.dump();
}

std::optional<json> RecordValue(engine::World& world, const std::string& path) {
  const engine::DataDirectory* directory = world.Find<engine::DataDirectory>();
  if (!directory) return std::nullopt;
  return RecordValue(*directory, path);
}

std::optional<json> RecordValue(const engine::DataDirectory& directory, const std::string& path) {
  if (path == "keys") return json(Keys(directory.root()));
  // The key may hold folders ("Processes/farm_1"); its field starts at the first dot after them.
  const size_t slash = path.rfind('/');
  const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash);
  const std::string key = path.substr(0, dot);
  std::optional<json> record = Load(directory, key);
  // A key without a field has to stop here: npos + 1 wraps to 0, and Walk would then look for the
  // key itself as a member of the record.
  if (!record || dot == std::string::npos) return record;
  return Walk(std::move(*record), path.substr(dot + 1));
}

bool CheckRecordKey(const std::string& key, std::string& error) {
  std::string why;
  if (engine::DataDirectory::IsSafeName(key, &why)) return true;
  error = "refused record key \"" + engine::Printable(key) + "\": " + why;
  return false;
}

bool WriteRecordFile(engine::DataDirectory& directory, const std::string& key, std::span<const uint8_t> bytes,
                     std::string& error) {
  // The check comes first in the chain, so a refused key never reaches the directory and its
  // message stays in error.
  return CheckRecordKey(key, error) && directory.Write(key + kSuffix, bytes, error);
}

bool DeleteRecordFile(engine::DataDirectory& directory, const std::string& key, std::string& error) {
  return CheckRecordKey(key, error) && directory.Remove(key + kSuffix, error);
}
