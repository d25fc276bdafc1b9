#pragma once
// `expect record KEY.FIELD OP VALUE`: a field of a record file as it is on disk now, read the way
// the next start reads it. KEY is the record key ("Player", "Processes/farm_1"); FIELD walks its
// canonical form (see `seabed records dump`): members by name, "[i]" into lists, ".count" of a
// list; floats read as numbers. "record keys" lists every record on disk, sorted; a KEY alone is
// the whole record. A missing file or member has no value.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class DataDirectory;
class World;
}  // namespace engine

std::optional<nlohmann::json> RecordValue(const engine::DataDirectory& directory, const std::string& path);
// The record file of KEY in its canonical JSON form, on one line (what `record write` reads), or
// nothing when it is missing or cannot be read.
std::optional<std::string> RecordCanonicalJson(const engine::DataDirectory& directory, const std::string& key);
// The same on the world's data directory.
std::optional<nlohmann::json> RecordValue(engine::World& world, const std::string& path);

// The record store's check of a key: one that could leave the data directory is refused.
bool CheckRecordKey(const std::string& key, std::string& error);
// `record write KEY JSON` and `record delete KEY`: the file of the record key, as the record
// store names it, the key checked as the store checks it. False with what went wrong.
bool WriteRecordFile(engine::DataDirectory& directory, const std::string& key, std::span<const uint8_t> bytes,
                     std::string& error);
bool DeleteRecordFile(engine::DataDirectory& directory, const std::string& key, std::string& error);
