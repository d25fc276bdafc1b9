#pragma once
// `expect record KEY.FIELD OP VALUE`: a field of a record file as it is on disk now, read the way
// the next start reads it. KEY is the record key ("Player", "Processes/farm_1"); FIELD walks its
// canonical form (see `seabed records dump`): members by name, "[i]" into lists, ".count" of a
// list; floats read as numbers. "record keys" lists every record on disk, sorted; a KEY alone is
// the whole record. A missing file or member has no value.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

std::optional<nlohmann::json> RecordValue(engine::World& world, const std::string& path);
