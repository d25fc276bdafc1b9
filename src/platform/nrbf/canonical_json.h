#pragma once
// The canonical JSON form of a record: the text the BinaryFormatter peer prints for the same
// object, byte for byte, so records can be compared across the two implementations and read
// by people. Rules: two-space indent, "$type" first with the CLR name, members in order,
// floats as their IEEE bits ({"f32": "0x3f800000"}), DateTime as {"ticks": N, "kind": K}, lists
// and arrays as arrays, null for null, one LF at the end.
#include <string>
#include <string_view>

#include "platform/nrbf/schema.h"

namespace engine::nrbf {

std::string ToCanonicalJson(const ClassInfo& type, const void* object);

// The other way: builds the record a canonical JSON text describes. Lists get the capacity
// and change count that adding their elements one by one gives in .NET.
bool FromCanonicalJson(std::string_view text, const Schema& schema, AnyObject& out, std::string& error);

}  // namespace engine::nrbf
